#include "platform/posix/store_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace qprism {

StoreLock StoreLock::take(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // Close-on-exec: the engine's helper processes must not hold it after this one has gone.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return StoreLock(-1, State::unavailable);
    int result = 0;
    while ((result = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (result == 0) return StoreLock(fd, State::held);
    const State state = errno == EWOULDBLOCK ? State::heldElsewhere : State::unavailable;
    ::close(fd);
    return StoreLock(-1, state);
}

StoreLock::~StoreLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace qprism
