#include "contract/backup.h"

#include <cctype>
#include <cmath>

namespace qprism::contract {

bool isBackupName(std::string_view name) {
    constexpr std::string_view head = "q-prism-backup-";
    constexpr std::string_view tail = ".json";
    if (name.size() <= head.size() + tail.size() || !name.starts_with(head) || !name.ends_with(tail)) return false;
    std::string_view rest = name.substr(head.size(), name.size() - head.size() - tail.size());
    // YYYYMMDD-HHMMSS-N
    auto digits = [&rest](std::size_t min, std::size_t max) {
        std::size_t n = 0;
        while (n < rest.size() && std::isdigit(static_cast<unsigned char>(rest[n]))) ++n;
        if (n < min || n > max) return false;
        rest.remove_prefix(n);
        return true;
    };
    auto dash = [&rest] {
        if (rest.empty() || rest.front() != '-') return false;
        rest.remove_prefix(1);
        return true;
    };
    return digits(8, 8) && dash() && digits(6, 6) && dash() && digits(1, 9) && rest.empty();
}

BackupDecision decideBackup(const BackupRequest& request, bool unattended) {
    using Kind = BackupDecision::Kind;
    if (unattended) return {Kind::off, {}, {}};
    const std::string op = request.op.value_or("");
    if (op == "list") return {Kind::list, {}, {}};
    if (op != "write" && op != "read" && op != "remove") return {Kind::refuse, "no such backup request", {}};
    if (!request.name || !isBackupName(*request.name)) return {Kind::refuse, "that is not the name of a backup", {}};
    if (op == "read") return {Kind::read, {}, *request.name};
    if (op == "remove") return {Kind::remove, {}, *request.name};
    if (!request.text) return {Kind::refuse, "there was no text to back up", {}};
    if (!request.length || !std::isfinite(*request.length) || *request.length != static_cast<double>(request.text->size()))
        return {Kind::refuse, "the backup did not reach the window whole; nothing was written", {}};
    return {Kind::write, {}, *request.name};
}

}  // namespace qprism::contract
