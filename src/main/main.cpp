#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/launch_options.h"
#include "main/application.h"
#include "platform/posix/run_watchdog.h"
#include "platform/gtk/x11_window.h"
#include "startup/rendering.h"

namespace {

// Every frame the toolkit copies the page's picture into a new buffer of a few MiB. glibc gives
// such a block its own mapping, or trims it off the heap when freed, so each frame faulted in
// fresh zeroed pages: over half of the window's CPU during playback. Keeping blocks up to 32 MiB
// on the heap, and up to 16 MiB of free heap before handing it back, reuses the same pages.
// A tuning of glibc's documented thresholds (mallopt(3), M_MMAP_THRESHOLD and M_TRIM_THRESHOLD)
// for GTK 4.8 and WebKitGTK 2.50; no upstream report is known. Remove it once the window's CPU
// during playback (bench/run.sh --modes playback) is the same without it.
void keepFrameBuffersWarm() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 16 * 1024 * 1024);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    keepFrameBuffersWarm();
    const std::vector<std::string> args(argv, argv + argc);
    auto launch = qprism::LaunchOptions::fromArguments(args);
    // Before the toolkit starts, so that the watchdog's half holds nothing of it.
    qprism::RunRecord* record = launch.unattended() ? qprism::superviseUnattendedRun(argv) : nullptr;
    qprism::startup::applyDrawingChoice(launch.unattended(), qprism::gtk::xServerOffersDirectRendering);
    return qprism::runApplication(args.empty() ? "q-prism" : args[0], std::move(launch), record);
}
