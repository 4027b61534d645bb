#include "platform/gtk/gtk_menu.h"

#include <memory>
#include <string>
#include <string_view>

#include <webkit/webkit.h>

#include "contract/page_contract.h"
#include "menu/accelerators.h"
#include "platform/gtk/gtk_web_view.h"

namespace qprism::gtk {

struct GtkMenuBar::Binding {
    std::function<void()> activate;
    GObjectPtr<GSimpleAction> action;
};

namespace {

// GMenu labels read "_" as a mnemonic mark.
std::string menuLabel(std::string_view title) {
    std::string label;
    for (char c : title) {
        if (c == '_') label += '_';
        label += c;
    }
    return label;
}

constexpr const char* kEditingFocus = "qprism-editing-focus";

bool isInMenu(GtkWidget* widget) {
    return gtk_widget_get_ancestor(widget, GTK_TYPE_POPOVER) ||
           gtk_widget_get_ancestor(widget, GTK_TYPE_POPOVER_MENU_BAR);
}

// An open menu holds the focus; an editing command chosen in it is meant for what had the focus
// before, so each window remembers that.
void rememberEditingFocus(GtkWindow* window, GParamSpec*, gpointer) {
    GtkWidget* focus = gtk_window_get_focus(window);
    if (!focus || isInMenu(focus)) return;
    auto* ref = static_cast<GWeakRef*>(g_object_get_data(G_OBJECT(window), kEditingFocus));
    if (!ref) {
        ref = g_new0(GWeakRef, 1);
        g_weak_ref_init(ref, nullptr);
        g_object_set_data_full(G_OBJECT(window), kEditingFocus, ref, [](gpointer data) {
            g_weak_ref_clear(static_cast<GWeakRef*>(data));
            g_free(data);
        });
    }
    g_weak_ref_set(ref, focus);
}

GObjectPtr<GtkWidget> editingFocus(GtkWindow* window) {
    GtkWidget* focus = gtk_window_get_focus(window);
    if (focus && !isInMenu(focus)) return GObjectPtr<GtkWidget>::retain(focus);
    auto* ref = static_cast<GWeakRef*>(g_object_get_data(G_OBJECT(window), kEditingFocus));
    return GObjectPtr<GtkWidget>::adopt(ref ? static_cast<GtkWidget*>(g_weak_ref_get(ref)) : nullptr);
}

}  // namespace

// WebKit's editing command inside the page, the widget's own action anywhere else.
void forwardEditing(GtkApplication* app, const EditingCommand& command) {
    GtkWindow* window = gtk_application_get_active_window(app);
    if (!window) return;
    const GObjectPtr<GtkWidget> focus = editingFocus(window);
    for (GtkWidget* w = focus.get(); w; w = gtk_widget_get_parent(w)) {
        if (!WEBKIT_IS_WEB_VIEW(w)) continue;
        const std::string_view name = command.webkit;
        GtkWebView* page = GtkWebView::of(w);
        if (page && (name == WEBKIT_EDITING_COMMAND_UNDO || name == WEBKIT_EDITING_COMMAND_REDO)) {
            // Undo and redo mean the page's own history (the trainer's painting and turns) unless
            // the page leaves them to the engine's text editing (a text field has the focus).
            const auto action = name == WEBKIT_EDITING_COMMAND_UNDO ? contract::EditAction::undo : contract::EditAction::redo;
            contract::askPageToEdit(*page, action, [view = GObjectPtr<WebKitWebView>::retain(WEBKIT_WEB_VIEW(w)),
                                                    webkit = command.webkit](bool taken) {
                if (!taken) webkit_web_view_execute_editing_command(view.get(), webkit);
            });
        } else {
            webkit_web_view_execute_editing_command(WEBKIT_WEB_VIEW(w), command.webkit);
        }
        return;
    }
    if (focus) gtk_widget_activate_action(focus.get(), command.widget, nullptr);
}

GtkMenuBar::GtkMenuBar(GtkApplication* app, const MainMenu& model, std::vector<Command> commands)
    : app_(app), bar_(GObjectPtr<GMenu>::adopt(g_menu_new())) {
    for (Command& command : commands) {
        auto binding = std::make_unique<Binding>(Binding{
            std::move(command.activate),
            GObjectPtr<GSimpleAction>::adopt(g_simple_action_new(command.action.c_str(), nullptr))});
        g_simple_action_set_enabled(binding->action.get(), command.available);
        g_signal_connect(binding->action.get(), "activate", G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer data) {
                             static_cast<Binding*>(data)->activate();
                         }),
                         binding.get());
        g_action_map_add_action(G_ACTION_MAP(app_), G_ACTION(binding->action.get()));
        bindings_.push_back(std::move(binding));
    }

    g_signal_connect(app_, "window-added", G_CALLBACK(+[](GtkApplication*, GtkWindow* window, gpointer) {
                         g_signal_connect(window, "notify::focus-widget", G_CALLBACK(rememberEditingFocus), nullptr);
                     }),
                     this);

    const auto findCommand = [&commands](std::string_view selector) -> const Command* {
        for (const Command& command : commands)
            if (command.selector == selector) return &command;
        return nullptr;
    };
    for (const Menu& menu : model.menus) {
        GObjectPtr<GMenu> submenu = GObjectPtr<GMenu>::adopt(g_menu_new());
        GObjectPtr<GMenu> section = GObjectPtr<GMenu>::adopt(g_menu_new());
        const auto closeSection = [&] {
            if (g_menu_model_get_n_items(G_MENU_MODEL(section.get())) == 0) return;
            g_menu_append_section(submenu.get(), nullptr, G_MENU_MODEL(section.get()));
            section = GObjectPtr<GMenu>::adopt(g_menu_new());
        };
        for (const MenuItem& item : menu.items) {
            if (item.separator) {
                closeSection();
                continue;
            }
            const Command* command = findCommand(item.action);
            // Every selector of the model has a row (checked by the unit tests); an unknown one
            // would only show greyed out.
            const std::string detailed = command ? "app." + command->action : std::string();
            g_menu_append(section.get(), menuLabel(item.title).c_str(), command ? detailed.c_str() : nullptr);
            if (!command) continue;
            const auto accel = linuxAccelerator(item);
            const char* accels[] = {accel ? accel->c_str() : nullptr, nullptr};
            gtk_application_set_accels_for_action(app_, detailed.c_str(), accels);
        }
        closeSection();
        g_menu_append_submenu(bar_.get(), menuLabel(menu.title).c_str(), G_MENU_MODEL(submenu.get()));
    }
}

