#include "platform/gtk/application.h"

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

namespace qprism::gtk {
namespace {

// Set only in test builds; shipped builds trust the system's authorities alone.
std::optional<std::filesystem::path> testAuthorities() {
    const std::string_view file = QPRISM_TEST_CA_FILE;
    if (file.empty()) return std::nullopt;
    return std::filesystem::path(file);
}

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
    std::unique_ptr<AppDelegate> delegate;
    std::unique_ptr<GtkMenuBar> menuBar;

    explicit Application(GtkApplication* a) : app(a), shell(a, settings, loop) {}
};

void onStartup(GtkApplication* app, Application* self) {
    // Every mode, before any window exists: the page then sees prefers-color-scheme: dark.
    g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", TRUE, nullptr);
    GtkShell::installStyle();
    // Window managers that draw a window's own icon show ours rather than a generic one.
    gtk_window_set_default_icon_name(QPRISM_APP_ID);
    // Installed in every mode; only the interactive window shows it.
    const auto documentExists = [](std::string_view suffix) {
        return Updates::shared().findDocument(suffix).has_value();
    };
    self->menuBar = std::make_unique<GtkMenuBar>(
        buildMenu(QPRISM_SITE_HOST, documentExists),
        MenuServices{app, self->bundle, self->desktop, QPRISM_SITE_HOST, [self] { return self->shell.mainWindow(); }});
    self->shell.setMenuBar(self->menuBar->model());
}

void onActivate(GtkApplication*, Application* self) {
    // A second launch of the interactive program lands here in the first one.
    if (GtkWindow* window = self->shell.mainWindow()) {
        gtk_window_present(window);
        return;
    }
    self->delegate->applicationDidFinishLaunching();
}

}  // namespace

int runApplication(const std::string& programPath, std::optional<std::string> selfTest,
                   std::optional<std::string> shots) {
    // WebKit names its data and cache folders after the program; a renamed binary keeps them.
    g_set_prgname("q-prism");
    const bool unattended = selfTest || shots;
    if (unattended) {
        // Off-screen placement needs X11 (XWayland on a Wayland desktop).
        gdk_set_allowed_backends("x11,*");
        // The window is never looked at and the page's picture comes from the web process, so the
        // toolkit's GL renderer only costs: under Xvfb it loads a software GL driver with its
        // compiler, about 110 MiB and a third of the run's CPU time. A renderer the user chose wins.
        g_setenv("GSK_RENDERER", "cairo", FALSE);
        if (!gtk_init_check()) {
            StdioProcess().finish(
                "FAIL display: no display could be opened; run headless with: xvfb-run -a q-prism " +
                    std::string(selfTest ? "--selftest <picture.png>" : "--shots <folder>"),
                1);
        }
    }

    GtkApplication* app = gtk_application_new(
        QPRISM_APP_ID, unattended ? G_APPLICATION_NON_UNIQUE : G_APPLICATION_DEFAULT_FLAGS);
    auto self = std::make_unique<Application>(app);
    Updates::install(UpdatesServices{self->loop, self->http, self->settings, self->dialogs, self->desktop,
                                     self->bundle, self->text, QPRISM_SITE_HOST});
    self->delegate = std::make_unique<AppDelegate>(
        std::move(selfTest), std::move(shots),
        AppServices{self->shell, self->bundle, self->process, self->desktop, self->loop,
                    [] { Updates::shared().start(); }});
    g_signal_connect(app, "startup", G_CALLBACK(onStartup), self.get());
    g_signal_connect(app, "activate", G_CALLBACK(onActivate), self.get());

    // Our own options are read already; GApplication would reject them.
    char* argv[] = {const_cast<char*>(programPath.c_str()), nullptr};
    const int status = g_application_run(G_APPLICATION(app), 1, argv);
    self.reset();
    g_object_unref(app);
    return status;
}

}  // namespace qprism::gtk
