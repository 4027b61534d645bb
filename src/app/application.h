#pragma once

#include <string>

#include "app/launch_options.h"

namespace qprism {

// Runs the application in the launch's mode; returns the exit status when the event loop ends
// (the unattended modes end the process themselves).
int runApplication(const std::string& programPath, LaunchOptions launch);

}  // namespace qprism
