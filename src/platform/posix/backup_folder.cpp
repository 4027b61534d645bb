#include "platform/posix/backup_folder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/posix/replace_file.h"

namespace qprism {

std::filesystem::path backupFolder(const std::filesystem::path& dataHome) { return dataHome / "q-prism" / "backups"; }

std::vector<std::string> listBackups(const std::filesystem::path& folder, const std::function<bool(std::string_view)>& isBackup) {
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (isBackup(name) && it->is_regular_file(ec)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::string> writeBackup(const std::filesystem::path& folder, std::string_view name, std::string_view bytes) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        std::filesystem::create_directories(folder, ec);
        if (ec) return "cannot make the backup folder " + folder.string() + ": " + ec.message();
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ec);
    }
    return replaceFile(folder / std::string(name), bytes, AtALink::replaceIt, nullptr, "backup");
}

std::variant<std::string, std::string> readBackup(const std::filesystem::path& folder, std::string_view name) {
    const auto path = folder / std::string(name);
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::variant<std::string, std::string>(std::in_place_index<kReadError>, "cannot read " + path.string() + ": " + std::strerror(errno));
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) return std::variant<std::string, std::string>(std::in_place_index<kReadError>, "cannot read " + path.string());
    return std::variant<std::string, std::string>(std::in_place_index<kReadBytes>, out.str());
}

std::optional<std::string> removeBackup(const std::filesystem::path& folder, std::string_view name) {
    std::error_code ec;
    std::filesystem::remove(folder / std::string(name), ec);
    if (ec) return "cannot remove " + (folder / std::string(name)).string() + ": " + ec.message();
    return std::nullopt;
}

}  // namespace qprism
