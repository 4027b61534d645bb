// The settings file on the real key-file store: damaged and oversized files are set aside, not
// overwritten; a change of several keys is one write; instances that write at once lose nothing.
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/gtk/system.h"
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
