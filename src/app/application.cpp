#include "app/application.h"

#include <filesystem>
#include <memory>
#include <string_view>

#include <gtk/gtk.h>

#include "app/app_delegate.h"
#include "menu/main_menu.h"
#include "platform/gtk/glib_text_normalizer.h"
#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/gtk_main_loop.h"
#include "platform/gtk/gtk_menu.h"
#include "platform/gtk/gtk_shell.h"
#include "platform/gtk/soup_http_client.h"
#include "platform/gtk/system.h"
#include "updates/docs.h"
#include "updates/help.h"
#include "updates/updates.h"

#ifndef QPRISM_APP_ID
#define QPRISM_APP_ID "com.example.QPrism"
#endif
#ifndef QPRISM_SITE_HOST
#define QPRISM_SITE_HOST "example.com"
#endif
#ifndef QPRISM_TEST_CA_FILE
#define QPRISM_TEST_CA_FILE ""
#endif

namespace qprism {
namespace {

using namespace gtk;

// Set only in test builds; shipped builds trust the system's authorities alone.
std::optional<std::filesystem::path> testAuthorities() {
    const std::string_view file = QPRISM_TEST_CA_FILE;
    if (file.empty()) return std::nullopt;
    return std::filesystem::path(file);
}

// The composition root: owns every service, the update checker and the delegate, and answers the
// GTK application's start-up and activation. Members die in reverse order, so each one is
// declared after everything it refers to.
struct Application {
    GtkApplication* app;
    GtkMainLoop loop;
    ExecutableBundle bundle;
    StdioProcess process;
    GioDesktop desktop;
    KeyFileSettings settings{KeyFileSettings::defaultFile(QPRISM_APP_ID)};
    GtkShell shell;
    GtkDialogs dialogs{shell};
    GlibTextNormalizer text;
    SoupHttpClient http{kFeedBodyLimit, testAuthorities()};
    Updates updates{UpdatesServices{loop, http, settings, dialogs, desktop, bundle, QPRISM_SITE_HOST}};
    AppDelegate delegate;
    std::unique_ptr<GtkMenuBar> menuBar;

    Application(GtkApplication* a, LaunchOptions launch)
        : app(a),
          shell(a, settings, loop),
          delegate(std::move(launch),
                   AppServices{shell, bundle, process, desktop, loop, [this] { updates.start(); }}) {}
};

void onStartup(GtkApplication* app, Application* self) {
    // Every mode, before any window exists: the page then sees prefers-color-scheme: dark.
    g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", TRUE, nullptr);
    GtkShell::installStyle();
    // Window managers that draw a window's own icon show ours rather than a generic one.
    gtk_window_set_default_icon_name(QPRISM_APP_ID);
    // Installed in every mode; only the interactive window shows it.
    const auto documentExists = [self](std::string_view suffix) {
        return Docs::find(self->bundle, self->text, suffix).has_value();
    };
    self->menuBar = std::make_unique<GtkMenuBar>(
        buildMenu(QPRISM_SITE_HOST, documentExists),
        MenuServices{app, self->bundle, self->desktop, QPRISM_SITE_HOST, Updates::currentVersion(self->bundle),
                     [self] { return self->shell.mainWindow(); }, [self](MenuCommand command) {
                         switch (command) {
                         case MenuCommand::openManual: openManual(self->bundle, self->text, self->desktop); return;
                         case MenuCommand::revealAIGuide:
                             revealAIGuide(self->bundle, self->text, self->desktop);
                             return;
                         case MenuCommand::checkNow: self->updates.checkNow(); return;
                         case MenuCommand::openPage: openProductPage(self->desktop, QPRISM_SITE_HOST); return;
                         default: return;
                         }
                     }});
    self->shell.setMenuBar(self->menuBar->model());
}

void onActivate(GtkApplication*, Application* self) {
    // A second launch of the interactive program lands here in the first one.
    if (GtkWindow* window = self->shell.mainWindow()) {
        gtk_window_present(window);
        return;
    }
    self->delegate.applicationDidFinishLaunching();
}

}  // namespace

int runApplication(const std::string& programPath, LaunchOptions launch) {
    // WebKit names its data and cache folders after the program; a renamed binary keeps them.
    g_set_prgname("q-prism");
    const bool unattended = launch.unattended();
    if (unattended) {
        // Off-screen placement needs X11 (XWayland on a Wayland desktop).
        gdk_set_allowed_backends("x11,*");
        if (!gtk_init_check()) {
            StdioProcess().finish(
                "FAIL display: no display could be opened; run headless with: xvfb-run -a q-prism " +
                    std::string(launch.mode == LaunchOptions::Mode::selfTest ? "--selftest <picture.png>" : "--shots <folder>"),
                1);
        }
    }

    GtkApplication* app = gtk_application_new(
        QPRISM_APP_ID, unattended ? G_APPLICATION_NON_UNIQUE : G_APPLICATION_DEFAULT_FLAGS);
    auto self = std::make_unique<Application>(app, std::move(launch));
    g_signal_connect(app, "startup", G_CALLBACK(onStartup), self.get());
    g_signal_connect(app, "activate", G_CALLBACK(onActivate), self.get());

    // Our own options are read already; GApplication would reject them.
    char* argv[] = {const_cast<char*>(programPath.c_str()), nullptr};
    const int status = g_application_run(G_APPLICATION(app), 1, argv);
    self.reset();
    g_object_unref(app);
    return status;
}

}  // namespace qprism
