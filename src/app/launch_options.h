#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qprism {

// The value after the first element that equals `option` exactly (element 0 included), whatever
// it holds; nothing when the option is absent or is the last element.
std::optional<std::string> scanOption(std::span<const std::string> args, std::string_view option);

// What the command line asks for, decided once at start and handed to whoever needs it.
struct LaunchOptions {
    enum class Mode { interactive, selfTest, screenshotTour };
    Mode mode = Mode::interactive;
    // The self-test's picture or the tour's folder, as given (possibly empty); unused otherwise.
    std::string target;

    bool unattended() const { return mode != Mode::interactive; }
    bool operator==(const LaunchOptions&) const = default;

    // Presence alone decides, an empty value counts; the self-test wins over the tour.
    static LaunchOptions fromArguments(std::span<const std::string> args);
};

}  // namespace qprism
