#include "app/launch_options.h"

namespace qprism {

std::optional<std::string> scanOption(std::span<const std::string> args, std::string_view option) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] != option) continue;
        if (i + 1 < args.size()) return args[i + 1];
        return std::nullopt;
    }
    return std::nullopt;
}

RunMode runModeFor(const std::optional<std::string>& selfTestOutput,
                   const std::optional<std::string>& shotsFolder) {
    if (selfTestOutput) return RunMode::selfTest;
    if (shotsFolder) return RunMode::screenshotTour;
    return RunMode::interactive;
}

}  // namespace qprism
