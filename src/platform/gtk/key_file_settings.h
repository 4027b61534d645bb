#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/settings.h"

namespace qprism::gtk {

// One key file, saved atomically (temporary file and rename) and read afresh around every write,
// since several instances may share it. A symlink at its path is kept and the file it ends at is
// written. `warn` gets the lines said about a damaged or unusable file and a failed save
// (standard error unless a test listens).
class KeyFileSettings final : public Settings {
public:
    explicit KeyFileSettings(std::filesystem::path file, std::function<void(std::string_view)> warn = {})
        : file_(std::move(file)), warn_(std::move(warn)) {}
    // "<user config folder>/<application id>/settings.ini".
    static std::filesystem::path defaultFile(const std::string& appId);

    std::optional<std::string> getString(std::string_view group, std::string_view key) override;
    void setString(std::string_view group, std::string_view key, std::string_view value) override;
    void setStrings(std::string_view group, const std::vector<std::pair<std::string, std::string>>& entries) override;

private:
    struct Loaded;
    Loaded load();
    // The one line about what was found at the path, and the one line about a failed save: once
    // each per run, so a window frame saved at every resize does not repeat it.
    void warnOnce(const std::string& line);
    void say(const std::string& line);

    std::filesystem::path file_;
    std::function<void(std::string_view)> warn_;
    bool warned_ = false;
    bool saveFailureSaid_ = false;
};

}  // namespace qprism::gtk
