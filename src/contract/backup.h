#pragma once

// The page's automatic backups (kBackupHandler): the page posts {op, …} and the window keeps the
// files in one folder of its own ($XDG_DATA_HOME/q-prism/backups). The page never names a path:
// a backup is known by a name of one fixed shape, q-prism-backup-YYYYMMDD-HHMMSS-N.json (N the
// number of solves in it), so nothing it sends can reach outside that folder.
//   {op: "write", name, text, length}  ->  {written: path, bytes}  |  {error}
//   {op: "list"}                        ->  {folder, names: [name, …]}
//   {op: "read", name}                  ->  {text}                 |  {error}
//   {op: "remove", name}                ->  {removed: true}        |  {error}
// The unattended modes answer every request {off: true} and touch no file.

#include <optional>
#include <string>
#include <string_view>

namespace qprism::contract {

struct BackupRequest {
    std::optional<std::string> op;
    std::optional<std::string> name;
    std::optional<std::string> text;
    std::optional<double> length;
};

struct BackupDecision {
    // `off`: no backups in this run (the unattended modes); not a failure to tell.
    enum class Kind { off, refuse, write, list, read, remove };
    Kind kind;
    // Why, for `refuse`.
    std::string reason;
    // The backup's name, for write, read and remove.
    std::string name;
    bool operator==(const BackupDecision&) const = default;
};

// A backup's name as the page may give it.
bool isBackupName(std::string_view name);

BackupDecision decideBackup(const BackupRequest& request, bool unattended);

}  // namespace qprism::contract
