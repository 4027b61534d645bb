#pragma once

#include <optional>
#include <string>

namespace qprism::gtk {

// Runs the application in the mode the two option values choose; returns the exit status when
// the event loop ends (the unattended modes end the process themselves).
int runApplication(const std::string& programPath, std::optional<std::string> selfTest,
                   std::optional<std::string> shots);

}  // namespace qprism::gtk
