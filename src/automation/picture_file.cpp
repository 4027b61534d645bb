#include "automation/picture_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>


namespace qprism {
namespace {

std::string because(const std::string& what, int error) {
    return what + ": " + std::system_category().message(error);
}

// Closes the descriptor and removes the temporary file unless it was renamed into place.
struct TemporaryFile {
    Process& process;
    int fd = -1;
    std::filesystem::path path;
    bool kept = false;
    ~TemporaryFile() {
        if (fd >= 0) ::close(fd);
        if (!kept && !path.empty()) ::unlink(path.c_str());
        process.forgetTemporaryFile();
    }
};

std::string uniqueSuffix() {
    static std::atomic<unsigned> counter{0};
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    return std::to_string(::getpid()) + "-" + std::to_string(now) + "-" + std::to_string(counter++);
}

}  // namespace

std::optional<std::string> replaceFileAtomically(const std::filesystem::path& path, const PngBytes& bytes,
                                                 Process& process) {
    if (path.empty()) return "the path is empty";
    if (!path.has_filename()) return "the path names a folder";

    struct stat existing {};
    if (::lstat(path.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode)) return "the path names a folder";
        if (!S_ISREG(existing.st_mode) && !S_ISLNK(existing.st_mode)) return "the path names no regular file";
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
            process.noteTemporaryFile(candidate);
        }
        else if (errno != EEXIST) return because("cannot create a file in the folder", errno);
    }
    if (temporary.fd < 0) return "cannot create a file in the folder";

    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(temporary.fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return because("cannot write the picture", n < 0 ? errno : ENOSPC);
        written += static_cast<std::size_t>(n);
    }
    // The data must be on disk before the name points at it, or a crash could leave an empty file
    // under the old name.
    if (::fsync(temporary.fd) != 0) return because("cannot write the picture", errno);
    const int fd = temporary.fd;
    temporary.fd = -1;
    if (::close(fd) != 0) return because("cannot write the picture", errno);
    if (::rename(temporary.path.c_str(), path.c_str()) != 0) return because("cannot put the picture in place", errno);
    temporary.kept = true;
    return std::nullopt;
}

std::string oneLine(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (byte < 0x20 || byte == 0x7f) {
            out += "\\x";
            out += hex[byte >> 4];
            out += hex[byte & 15];
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace qprism
