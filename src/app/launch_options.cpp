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

LaunchOptions LaunchOptions::fromArguments(std::span<const std::string> args) {
    if (auto picture = scanOption(args, "--selftest")) return {Mode::selfTest, std::move(*picture)};
    if (auto folder = scanOption(args, "--shots")) return {Mode::screenshotTour, std::move(*folder)};
    return {};
}

}  // namespace qprism
