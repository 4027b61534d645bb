#pragma once

#include <filesystem>
#include <string>

#include <gtk/gtk.h>

#include "platform/bundle.h"
#include "platform/desktop.h"

namespace qprism::gtk {

class ExecutableBundle final : public Bundle {
public:
    // `version`: what the build carries; empty for none.
    explicit ExecutableBundle(std::string version) : version_(std::move(version)) {}

    std::optional<std::filesystem::path> resourcesFolder() const override;
    std::optional<std::string> shortVersion() const override;
    std::filesystem::path currentDirectory() const override;

private:
    std::string version_;
};

// Hand-offs through GIO and the session bus; never a toolkit error dialog.
class GioDesktop final : public Desktop {
public:
    void openUri(const std::string& uri) override;
    void showFileSelected(const std::filesystem::path& file) override;
};


}  // namespace qprism::gtk
