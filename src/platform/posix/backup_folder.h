#pragma once

// The folder of automatic backups and what the window does in it. Names are checked by the
// caller (contract::isBackupName); a listing holds only the files `isBackup` accepts.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qprism {

// <data home>/q-prism/backups
std::filesystem::path backupFolder(const std::filesystem::path& dataHome);

// The backups there, by name, oldest first; none when the folder is absent or unreadable.
std::vector<std::string> listBackups(const std::filesystem::path& folder, const std::function<bool(std::string_view)>& isBackup);

// Writes the backup whole or not at all (beside it, then renamed; the folder is made, private,
// when absent). Returns what failed, or nothing.
std::optional<std::string> writeBackup(const std::filesystem::path& folder, std::string_view name, std::string_view bytes);

// The backup's bytes, or what failed.
std::variant<std::string, std::string> readBackup(const std::filesystem::path& folder, std::string_view name);
inline constexpr std::size_t kReadBytes = 0;
inline constexpr std::size_t kReadError = 1;

// Removes the backup; what failed, or nothing (one already gone is no failure).
std::optional<std::string> removeBackup(const std::filesystem::path& folder, std::string_view name);

}  // namespace qprism
