#include "platform/posix/store_lock.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "test_support.h"

namespace qprism {
namespace {

using State = StoreLock::State;

// What another process finds while `held` is kept here: flock locks belong to the open file, so
// only a second process shows whether the lock keeps others out.
State seenByAnotherProcess(const std::filesystem::path& file) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(static_cast<int>(StoreLock::take(file).state()));
    int status = 0;
    ::waitpid(pid, &status, 0);
    return static_cast<State>(WEXITSTATUS(status));
}

TEST(StoreLock, OneHolderAtATimeAndFreeOnceItGoes) {
    testing::TempFolder folder;
    const auto file = folder / "data" / "q-prism" / "store.lock";
    {
        StoreLock first = StoreLock::take(file);
        EXPECT_EQ(first.state(), State::held) << "the folders are made where needed";
        EXPECT_EQ(seenByAnotherProcess(file), State::heldElsewhere);
        // Moved, it is still held.
        StoreLock moved = std::move(first);
        EXPECT_EQ(seenByAnotherProcess(file), State::heldElsewhere);
    }
    EXPECT_EQ(seenByAnotherProcess(file), State::held);
}

TEST(StoreLock, WhereNoFileCanBeMadeNobodyCanTell) {
    testing::TempFolder folder;
    testing::writeText(folder / "a-file", "x");
    EXPECT_EQ(StoreLock::take(folder / "a-file" / "store.lock").state(), State::unavailable);
    std::filesystem::create_symlink(folder / "elsewhere", folder / "link.lock");
    EXPECT_EQ(StoreLock::take(folder / "link.lock").state(), State::unavailable);
}

}  // namespace
}  // namespace qprism
