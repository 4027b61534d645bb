#include "platform/posix/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <system_error>

namespace qprism {
namespace {

std::string because(const std::string& what, int error) {
    return what + ": " + std::system_category().message(error);
}

// Closes the descriptor and removes the temporary file unless it was renamed into place.
struct TemporaryFile {
    Process* process;
    int fd = -1;
    std::filesystem::path path;
    bool kept = false;
    ~TemporaryFile() {
        if (fd >= 0) ::close(fd);
        if (!kept && !path.empty()) ::unlink(path.c_str());
        if (process) process->forgetTemporaryFile();
    }
};

std::string uniqueSuffix() {
    static std::atomic<unsigned> counter{0};
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    return std::to_string(::getpid()) + "-" + std::to_string(now) + "-" + std::to_string(counter++);
}

// The path a chain of links at `path` ends at (the last one may name nothing yet).
std::optional<std::filesystem::path> followLinks(std::filesystem::path path, std::string& failure) {
    // As many as the kernel follows before it gives up (ELOOP).
    for (int hop = 0; hop < 40; ++hop) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0) return path;
        if (!S_ISLNK(status.st_mode)) return path;
        char target[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
        if (n < 0) {
            failure = because("cannot read the link", errno);
            return std::nullopt;
        }
        const std::filesystem::path next(std::string(target, static_cast<std::size_t>(n)));
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    failure = because("cannot follow the link", ELOOP);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> replaceFile(const std::filesystem::path& chosen, std::string_view bytes, AtALink links,
                                       Process* process, std::string_view what) {
    const std::string thing(what);
    if (chosen.empty()) return "the path is empty";
    if (!chosen.has_filename()) return "the path names a folder";

    std::filesystem::path path = chosen;
    if (links == AtALink::writeWhereItLeads) {
        std::string failure;
        const auto target = followLinks(chosen, failure);
        if (!target) return failure;
        path = *target;
    }

    struct stat existing {};
    std::optional<mode_t> keepMode;
    if (::lstat(path.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode)) return "the path names a folder";
        if (!S_ISREG(existing.st_mode) && !S_ISLNK(existing.st_mode)) return "the path names no regular file";
        if (S_ISREG(existing.st_mode)) keepMode = existing.st_mode & 07777;
    } else if (errno != ENOENT) {
        return because("cannot look at the target", errno);
    }

    // A dot name beside the target: same file system, so the rename is atomic; hidden from a
    // listing while it is being written.
    TemporaryFile temporary{process, -1, {}, false};
    const std::filesystem::path folder = path.parent_path();
    for (int attempt = 0; attempt < 100 && temporary.fd < 0; ++attempt) {
        const auto candidate = folder / ("." + path.filename().string() + "." + uniqueSuffix() + ".part");
        // 0666 less the umask, as a plain file made by the user would get.
        temporary.fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (temporary.fd >= 0) {
            temporary.path = candidate;
            if (process) process->noteTemporaryFile(candidate);
        } else if (errno != EEXIST) {
            return because("cannot create a file in the folder", errno);
        }
    }
    if (temporary.fd < 0) return "cannot create a file in the folder";

    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(temporary.fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return because("cannot write the " + thing, n < 0 ? errno : ENOSPC);
        written += static_cast<std::size_t>(n);
    }
    if (keepMode && ::fchmod(temporary.fd, *keepMode) != 0) return because("cannot keep the file's permissions", errno);
    // The data must be on disk before the name points at it, or a crash could leave an empty file
    // under the old name.
    if (::fsync(temporary.fd) != 0) return because("cannot write the " + thing, errno);
    struct stat made {};
    if (::fstat(temporary.fd, &made) != 0 || made.st_size != static_cast<off_t>(bytes.size()))
        return "the " + thing + " does not hold what was written";
    const int fd = temporary.fd;
    temporary.fd = -1;
    if (::close(fd) != 0) return because("cannot write the " + thing, errno);
    if (::rename(temporary.path.c_str(), path.c_str()) != 0) return because("cannot put the " + thing + " in place", errno);
    temporary.kept = true;
    return std::nullopt;
}

}  // namespace qprism
