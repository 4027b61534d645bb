#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace qprism {

// Facts about the running program and its surroundings.
class Bundle {
public:
    virtual ~Bundle() = default;
    // `share/q-prism` beside the executable's `bin`, or nothing when the executable's own location
    // cannot be told.
    virtual std::optional<std::filesystem::path> resourcesFolder() const = 0;
    // The version the build carries, or nothing.
    virtual std::optional<std::string> shortVersion() const = 0;
    virtual std::filesystem::path currentDirectory() const = 0;
};

}  // namespace qprism
