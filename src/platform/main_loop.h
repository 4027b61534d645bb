#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace qprism {

// The one way onto the main loop. Every task runs on the main thread, later than the call that
// queued it, never inside it.
class MainLoop {
public:
    using Task = std::function<void()>;
    using TimerId = std::uint64_t;

    virtual ~MainLoop() = default;
    // Safe to call from any thread.
    virtual void post(Task task) = 0;
    // One run of `task` after `delay`; main thread only.
    virtual TimerId postAfter(std::chrono::milliseconds delay, Task task) = 0;
    // `task` every `interval` until cancelled; the first run comes one interval from now.
    virtual TimerId repeatEvery(std::chrono::seconds interval, Task task) = 0;
    virtual void cancel(TimerId id) = 0;
    // The loop's monotonic clock.
    virtual std::chrono::steady_clock::time_point now() const = 0;
};

}  // namespace qprism
