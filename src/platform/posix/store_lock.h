#pragma once

#include <filesystem>

namespace qprism {

// An exclusive advisory lock (flock) on one file, taken without waiting and held until this goes
// (or the process ends). Two windows on one home each keep a copy of the page's store and write
// it back from that copy, so the second one to start must know the first has it.
class StoreLock {
public:
    enum class State {
        held,           // ours
        heldElsewhere,  // another process has it
        unavailable,    // the file could not be made or locked: nobody can tell
    };

    // Makes the folder and the file where needed (only the user may read them).
    static StoreLock take(const std::filesystem::path& file);
    StoreLock(StoreLock&& other) noexcept : fd_(other.fd_), state_(other.state_) { other.fd_ = -1; }
    StoreLock& operator=(StoreLock&&) = delete;
    StoreLock(const StoreLock&) = delete;
    ~StoreLock();

    State state() const { return state_; }

private:
    StoreLock(int fd, State state) : fd_(fd), state_(state) {}
    int fd_;
    State state_;
};

}  // namespace qprism
