// The settings file on the real key-file store: damaged and oversized files are set aside, not
// overwritten; what is no regular file is left alone without blocking; a symlink is written
// through; a failed save is said once and loses nothing; a change of several keys is one write;
// instances that write at once lose nothing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <sstream>

#include <string>
#include <vector>

#include "platform/gtk/key_file_settings.h"
#include "test_support.h"

namespace qprism::gtk {
namespace {

using qprism::testing::readText;
using qprism::testing::TempFolder;
using qprism::testing::writeText;

struct Store {
    explicit Store(const std::filesystem::path& file)
        : settings(file, [this](std::string_view line) { warnings.emplace_back(line); }) {}
    std::vector<std::string> warnings;
    KeyFileSettings settings;
};

const std::string kDamaged =
    "# my own note\n[updates]\nupdateOffered=2.0\n[QPrismMainWindow]\nwidth=1000\nthis line is no key\n";

TEST(KeyFileSettings, DamagedFileIsSetAsideNotOverwritten) {
    TempFolder folder;
    const auto file = folder / "settings.ini";
    const auto aside = folder / "settings.ini.damaged";
    writeText(file, kDamaged);
    Store store(file);
    EXPECT_EQ(store.settings.getString("updates", "updateOffered"), std::nullopt) << "a damaged file reads as empty";
    store.settings.setString("QPrismMainWindow", "width", "1200");
    EXPECT_EQ(readText(aside), kDamaged) << "the damaged file is kept whole";
    EXPECT_EQ(store.settings.getString("QPrismMainWindow", "width"), "1200");
    EXPECT_EQ(readText(file).find("updateOffered"), std::string::npos);
    ASSERT_EQ(store.warnings.size(), 1u) << "said once";
    EXPECT_NE(store.warnings[0].find("settings.ini.damaged"), std::string::npos) << store.warnings[0];
    EXPECT_EQ(store.warnings[0].back(), '\n');

    // A later damaged file takes the place of the earlier one: one is kept.
    writeText(file, "[broken\n");
    store.settings.setString("QPrismMainWindow", "width", "1300");
    EXPECT_EQ(readText(aside), "[broken\n");
    EXPECT_EQ(store.settings.getString("QPrismMainWindow", "width"), "1300");
    EXPECT_EQ(store.warnings.size(), 1u) << "said once per run";
}

TEST(KeyFileSettings, FileOver64KiBCountsAsDamaged) {
    TempFolder folder;
    const auto file = folder / "settings.ini";
    const std::string head = "[updates]\nupdateOffered=2.0\n#";
    for (const std::size_t size : {std::size_t{64 * 1024}, std::size_t{64 * 1024 + 1}}) {
        SCOPED_TRACE(size);
        std::filesystem::remove(folder / "settings.ini.damaged");
        writeText(file, head + std::string(size - head.size() - 1, 'x') + "\n");
        Store store(file);
        const auto value = store.settings.getString("updates", "updateOffered");
        if (size == 64 * 1024) {
            EXPECT_EQ(value, "2.0");
            EXPECT_FALSE(std::filesystem::exists(folder / "settings.ini.damaged"));
        } else {
            EXPECT_EQ(value, std::nullopt);
            EXPECT_EQ(std::filesystem::file_size(folder / "settings.ini.damaged"), size);
            EXPECT_EQ(store.warnings.size(), 1u);
        }
    }
}

// What one run of the store made of the settings path: read a key, then save twice.
struct Outcome {
    bool ended = false;  // within the bound; a FIFO opened for reading would wait for ever
    std::string read;    // "-" for nothing
    std::vector<std::string> warnings;
    std::string textAfter;  // of `check`, after the saves
    std::string kind;       // of the settings path after the saves: file, link, fifo, folder, none
    std::vector<std::string> leftovers;  // other names in the checked file's folder
};

std::string kindOf(const std::filesystem::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return "none";
    if (S_ISLNK(info.st_mode)) return "link";
    if (S_ISFIFO(info.st_mode)) return "fifo";
    if (S_ISDIR(info.st_mode)) return "folder";
    return S_ISREG(info.st_mode) ? "file" : "other";
}

// Runs in a child process, so that a store that blocks cannot hold the test, and so that a row
// may mount a file system of its own or give up root.
Outcome runStore(const std::filesystem::path& file, const std::filesystem::path& check,
                 const std::function<bool()>& inChild) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::ostringstream out;
        if (!inChild()) {
            out << "setup failed\n";
        } else {
            Store store(file);
            const auto read = store.settings.getString("updates", "updateOffered");
            store.settings.setString("QPrismMainWindow", "width", "1200");
            store.settings.setString("QPrismMainWindow", "width", "1300");
            out << read.value_or("-") << '\n' << kindOf(file) << '\n';
            // A temporary file of a save left behind, or the file set aside.
            std::error_code ec;
            for (const auto& entry : std::filesystem::directory_iterator(check.parent_path(), ec)) {
                const std::string name = entry.path().filename();
                if (name.rfind(check.filename().string() + ".", 0) == 0 && name != "settings.ini.lock")
                    out << "leftover " << name << '\n';
            }
            for (const auto& line : store.warnings)
                out << "warning " << (line.find('\n') == line.size() - 1 ? line : "not one line: " + line + "\n");
            out << "text\n" << readText(check);
        }
        const std::string text = out.str();
        (void)!write(fds[1], text.data(), text.size());
        _exit(0);
    }
    close(fds[1]);
    std::string text;
    Outcome outcome;
    pollfd waiting{fds[0], POLLIN, 0};
    while (poll(&waiting, 1, 10000) > 0) {
        char buffer[4096];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) {
            outcome.ended = true;
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    if (!outcome.ended) kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    std::istringstream in(text);
    std::string line;
    std::getline(in, outcome.read);
    std::getline(in, outcome.kind);
    while (std::getline(in, line) && line != "text") {
        if (line.rfind("warning ", 0) == 0) outcome.warnings.push_back(line.substr(8));
        else outcome.leftovers.push_back(line);
    }
    std::ostringstream rest;
    rest << in.rdbuf();
    outcome.textAfter = rest.str();
    return outcome;
}

// A small tmpfs of this child's own at `folder`, holding `settings`; read-only, or with its space used up.
bool privateTmpfs(const std::filesystem::path& folder, const std::string& settings, bool readOnly) {
    if (unshare(CLONE_NEWNS) != 0) return false;
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    std::filesystem::create_directories(folder);
    if (mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0) return false;
    writeText(folder / "settings.ini", settings);
    if (readOnly) return mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    const int fd = ::open((folder / "filler").c_str(), O_WRONLY | O_CREAT, 0600);
    const std::string block(1024, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    // The last partial block too.
    while (::write(fd, "x", 1) > 0) {
    }
    ::close(fd);
    return true;
}

const std::string kValid = "# mine\n[updates]\nupdateOffered=2.0\n";

TEST(KeyFileSettings, WhatIsAtThePath) {
    struct Case {
        const char* what;
        // Makes the settings path in `folder`; returns the file whose text is checked afterwards.
        std::function<std::filesystem::path(const std::filesystem::path& folder)> make;
        std::string read;
        std::string kindAfter;
        const char* warning;  // a part of the one line said, or nullptr for none
        bool saved;           // the checked file ends with width=1300 and keeps the rest
        bool needsRoot = false;
        std::function<bool(const std::filesystem::path& folder)> inChild = [](const auto&) { return true; };
    };
    const auto settingsIn = [](const std::filesystem::path& folder) { return folder / "settings.ini"; };
    const std::vector<Case> cases = {
        {"a FIFO", [&](const auto& f) { mkfifo(settingsIn(f).c_str(), 0600); return f / "none"; },
         "-", "fifo", "is not a regular file", false},
        {"a folder", [&](const auto& f) { std::filesystem::create_directory(settingsIn(f)); return f / "none"; },
         "-", "folder", "is not a regular file", false},
        {"a symlink to a valid file", [&](const auto& f) {
             writeText(f / "dotfiles" / "q-prism.ini", kValid);
             std::filesystem::create_symlink(f / "dotfiles" / "q-prism.ini", settingsIn(f));
             return f / "dotfiles" / "q-prism.ini";
         }, "2.0", "link", nullptr, true},
        {"a relative symlink through another", [&](const auto& f) {
             writeText(f / "dotfiles" / "q-prism.ini", kValid);
             std::filesystem::create_symlink("q-prism.ini", f / "dotfiles" / "current");
             std::filesystem::create_symlink("dotfiles/current", settingsIn(f));
             return f / "dotfiles" / "q-prism.ini";
         }, "2.0", "link", nullptr, true},
        {"a symlink to a file not made yet", [&](const auto& f) {
             std::filesystem::create_directories(f / "dotfiles");
             std::filesystem::create_symlink(f / "dotfiles" / "q-prism.ini", settingsIn(f));
             return f / "dotfiles" / "q-prism.ini";
         }, "-", "link", nullptr, true},
        {"a symlink to a FIFO", [&](const auto& f) {
             mkfifo((f / "pipe").c_str(), 0600);
             std::filesystem::create_symlink(f / "pipe", settingsIn(f));
             return f / "none";
         }, "-", "link", "is not a regular file", false},
        {"a symlink to a folder", [&](const auto& f) {
             std::filesystem::create_directory(f / "elsewhere");
             std::filesystem::create_symlink(f / "elsewhere", settingsIn(f));
             return f / "none";
         }, "-", "link", "is not a regular file", false},
        {"a symlink loop", [&](const auto& f) {
             std::filesystem::create_symlink(settingsIn(f), settingsIn(f));
             return f / "none";
         }, "-", "link", "could not be followed", false},
        {"an unreadable file", [&](const auto& f) {
             writeText(settingsIn(f), kValid);
             chmod(settingsIn(f).c_str(), 0);
             chmod(f.c_str(), 0777);
             return f / "none";
         }, "-", "file", "could not be read (Permission denied)", false, false,
         // Root reads everything: the row runs as nobody.
         [](const auto&) { return geteuid() != 0 || (setgid(65534) == 0 && setuid(65534) == 0); }},
        {"a read-only file system", [&](const auto& f) { return f / "fs" / "settings.ini"; },
         "2.0", "file", "could not be saved", false, true,
         [&](const auto& f) { return privateTmpfs(f / "fs", kValid, /*readOnly=*/true); }},
        {"a full file system", [&](const auto& f) { return f / "fs" / "settings.ini"; },
         "2.0", "file", "could not be saved", false, true,
         [&](const auto& f) { return privateTmpfs(f / "fs", kValid, /*readOnly=*/false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && geteuid() != 0) {
            std::printf("[ SKIPPED  ] %s: mounting a file system needs root\n", c.what);
            continue;
        }
        TempFolder folder;
        const auto check = c.make(folder.path());
        const bool mounted = c.needsRoot;
        const auto file = mounted ? check : settingsIn(folder.path());
        const Outcome outcome = runStore(file, check, [&] { return c.inChild(folder.path()); });
        ASSERT_TRUE(outcome.ended) << "the store blocked";
        ASSERT_NE(outcome.read, "setup failed");
        EXPECT_EQ(outcome.read, c.read);
        EXPECT_EQ(outcome.kind, c.kindAfter);
        if (!mounted) {
            EXPECT_EQ(kindOf(file), c.kindAfter);
        }
        EXPECT_TRUE(outcome.leftovers.empty()) << outcome.leftovers.front();
        if (c.warning) {
            ASSERT_EQ(outcome.warnings.size(), 1u) << "said once";
            EXPECT_NE(outcome.warnings[0].find(c.warning), std::string::npos) << outcome.warnings[0];
        } else {
            EXPECT_TRUE(outcome.warnings.empty()) << outcome.warnings.front();
        }
        if (c.saved) {
            EXPECT_NE(outcome.textAfter.find("width=1300"), std::string::npos) << outcome.textAfter;
            if (c.read != "-") {
                EXPECT_NE(outcome.textAfter.find("updateOffered=2.0"), std::string::npos);
            }
        } else if (check.filename() != "none") {
            EXPECT_EQ(outcome.textAfter, kValid) << "the file there is kept whole";
        }
    }
}

// Files renamed into the folder (each save of the store is one) while `change` runs.
template <typename Change>
int savesDuring(const std::filesystem::path& folder, Change change) {
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    EXPECT_GE(fd, 0);
    inotify_add_watch(fd, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
    change();
    int saves = 0;
    alignas(inotify_event) char buffer[64 * 1024];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
        for (char* p = buffer; p < buffer + n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(p);
            if ((event->mask & IN_MOVED_TO) && event->len && std::string(event->name) == "settings.ini") ++saves;
            if ((event->mask & IN_CLOSE_WRITE) && event->len && std::string(event->name) == "settings.ini") ++saves;
            p += sizeof(inotify_event) + event->len;
        }
    }
    close(fd);
    return saves;
}

TEST(KeyFileSettings, OneChangeIsOneWrite) {
    TempFolder folder;
    const auto file = folder / "settings.ini";
    writeText(file, "# kept\n[updates]\nupdateOffered=2.0\n");
    Store store(file);
    const std::vector<std::pair<std::string, std::string>> frame = {
        {"maximized", "false"}, {"width", "1180"}, {"height", "780"}};
    EXPECT_EQ(savesDuring(folder.path(), [&] { store.settings.setStrings("QPrismMainWindow", frame); }), 1);
    EXPECT_EQ(store.settings.getString("QPrismMainWindow", "height"), "780");
    EXPECT_EQ(store.settings.getString("updates", "updateOffered"), "2.0");
    EXPECT_NE(readText(file).find("# kept"), std::string::npos);
    EXPECT_EQ(savesDuring(folder.path(), [&] { store.settings.setStrings("QPrismMainWindow", frame); }), 0)
        << "nothing changed, nothing written";
    EXPECT_EQ(savesDuring(folder.path(), [&] { store.settings.setString("updates", "updateOffered", "2.0"); }), 0);
}

TEST(KeyFileSettings, InstancesWritingAtOnceLoseNothing) {
    TempFolder folder;
    const auto file = folder / "settings.ini";
    constexpr int kInstances = 3;
    constexpr int kKeys = 40;
    std::vector<pid_t> children;
    for (int instance = 0; instance < kInstances; ++instance) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            KeyFileSettings settings(file, [](std::string_view) {});
            for (int key = 0; key < kKeys; ++key)
                settings.setString("instance" + std::to_string(instance), "key" + std::to_string(key), "v");
            _exit(0);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    Store store(file);
    int missing = 0;
    for (int instance = 0; instance < kInstances; ++instance)
        for (int key = 0; key < kKeys; ++key)
            if (!store.settings.getString("instance" + std::to_string(instance), "key" + std::to_string(key))) ++missing;
    EXPECT_EQ(missing, 0);
    EXPECT_TRUE(store.warnings.empty());
}

}  // namespace
}  // namespace qprism::gtk
