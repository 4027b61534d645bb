#pragma once

#include <string>

#include <gtk/gtk.h>

#include "platform/bundle.h"
#include "platform/desktop.h"
#include "platform/gtk/gobject_ptr.h"

namespace qprism::gtk {

// What the About dialog shows; all of it outlives the dialog.
struct AboutInfo {
    const Bundle& bundle;
    // Its links go out through here, like every other address.
    Desktop& desktop;
    std::string version;
    std::string website;
    std::string iconName;
};

// The About dialog, made on first use and kept (hidden when closed) for the next.
class AboutDialog {
public:
    explicit AboutDialog(AboutInfo info) : info_(std::move(info)) {}
    ~AboutDialog();
    AboutDialog(const AboutDialog&) = delete;
    AboutDialog& operator=(const AboutDialog&) = delete;

    void present(GtkWindow* over);

private:
    AboutInfo info_;
    GObjectPtr<GtkWindow> dialog_;
};

}  // namespace qprism::gtk
