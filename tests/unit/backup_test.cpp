#include "contract/backup.h"
#include "platform/posix/backup_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace qprism {
namespace {

using contract::BackupDecision;
using contract::BackupRequest;
using Kind = BackupDecision::Kind;

TEST(Backup, DecisionOverEveryRequest) {
    const std::string good = "q-prism-backup-20270104-061500-1000.json";
    struct Case {
        const char* what;
        BackupRequest request;
        bool unattended;
        BackupDecision expected;
    };
    const std::vector<Case> cases = {
        {"a write", {"write", good, "{}", 2.0}, false, {Kind::write, "", good}},
        {"a list", {"list", std::nullopt, std::nullopt, std::nullopt}, false, {Kind::list, "", ""}},
        {"a read", {"read", good, std::nullopt, std::nullopt}, false, {Kind::read, "", good}},
        {"a removal", {"remove", good, std::nullopt, std::nullopt}, false, {Kind::remove, "", good}},
        {"unattended: nothing at all", {"list", std::nullopt, std::nullopt, std::nullopt}, true,
         {Kind::off, "", ""}},
        {"unattended: not even a write", {"write", good, "{}", 2.0}, true, {Kind::off, "", ""}},
        {"an unknown request", {"rename", good, std::nullopt, std::nullopt}, false, {Kind::refuse, "no such backup request", ""}},
        {"no request", {std::nullopt, good, std::nullopt, std::nullopt}, false, {Kind::refuse, "no such backup request", ""}},
        {"a path instead of a name", {"read", "../../.bashrc", std::nullopt, std::nullopt}, false,
         {Kind::refuse, "that is not the name of a backup", ""}},
        {"no text", {"write", good, std::nullopt, 2.0}, false, {Kind::refuse, "there was no text to back up", ""}},
        {"cut short on the way", {"write", good, "{", 2.0}, false,
         {Kind::refuse, "the backup did not reach the window whole; nothing was written", ""}},
        {"no count", {"write", good, "{}", std::nullopt}, false,
         {Kind::refuse, "the backup did not reach the window whole; nothing was written", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(contract::decideBackup(c.request, c.unattended), c.expected);
    }
}

TEST(Backup, NamesOfOneShapeOnly) {
    for (const char* name : {"q-prism-backup-20270104-061500-1.json", "q-prism-backup-20270104-061500-123456789.json"})
        EXPECT_TRUE(contract::isBackupName(name)) << name;
    for (const char* name : {"", "q-prism-backup-.json", "q-prism-backup-20270104-061500.json",
                             "q-prism-backup-2027014-061500-1.json", "q-prism-backup-20270104-061500-1.json.part",
                             "q-prism-backup-20270104-061500-1234567890.json", "x/q-prism-backup-20270104-061500-1.json",
                             "q-prism-backup-20270104-061500-1/.json", "q-prism-backup-20270104-0615000-1.json"})
        EXPECT_FALSE(contract::isBackupName(name)) << name;
}

// The folder as the window keeps it: made when first needed, listed oldest first with other
// files passed over, each backup read back as written, and removed.
TEST(BackupFolder, WriteListReadRemove) {
    testing::TempFolder home;
    const auto folder = backupFolder(home.path());
    EXPECT_EQ(folder, home.path() / "q-prism" / "backups");
    EXPECT_TRUE(listBackups(folder, contract::isBackupName).empty());
    const std::string a = "q-prism-backup-20270101-090000-100.json", b = "q-prism-backup-20261231-235959-7.json";
    // A NUL inside, so the length is the literal's own, not strlen's.
    static constexpr char kText[] = "{\"x\": \"caf\xC3\xA9\0\"}";
    const std::string text(kText, sizeof kText - 1);
    ASSERT_EQ(writeBackup(folder, a, text), std::nullopt);
    ASSERT_EQ(writeBackup(folder, b, "{}"), std::nullopt);
    EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all, std::filesystem::perms::owner_all);
    testing::writeText(folder / "notes.txt", "mine");
    std::filesystem::create_directory(folder / "q-prism-backup-20270102-090000-1.json");
    EXPECT_EQ(listBackups(folder, contract::isBackupName), (std::vector<std::string>{b, a}));
    auto got = readBackup(folder, a);
    ASSERT_EQ(got.index(), kReadBytes);
    EXPECT_EQ(std::get<kReadBytes>(got), text);
    ASSERT_EQ(removeBackup(folder, b), std::nullopt);
    EXPECT_EQ(removeBackup(folder, b), std::nullopt);
    EXPECT_EQ(listBackups(folder, contract::isBackupName), (std::vector<std::string>{a}));
    EXPECT_EQ(readBackup(folder, b).index(), kReadError);
}

// A data folder that cannot hold the backups' folder: said, and nothing is written.
TEST(BackupFolder, AFolderThatCannotBeMadeIsSaid) {
    testing::TempFolder home;
    testing::writeText(home / "q-prism", "a file where the folder goes");
    const auto failure = writeBackup(backupFolder(home.path()), "q-prism-backup-20270101-090000-100.json", "{}");
    ASSERT_TRUE(failure.has_value());
    EXPECT_NE(failure->find("cannot make the backup folder"), std::string::npos) << *failure;
    EXPECT_EQ(testing::readText(home / "q-prism"), "a file where the folder goes");
}

}  // namespace
}  // namespace qprism
