#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qprism {

// The value after the first element that equals `option` exactly (element 0 included), whatever
// it holds; nothing when the option is absent or is the last element.
std::optional<std::string> scanOption(std::span<const std::string> args, std::string_view option);

enum class RunMode { interactive, selfTest, screenshotTour };

// Presence alone decides, an empty value counts; the self-test wins over the tour.
RunMode runModeFor(const std::optional<std::string>& selfTestOutput,
                   const std::optional<std::string>& shotsFolder);

inline bool isUnattended(RunMode mode) { return mode != RunMode::interactive; }

}  // namespace qprism
