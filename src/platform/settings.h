#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qprism {

// The user's small store of defaults. A damaged or unreadable store reads as empty; a failed
// write leaves the previous contents whole.
class Settings {
public:
    virtual ~Settings() = default;
    virtual std::optional<std::string> getString(std::string_view group, std::string_view key) = 0;
    virtual void setString(std::string_view group, std::string_view key, std::string_view value) = 0;
    // Several keys of one group as one change: a store that writes a file writes it once.
    virtual void setStrings(std::string_view group, const std::vector<std::pair<std::string, std::string>>& entries) {
        for (const auto& [key, value] : entries) setString(group, key, value);
    }
};

}  // namespace qprism
