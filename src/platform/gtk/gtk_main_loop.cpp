#include "platform/gtk/gtk_main_loop.h"

#include <utility>

#include <glib.h>

namespace qprism::gtk {

struct GtkMainLoop::Timer {
    GtkMainLoop* loop;
    TimerId id;
    Task task;
    bool repeats;
};

GtkMainLoop::~GtkMainLoop() {
    // Removing a source runs its destroy notify, which edits the map.
    const auto sources = std::exchange(sources_, {});
    for (const auto& [id, source] : sources) g_source_remove(source);
}

void GtkMainLoop::post(Task task) {
    // g_idle_add is safe from any thread and runs on the default context.
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            (*static_cast<Task*>(data))();
            return G_SOURCE_REMOVE;
        },
        new Task(std::move(task)), [](gpointer data) { delete static_cast<Task*>(data); });
}

static gboolean fireTimer(gpointer data) {
    auto* timer = static_cast<GtkMainLoop::Timer*>(data);
    timer->task();
    return timer->repeats ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

MainLoop::TimerId GtkMainLoop::postAfter(std::chrono::milliseconds delay, Task task) {
    auto* timer = new Timer{this, next_++, std::move(task), false};
    const auto ms = static_cast<guint>(delay.count() < 0 ? 0 : delay.count());
    const guint source = g_timeout_add_full(G_PRIORITY_DEFAULT, ms, fireTimer, timer, [](gpointer data) {
        auto* t = static_cast<Timer*>(data);
        t->loop->sources_.erase(t->id);
        delete t;
    });
    return add(source, timer);
}

MainLoop::TimerId GtkMainLoop::repeatEvery(std::chrono::seconds interval, Task task) {
    auto* timer = new Timer{this, next_++, std::move(task), true};
    // Second-granularity sources are batched with others, which is all a daily check needs.
    const guint source = g_timeout_add_seconds_full(G_PRIORITY_DEFAULT, static_cast<guint>(interval.count()),
                                                    fireTimer, timer, [](gpointer data) {
                                                        auto* t = static_cast<Timer*>(data);
                                                        t->loop->sources_.erase(t->id);
                                                        delete t;
                                                    });
    return add(source, timer);
}

MainLoop::TimerId GtkMainLoop::add(unsigned sourceId, Timer* timer) {
    sources_[timer->id] = sourceId;
    return timer->id;
}

void GtkMainLoop::cancel(TimerId id) {
    auto it = sources_.find(id);
    if (it == sources_.end()) return;
    const unsigned source = it->second;
    sources_.erase(it);
    g_source_remove(source);
}

}  // namespace qprism::gtk
