#include "platform/gtk/gtk_menu.h"

#include <string_view>

#include <webkit/webkit.h>

#include "menu/menu_actions.h"

#ifndef QPRISM_APP_ID
#define QPRISM_APP_ID "com.example.QPrism"
#endif

namespace qprism::gtk {

struct GtkMenuBar::Binding {
    GtkMenuBar* menu;
    MenuCommand command;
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

struct EditingCommand {
    const char* webkit;
    // The same command as GTK's own text widgets name it.
    const char* widget;
};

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

// The application's accelerators see the keys before the page does, so the command has to be
// taken to the focused widget by hand: WebKit's editing command inside the page, the widget's own
// action anywhere else.
void forwardEditing(GtkApplication* app, const EditingCommand& command) {
    GtkWindow* window = gtk_application_get_active_window(app);
    if (!window) return;
    const GObjectPtr<GtkWidget> focus = editingFocus(window);
    for (GtkWidget* w = focus.get(); w; w = gtk_widget_get_parent(w)) {
        if (WEBKIT_IS_WEB_VIEW(w)) {
            webkit_web_view_execute_editing_command(WEBKIT_WEB_VIEW(w), command.webkit);
            return;
        }
    }
    if (focus) gtk_widget_activate_action(focus.get(), command.widget, nullptr);
}

}  // namespace

GtkMenuBar::GtkMenuBar(const MainMenu& model, MenuServices services)
    : services_(std::move(services)), bar_(GObjectPtr<GMenu>::adopt(g_menu_new())) {
    for (const MenuAction& entry : menuActions()) {
        auto binding = std::make_unique<Binding>(Binding{
            this, entry.command,
            GObjectPtr<GSimpleAction>::adopt(g_simple_action_new(std::string(entry.name).c_str(), nullptr))});
        g_simple_action_set_enabled(binding->action.get(), entry.available);
        g_signal_connect(binding->action.get(), "activate", G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer data) {
                             auto* b = static_cast<Binding*>(data);
                             b->menu->perform(b->command);
                         }),
                         binding.get());
        g_action_map_add_action(G_ACTION_MAP(services_.app), G_ACTION(binding->action.get()));
        bindings_.push_back(std::move(binding));
    }

    g_signal_connect(services_.app, "window-added", G_CALLBACK(+[](GtkApplication*, GtkWindow* window, gpointer) {
                         g_signal_connect(window, "notify::focus-widget", G_CALLBACK(rememberEditingFocus), nullptr);
                     }),
                     this);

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
            const MenuAction* entry = findMenuAction(item.action);
            // Every action of the model is in the table (checked by the unit tests); an unknown one
            // would only show greyed out.
            const std::string detailed = entry ? "app." + std::string(entry->name) : std::string();
            g_menu_append(section.get(), menuLabel(item.title).c_str(), entry ? detailed.c_str() : nullptr);
            if (!entry) continue;
            const auto accel = linuxAccelerator(item);
            const char* accels[] = {accel ? accel->c_str() : nullptr, nullptr};
            gtk_application_set_accels_for_action(services_.app, detailed.c_str(), accels);
        }
        closeSection();
        g_menu_append_submenu(bar_.get(), menuLabel(menu.title).c_str(), G_MENU_MODEL(submenu.get()));
    }
}

GtkMenuBar::~GtkMenuBar() {
    g_signal_handlers_disconnect_by_data(services_.app, this);
    for (const auto& binding : bindings_) {
        g_signal_handlers_disconnect_by_data(binding->action.get(), binding.get());
        g_action_map_remove_action(G_ACTION_MAP(services_.app),
                                   g_action_get_name(G_ACTION(binding->action.get())));
    }
    if (about_) gtk_window_destroy(about_.get());
}

void GtkMenuBar::perform(MenuCommand command) {
    GtkWindow* main = services_.mainWindow ? services_.mainWindow() : nullptr;
    switch (command) {
    case MenuCommand::about: showAbout(); return;
    // Linux has no hidden applications; the nearest is the window out of the way.
    case MenuCommand::hide:
    case MenuCommand::minimize:
        if (main) gtk_window_minimize(main);
        return;
    case MenuCommand::hideOthers: return;
    case MenuCommand::quit:
        // Closing first lets the window keep its frame, as it does when closed by hand.
        if (main) gtk_window_close(main);
        g_application_quit(G_APPLICATION(services_.app));
        return;
    case MenuCommand::undo: forwardEditing(services_.app, {WEBKIT_EDITING_COMMAND_UNDO, "text.undo"}); return;
    case MenuCommand::redo: forwardEditing(services_.app, {WEBKIT_EDITING_COMMAND_REDO, "text.redo"}); return;
    case MenuCommand::cut: forwardEditing(services_.app, {WEBKIT_EDITING_COMMAND_CUT, "clipboard.cut"}); return;
    case MenuCommand::copy: forwardEditing(services_.app, {WEBKIT_EDITING_COMMAND_COPY, "clipboard.copy"}); return;
    case MenuCommand::paste: forwardEditing(services_.app, {WEBKIT_EDITING_COMMAND_PASTE, "clipboard.paste"}); return;
    case MenuCommand::selectAll:
        forwardEditing(services_.app, {WEBKIT_EDITING_COMMAND_SELECT_ALL, "selection.select-all"});
        return;
    case MenuCommand::zoom:
        if (!main) return;
        if (gtk_window_is_maximized(main))
            gtk_window_unmaximize(main);
        else
            gtk_window_maximize(main);
        return;
    case MenuCommand::toggleFullScreen:
        if (!main) return;
        if (gtk_window_is_fullscreen(main))
            gtk_window_unfullscreen(main);
        else
            gtk_window_fullscreen(main);
        return;
    case MenuCommand::openManual:
    case MenuCommand::revealAIGuide:
    case MenuCommand::checkNow:
    case MenuCommand::openPage:
        if (services_.perform) services_.perform(command);
        return;
    }
}

void GtkMenuBar::showAbout() {
    if (!about_) {
        GtkAboutDialog* about = GTK_ABOUT_DIALOG(gtk_about_dialog_new());
        gtk_about_dialog_set_program_name(about, "Q-Prism");
        gtk_about_dialog_set_version(about, services_.version.c_str());
        gtk_about_dialog_set_website(about, ("https://" + services_.siteHost + "/apps/q-prism/").c_str());
        GtkIconTheme* icons = gtk_icon_theme_get_for_display(gdk_display_get_default());
        // A relocated install keeps its icon in share/icons beside share/q-prism.
        if (const auto resources = services_.bundle.resourcesFolder())
            gtk_icon_theme_add_search_path(icons, (resources->parent_path() / "icons").c_str());
        // Without an icon the dialog would show a broken image instead.
        if (gtk_icon_theme_has_icon(icons, QPRISM_APP_ID)) gtk_about_dialog_set_logo_icon_name(about, QPRISM_APP_ID);
        // The dialog's own link handling pops up an error dialog when no browser is set.
        g_signal_connect(about, "activate-link", G_CALLBACK(+[](GtkAboutDialog*, const char* uri, gpointer data) -> gboolean {
                             static_cast<Desktop*>(data)->openUri(uri);
                             return TRUE;
                         }),
                         &services_.desktop);
        gtk_window_set_hide_on_close(GTK_WINDOW(about), TRUE);
        about_ = GObjectPtr<GtkWindow>::retain(GTK_WINDOW(about));
    }
    GtkWindow* main = services_.mainWindow ? services_.mainWindow() : nullptr;
    gtk_window_set_transient_for(about_.get(), main);
    gtk_window_present(about_.get());
}

}  // namespace qprism::gtk
