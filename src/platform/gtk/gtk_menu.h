#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "menu/main_menu.h"
#include "menu/menu_actions.h"
#include "platform/bundle.h"
#include "platform/desktop.h"
#include "platform/gtk/gobject_ptr.h"

namespace qprism::gtk {

// What the menu's commands act on; all of it outlives the menu bar.
struct MenuServices {
    GtkApplication* app;
    const Bundle& bundle;
    // Links in the About dialog go out through here, like every other address.
    Desktop& desktop;
    std::string siteHost;
    // The running program's version, for the About dialog.
    std::string version;
    // The main window once it exists, else null.
    std::function<GtkWindow*()> mainWindow;
    // The commands that are the application's own rather than the toolkit's: the Help items.
    std::function<void(MenuCommand)> perform;
};

// The menu model rendered for GTK: one "app." action per command of the model, the items'
// accelerators and a GMenu for the bar (separators become sections). Make it in `startup`; the
// actions stay registered on the application until this object is destroyed.
class GtkMenuBar {
public:
    GtkMenuBar(const MainMenu& model, MenuServices services);
    ~GtkMenuBar();
    GtkMenuBar(const GtkMenuBar&) = delete;
    GtkMenuBar& operator=(const GtkMenuBar&) = delete;

    GMenuModel* model() const { return G_MENU_MODEL(bar_.get()); }

    struct Binding;

private:
    void perform(MenuCommand command);
    void showAbout();

    MenuServices services_;
    GObjectPtr<GMenu> bar_;
    std::vector<std::unique_ptr<Binding>> bindings_;
    GObjectPtr<GtkWindow> about_;
};

}  // namespace qprism::gtk
