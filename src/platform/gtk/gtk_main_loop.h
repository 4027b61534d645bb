#pragma once

#include <unordered_map>

#include "platform/main_loop.h"

namespace qprism::gtk {

// The GLib default main context.
class GtkMainLoop final : public MainLoop {
public:
    ~GtkMainLoop() override;
    void post(Task task) override;
    TimerId postAfter(std::chrono::milliseconds delay, Task task) override;
    TimerId repeatEvery(std::chrono::seconds interval, Task task) override;
    void cancel(TimerId id) override;
    std::chrono::steady_clock::time_point now() const override { return std::chrono::steady_clock::now(); }

    struct Timer;

private:
    TimerId add(unsigned sourceId, Timer* timer);
    std::unordered_map<TimerId, unsigned> sources_;
    TimerId next_ = 1;
};

}  // namespace qprism::gtk
