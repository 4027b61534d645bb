// The program a user starts. It loads neither the toolkit nor the web engine: an unattended run
// is supervised from here (the watchdog keeps its line and status safe) and the window program
// beside this one is started once, as its child; the interactive mode becomes the window program
// at once (the same process, so a second launch still finds the first).

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/launch_options.h"
#include "platform/posix/run_watchdog.h"

namespace {

constexpr const char* kWindowProgram = "q-prism-window";

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv, argv + argc);
    const auto launch = qprism::LaunchOptions::fromArguments(args);
    const std::string window = qprism::programBeside(kWindowProgram);
    // Returns only where the run cannot be split: the window program then supervises itself.
    if (launch.unattended()) (void)qprism::superviseUnattendedRun(argv, window);
    ::execv(window.c_str(), argv);
    const int error = errno;
    std::fprintf(stderr, "Q-Prism: the window program %s could not be started: %s\n", window.c_str(),
                 std::strerror(error));
    // The unattended modes always end with their one line.
    if (launch.unattended()) std::printf("FAIL start: the window program could not be started\n");
    return launch.unattended() ? 1 : 127;
}
