#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "platform/main_loop.h"
#include "platform/process.h"

namespace qprism {

// How long an unattended run waits for each thing before it gives up. Generous: the slowest
// scene walks up to 40 steps of 0.7 s inside one script call.
struct AutomationBounds {
    static constexpr std::chrono::seconds pageLoad{60};
    static constexpr std::chrono::seconds script{30};
    static constexpr std::chrono::seconds scene{120};
    static constexpr std::chrono::seconds snapshot{30};
};

// Ends an unattended run with a FAIL line when the awaited answer does not come in time. One
// thing is awaited at a time: arming again replaces the previous wait.
class Watchdog {
public:
    Watchdog(MainLoop& loop, Process& process) : loop_(loop), process_(process) {}
    ~Watchdog() { disarm(); }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // `what` names what is waited for; the line reads "FAIL <what> within <n> s".
    void arm(std::chrono::seconds bound, std::string what) {
        disarm();
        timer_ = loop_.postAfter(bound, [this, bound, what = std::move(what)] {
            timer_.reset();
            process_.finish("FAIL " + what + " within " + std::to_string(bound.count()) + " s", 1);
        });
    }
    void disarm() {
        if (timer_) loop_.cancel(*timer_);
        timer_.reset();
    }

private:
    MainLoop& loop_;
    Process& process_;
    std::optional<MainLoop::TimerId> timer_;
};

}  // namespace qprism
