#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <system_error>

#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/key_file_settings.h"

namespace qprism::gtk {
namespace {

using KeyFilePtr = std::unique_ptr<GKeyFile, Freer<g_key_file_unref>>;

// The file holds a window frame and a version text: a few hundred bytes. Anything near this size is
// not ours, and reading it around every write would stall the window.
constexpr off_t kSettingsFileLimit = 64 * 1024;

std::string errnoText(int error) { return std::system_category().message(error); }

// An exclusive advisory lock on "<file>.lock" for as long as it lives. Instances without a session
// bus each run on their own; their read-modify-write cycles take turns, so none loses another's
// change. Where the lock file cannot be opened (a read-only folder) no write would succeed either.
class FileLock {
public:
    explicit FileLock(const std::filesystem::path& file) {
        const std::string lockFile = file.string() + ".lock";
        fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0) return;
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FileLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace

struct KeyFileSettings::Loaded {
    KeyFilePtr keyFile{g_key_file_new()};
    // False when a file is there that could not be read for another reason than damage (no
    // permission, not a regular file): saving would replace what was never read.
    bool writable = true;
    // Where a save goes: the file itself, or the file a symlink at its place ends at, so that a
    // configuration kept elsewhere (a dotfiles folder) stays the one in use.
    std::filesystem::path target;
    // The permissions a save keeps; 0666 less the umask for a new file.
    mode_t mode = 0666;
};

namespace {

// The file a chain of symlinks at `path` ends at, whether or not that file exists; the path
// itself when it is no symlink. Empty for a loop or a link that cannot be read.
std::filesystem::path followLinks(std::filesystem::path path, int& error) {
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) {
            error = errno;
            if (error == ENOENT) return path;
            return {};
        }
        if (!S_ISLNK(info.st_mode)) return path;
        std::string link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
        if (n < 0) {
            error = errno;
            return {};
        }
        link.resize(static_cast<std::size_t>(n));
        path = std::filesystem::path(link).is_absolute() ? std::filesystem::path(link) : path.parent_path() / link;
    }
    error = ELOOP;
    return {};
}

}  // namespace

std::filesystem::path KeyFileSettings::defaultFile(const std::string& appId) {
    return std::filesystem::path(g_get_user_config_dir()) / appId / "settings.ini";
}

void KeyFileSettings::warnOnce(const std::string& line) {
    if (warned_) return;
    warned_ = true;
    say(line);
}

void KeyFileSettings::say(const std::string& line) {
    if (warn_) {
        warn_(line);
    } else {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
    }
}

// Called with the lock held. A missing file is an empty store. A damaged one (a line that is no
// key file syntax, or over the size limit) is renamed to "<file>.damaged", replacing an earlier one,
// and the store starts empty: the next save must not destroy what the user may want back. Anything
// else at the path (a folder, a FIFO, a device, a socket) is left alone and never opened: opening a
// FIFO for reading waits for a writer, for ever.
KeyFileSettings::Loaded KeyFileSettings::load() {
    Loaded loaded;
    int linkError = 0;
    loaded.target = followLinks(file_, linkError);
    if (loaded.target.empty()) {
        loaded.writable = false;
        warnOnce("Q-Prism: " + file_.string() + " could not be followed (" + errnoText(linkError) +
                 "); settings are not saved in this run.\n");
        return loaded;
    }
    struct stat info {};
    if (::stat(loaded.target.c_str(), &info) != 0) {
        // A symlink to a file not made yet is written through, as a shell would.
        if (errno == ENOENT) return loaded;
        loaded.writable = false;
        warnOnce("Q-Prism: " + file_.string() + " could not be read (" + errnoText(errno) +
                 "); settings are not saved in this run.\n");
        return loaded;
    }
    if (!S_ISREG(info.st_mode)) {
        loaded.writable = false;
        warnOnce("Q-Prism: " + file_.string() + " is not a regular file; it was left alone and the defaults are used.\n");
        return loaded;
    }
    loaded.mode = info.st_mode & 07777;
    // Not blocking even if a FIFO took the file's place since the look above.
    const int fd = ::open(loaded.target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        loaded.writable = false;
        warnOnce("Q-Prism: " + file_.string() + " could not be read (" + errnoText(errno) +
                 "); settings are not saved in this run.\n");
        return loaded;
    }
    std::string damage;
    std::string text;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        loaded.writable = false;
        warnOnce("Q-Prism: " + file_.string() + " is not a regular file; it was left alone and the defaults are used.\n");
        return loaded;
    }
    if (info.st_size > kSettingsFileLimit) {
        damage = "larger than 64 KiB";
    } else {
        // One byte more than allowed tells a file that grew since fstat.
        text.resize(static_cast<std::size_t>(kSettingsFileLimit) + 1);
        std::size_t size = 0;
        while (size < text.size()) {
            const ssize_t n = ::read(fd, text.data() + size, text.size() - size);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            size += static_cast<std::size_t>(n);
        }
        text.resize(size);
        if (size > static_cast<std::size_t>(kSettingsFileLimit)) damage = "larger than 64 KiB";
    }
    ::close(fd);
    if (damage.empty()) {
        GError* raw = nullptr;
        if (g_key_file_load_from_data(loaded.keyFile.get(), text.data(), text.size(), G_KEY_FILE_KEEP_COMMENTS, &raw))
            return loaded;
        GErrorPtr error(raw);
        damage = error ? error->message : "unreadable";
        loaded.keyFile.reset(g_key_file_new());
    }
    // Beside the file the link ends at: the link stays and the next save writes a fresh file there.
    const std::string aside = loaded.target.string() + ".damaged";
    if (::rename(loaded.target.c_str(), aside.c_str()) != 0) {
        loaded.writable = false;
        warnOnce("Q-Prism: " + file_.string() + " is damaged (" + damage + ") and could not be set aside (" +
                 errnoText(errno) + "); settings are not saved in this run.\n");
        return loaded;
    }
    warnOnce("Q-Prism: " + file_.string() + " is damaged (" + damage + "); it was set aside as " +
             (loaded.target == file_ ? std::filesystem::path(aside).filename().string() : aside) +
             " and the defaults are used.\n");
    return loaded;
}

