#include "main/menu_commands.h"

#include <webkit/webkit.h>

#include "main/application.h"
#include "main/build_config.h"
#include "help/help.h"
#include "updates/site_addresses.h"


namespace qprism {
namespace {

using gtk::forwardEditing;

// Linux has no hidden applications; the nearest is the window out of the way.
void minimize(Application& root) {
    if (GtkWindow* main = root.shell.mainWindow()) gtk_window_minimize(main);
}

void quit(Application& root) {
    // Closing first lets the window keep its frame, as it does when closed by hand.
    if (GtkWindow* main = root.shell.mainWindow()) gtk_window_close(main);
    g_application_quit(G_APPLICATION(root.app));
}

void zoom(Application& root) {
    GtkWindow* main = root.shell.mainWindow();
    if (!main) return;
    if (gtk_window_is_maximized(main))
        gtk_window_unmaximize(main);
    else
        gtk_window_maximize(main);
}

void toggleFullScreen(Application& root) {
    GtkWindow* main = root.shell.mainWindow();
    if (!main) return;
    if (gtk_window_is_fullscreen(main))
        gtk_window_unfullscreen(main);
    else
        gtk_window_fullscreen(main);
}

constexpr gtk::MenuCommand<Application> kCommands[] = {
    {"orderFrontStandardAboutPanel:", "about", [](Application& r) { r.about.present(r.shell.mainWindow()); }},
    {"hide:", "hide", minimize},
    {"hideOtherApplications:", "hide-others", [](Application&) {}, /*available=*/false},
    {"terminate:", "quit", quit},
    {"undo:", "undo", [](Application& r) { forwardEditing(r.app, {WEBKIT_EDITING_COMMAND_UNDO, "text.undo"}); }},
    {"redo:", "redo", [](Application& r) { forwardEditing(r.app, {WEBKIT_EDITING_COMMAND_REDO, "text.redo"}); }},
    {"cut:", "cut", [](Application& r) { forwardEditing(r.app, {WEBKIT_EDITING_COMMAND_CUT, "clipboard.cut"}); }},
    {"copy:", "copy", [](Application& r) { forwardEditing(r.app, {WEBKIT_EDITING_COMMAND_COPY, "clipboard.copy"}); }},
    {"paste:", "paste",
     [](Application& r) { forwardEditing(r.app, {WEBKIT_EDITING_COMMAND_PASTE, "clipboard.paste"}); }},
    {"selectAll:", "select-all",
     [](Application& r) { forwardEditing(r.app, {WEBKIT_EDITING_COMMAND_SELECT_ALL, "selection.select-all"}); }},
    {"performMiniaturize:", "minimize", minimize},
    {"performZoom:", "zoom", zoom},
    {"toggleFullScreen:", "toggle-fullscreen", toggleFullScreen},
    {"openManual:", "open-manual", [](Application& r) { openManual(r.bundle, r.text, r.desktop); }},
    {"revealAIGuide:", "reveal-ai-guide", [](Application& r) { revealAIGuide(r.bundle, r.text, r.desktop); }},
    {"checkNow:", "check-now", [](Application& r) { r.updates.checkNow(); }},
    {"openPage:", "open-page", [](Application& r) { openProductPage(r.desktop, build::siteHost); }},
};

}  // namespace

std::span<const gtk::MenuCommand<Application>> menuCommands() { return kCommands; }

}  // namespace qprism
