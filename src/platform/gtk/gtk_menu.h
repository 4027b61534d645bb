#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <gtk/gtk.h>

#include "menu/main_menu.h"
#include "platform/gtk/gobject_ptr.h"

namespace qprism::gtk {

// One command of the menu bar, one row of a table in the manner of a GActionEntry array: the
// selector the menu model names, the application action that performs it ("app." + action) and
// its handler, called with the context the table is registered with. The shortcut is the model
// item's own key equivalent, read by `linuxAccelerator`.
template <typename Context>
struct MenuCommand {
    std::string_view selector;
    const char* action;
    void (*activate)(Context&);
    // False where Linux has no counterpart: the item shows, greyed out.
    bool available = true;
};

// The menu model rendered for GTK: one "app." action per row of the command table, the items'
// accelerators and a GMenu for the bar (separators become sections). Make it in `startup`; the
// actions stay registered on the application until this object is destroyed. An item whose
// selector has no row shows greyed out.
class GtkMenuBar {
public:
    template <typename Context>
    GtkMenuBar(GtkApplication* app, const MainMenu& model, std::span<const MenuCommand<Context>> commands,
               Context& context)
        : GtkMenuBar(app, model, bind(commands, context)) {}
    ~GtkMenuBar();
    GtkMenuBar(const GtkMenuBar&) = delete;
    GtkMenuBar& operator=(const GtkMenuBar&) = delete;

    GMenuModel* model() const { return G_MENU_MODEL(bar_.get()); }
    // Gives the item of `action` (a row's action, without "app.") another label, for an item
    // whose words follow a state, such as the window's full screen.
    void relabel(std::string_view action, std::string_view title);

    struct Command {
        std::string_view selector;
        std::string action;
        std::function<void()> activate;
        bool available;
    };
    struct Binding;

private:
    GtkMenuBar(GtkApplication* app, const MainMenu& model, std::vector<Command> commands);

    template <typename Context>
    static std::vector<Command> bind(std::span<const MenuCommand<Context>> commands, Context& context) {
        std::vector<Command> bound;
        for (const MenuCommand<Context>& c : commands)
            bound.push_back({c.selector, c.action, [run = c.activate, &context] { run(context); }, c.available});
        return bound;
    }

    GtkApplication* app_;
    GObjectPtr<GMenu> bar_;
    std::vector<std::unique_ptr<Binding>> bindings_;
};

// An editing command as WebKit names it inside the page and as GTK's own text widgets name it.
struct EditingCommand {
    const char* webkit;
    const char* widget;
};

// The application's accelerators see the keys before the page does, so an editing command is taken
// to the focused widget by hand (to what had the focus before a menu opened, if one is open).
void forwardEditing(GtkApplication* app, const EditingCommand& command);


}  // namespace qprism::gtk
