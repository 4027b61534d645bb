#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qprism {

// The user's small store of defaults. A damaged or unreadable store reads as empty; a failed
// write leaves the previous contents whole.
class Settings {
public:
    virtual ~Settings() = default;
    virtual std::optional<std::string> getString(std::string_view group, std::string_view key) = 0;
    virtual void setString(std::string_view group, std::string_view key, std::string_view value) = 0;
};

}  // namespace qprism
