#include "platform/posix/replace_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "fake/fake_platform.h"
#include "test_support.h"

namespace qprism {
namespace {

using testing::readText;
using testing::writeText;

// The folder every row works in: precious.csv (1,440 bytes, mode 0640), link.csv a symbolic link
// to it, again.csv a relative link to link.csv, hard.csv a second hard link, dangling.csv a link
// to a file not yet there.
void makeFiles(const std::filesystem::path& folder) {
    writeText(folder / "precious.csv", std::string(1440, 'P'));
    ::chmod((folder / "precious.csv").c_str(), 0640);
    std::filesystem::create_symlink(folder / "precious.csv", folder / "link.csv");
    std::filesystem::create_symlink("link.csv", folder / "again.csv");
    std::filesystem::create_hard_link(folder / "precious.csv", folder / "hard.csv");
    std::filesystem::create_symlink("later.csv", folder / "dangling.csv");
}

enum class Space { plenty, full, readOnly };

// A small tmpfs of the child's own at `folder`, its files made, then filled or made read-only.
bool smallFileSystem(const std::filesystem::path& folder, Space space) {
    if (::unshare(CLONE_NEWNS) != 0) return false;
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=256k") != 0) return false;
    makeFiles(folder);
    if (space == Space::readOnly) return ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    const int fd = ::open((folder / "filler").c_str(), O_WRONLY | O_CREAT, 0600);
    const std::string block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    while (::write(fd, "x", 1) > 0) {
    }
    ::close(fd);
    return true;
}

// What a row left: its failure (or "ok"), then each file's text or kind, the leftovers and the mode.
std::string runRow(const std::filesystem::path& folder, const std::string& target, const std::string& text,
                   Space space) {
    int fds[2];
    if (::pipe(fds) != 0) return "no pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::ostringstream out;
        const bool ready = space == Space::plenty ? (makeFiles(folder), true) : smallFileSystem(folder, space);
        if (!ready) {
            out << "no mount";
        } else {
            fake::FakeProcess process;
            const auto failure = replaceFile(folder / target, text, AtALink::writeWhereItLeads, &process);
            out << (failure ? *failure : "ok") << '\n';
            for (const char* name : {"precious.csv", "hard.csv", "later.csv"}) {
                std::error_code ec;
                const std::string held = std::filesystem::exists(folder / name, ec) ? readText(folder / name) : "-";
                out << name << '=' << (held == std::string(1440, 'P') ? "old" : held == text ? "new" : held.substr(0, 20))
                    << '\n';
            }
            for (const char* name : {"link.csv", "again.csv"})
                out << name << '=' << (std::filesystem::is_symlink(folder / name) ? "link" : "replaced") << '\n';
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                if (entry.path().filename().string().starts_with(".")) out << "leftover " << entry.path().filename() << '\n';
            struct stat status {};
            ::stat((folder / "precious.csv").c_str(), &status);
            out << "mode=" << std::oct << (status.st_mode & 0777) << '\n';
        }
        const std::string result = out.str();
        (void)!::write(fds[1], result.data(), result.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string result;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) result.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    ::waitpid(pid, nullptr, 0);
    return result;
}

// A file the user chose, reached through a link of theirs or one of two names of a file, with room
// for it or on a full disk: replaced whole, or the earlier file as it was, never half written.
TEST(ReplaceFile, ThroughLinksWithAndWithoutRoom) {
    const std::string text(8000, 'n');
    struct Case {
        const char* what;
        std::string target;
        Space space;
        std::string expected;
    };
    const std::string links = "link.csv=link\nagain.csv=link\n";
    const std::vector<Case> cases = {
        {"a symlink: the file it names is replaced", "link.csv", Space::plenty,
         "ok\nprecious.csv=new\nhard.csv=old\nlater.csv=-\n" + links + "mode=640\n"},
        {"a chain of relative links", "again.csv", Space::plenty,
         "ok\nprecious.csv=new\nhard.csv=old\nlater.csv=-\n" + links + "mode=640\n"},
        {"a second hard link: that name is replaced, the other keeps the earlier text", "hard.csv", Space::plenty,
         "ok\nprecious.csv=old\nhard.csv=new\nlater.csv=-\n" + links + "mode=640\n"},
        {"a dangling link: the file is made where it leads", "dangling.csv", Space::plenty,
         "ok\nprecious.csv=old\nhard.csv=old\nlater.csv=new\n" + links + "mode=640\n"},
        {"a symlink on a full disk", "link.csv", Space::full,
         "cannot write the file: No space left on device\nprecious.csv=old\nhard.csv=old\nlater.csv=-\n" + links +
             "mode=640\n"},
        {"a hard link on a full disk", "hard.csv", Space::full,
         "cannot write the file: No space left on device\nprecious.csv=old\nhard.csv=old\nlater.csv=-\n" + links +
             "mode=640\n"},
        {"a folder that takes no new file", "link.csv", Space::readOnly,
         "cannot create a file in the folder: Read-only file system\nprecious.csv=old\nhard.csv=old\nlater.csv=-\n" +
             links + "mode=640\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempFolder folder;
        const std::string result = runRow(folder.path(), c.target, text, c.space);
        if (result == "no mount") GTEST_SKIP() << "a private tmpfs cannot be mounted here (needs root): " << c.what;
        EXPECT_EQ(result, c.expected);
    }
}

TEST(ReplaceFile, RefusesWhatIsNoFileBeforeTouchingIt) {
    testing::TempFolder folder;
    std::filesystem::create_directory(folder / "a-folder");
    std::filesystem::create_symlink(folder / "a-folder", folder / "to-folder");
    fake::FakeProcess process;
    EXPECT_EQ(replaceFile(folder / "to-folder", "x", AtALink::writeWhereItLeads, &process), "the path names a folder");
    EXPECT_EQ(replaceFile("/dev/null", "x", AtALink::writeWhereItLeads, &process), "the path names no regular file");
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "to-folder"));
    EXPECT_TRUE(process.temporaryNotes.empty());
}

}  // namespace
}  // namespace qprism