void GtkMenuBar::relabel(std::string_view action, std::string_view title) {
    const std::string wanted = "app." + std::string(action);
    GMenuModel* bar = G_MENU_MODEL(bar_.get());
    for (int m = 0; m < g_menu_model_get_n_items(bar); ++m) {
        GObjectPtr<GMenuModel> submenu =
            GObjectPtr<GMenuModel>::adopt(g_menu_model_get_item_link(bar, m, G_MENU_LINK_SUBMENU));
        if (!submenu) continue;
        for (int s = 0; s < g_menu_model_get_n_items(submenu.get()); ++s) {
            GObjectPtr<GMenuModel> section =
                GObjectPtr<GMenuModel>::adopt(g_menu_model_get_item_link(submenu.get(), s, G_MENU_LINK_SECTION));
            if (!section || !G_IS_MENU(section.get())) continue;
            for (int i = 0; i < g_menu_model_get_n_items(section.get()); ++i) {
                GCharPtr name;
                gchar* raw = nullptr;
                if (!g_menu_model_get_item_attribute(section.get(), i, G_MENU_ATTRIBUTE_ACTION, "s", &raw)) continue;
                name.reset(raw);
                if (wanted != name.get()) continue;
                // Menu items cannot change; the item is replaced in place.
                GObjectPtr<GMenuItem> item = GObjectPtr<GMenuItem>::adopt(g_menu_item_new_from_model(section.get(), i));
                g_menu_item_set_label(item.get(), menuLabel(title).c_str());
                g_menu_remove(G_MENU(section.get()), i);
                g_menu_insert_item(G_MENU(section.get()), i, item.get());
                return;
            }
        }
    }
}

GtkMenuBar::~GtkMenuBar() {
    g_signal_handlers_disconnect_by_data(app_, this);
    for (const auto& binding : bindings_) {
        g_signal_handlers_disconnect_by_data(binding->action.get(), binding.get());
        g_action_map_remove_action(G_ACTION_MAP(app_), g_action_get_name(G_ACTION(binding->action.get())));
    }
}

}  // namespace qprism::gtk