std::optional<std::string> KeyFileSettings::getString(std::string_view group, std::string_view key) {
    if (!std::filesystem::exists(file_.parent_path())) return std::nullopt;
    const FileLock lock(file_);
    const Loaded loaded = load();
    GCharPtr value(g_key_file_get_string(loaded.keyFile.get(), std::string(group).c_str(), std::string(key).c_str(), nullptr));
    if (!value) return std::nullopt;
    return std::string(value.get());
}

void KeyFileSettings::setString(std::string_view group, std::string_view key, std::string_view value) {
    setStrings(group, {{std::string(key), std::string(value)}});
}

void KeyFileSettings::setStrings(std::string_view group,
                                 const std::vector<std::pair<std::string, std::string>>& entries) {
    // Private to the user: the folder may come to hold more than this one file.
    g_mkdir_with_parents(file_.parent_path().c_str(), 0700);
    const FileLock lock(file_);
    Loaded loaded = load();
    if (!loaded.writable) return;
    const std::string groupName(group);
    bool changed = false;
    for (const auto& [key, value] : entries) {
        GCharPtr old(g_key_file_get_string(loaded.keyFile.get(), groupName.c_str(), key.c_str(), nullptr));
        if (old && value == old.get()) continue;
        g_key_file_set_string(loaded.keyFile.get(), groupName.c_str(), key.c_str(), value.c_str());
        changed = true;
    }
    if (!changed) return;
    gsize size = 0;
    GCharPtr data(g_key_file_to_data(loaded.keyFile.get(), &size, nullptr));
    GErrorPtr error;
    // Temporary file beside the target, then rename: a crash or a full disk mid-write leaves the
    // old file whole, and a symlink at the settings path keeps pointing at the saved file.
    if (!g_file_set_contents_full(loaded.target.c_str(), data.get(), static_cast<gssize>(size),
                                  G_FILE_SET_CONTENTS_CONSISTENT, static_cast<int>(loaded.mode), out(error))) {
        if (saveFailureSaid_) return;
        saveFailureSaid_ = true;
        say("Q-Prism: the settings could not be saved in " + loaded.target.string() + " (" +
            (error ? std::string(error->message) : std::string("unknown error")) + "); changes are not kept.\n");
    }
}

}  // namespace qprism::gtk
