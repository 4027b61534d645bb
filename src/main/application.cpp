#include "main/application.h"

#include <filesystem>
#include <memory>
#include <string_view>

#include "main/build_config.h"
#include "main/menu_commands.h"
#include "menu/main_menu.h"
#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/x11_window.h"
#include "help/docs.h"
#include "updates/site_addresses.h"


namespace qprism {
namespace {

using namespace gtk;

// Set only in test builds; shipped builds trust the system's authorities alone.
std::optional<std::filesystem::path> testAuthorities() {
    const std::string_view file = build::testCaFile;
    if (file.empty()) return std::nullopt;
    return std::filesystem::path(file);
}

}  // namespace

Application::Application(GtkApplication* a, LaunchOptions launch, RunRecord* record)
    : app(a),
      unattended(launch.unattended()),
      bundle(build::version),
      process(record),
      settings(KeyFileSettings::defaultFile(build::appId)),
      shell(a, settings, loop),
      dialogs(shell),
      http(kFeedBodyLimit, testAuthorities()),
      updates(UpdatesServices{loop, http, settings, dialogs, desktop, bundle, build::siteHost, build::siteConfigured}),
      delegate(std::move(launch), AppServices{shell, bundle, process, desktop, loop, settings, [this] { updates.start(); }}),
      about(AboutInfo{bundle, desktop, Updates::currentVersion(bundle),
                      siteAddresses(build::siteHost).productPage, build::appId}) {}

namespace {

void onStartup(GtkApplication* app, Application* self) {
    // Every mode, before any window exists: the page then sees prefers-color-scheme: dark.
    g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", TRUE, nullptr);
    GtkShell::installStyle();
    // Window managers that draw a window's own icon show ours rather than a generic one.
    gtk_window_set_default_icon_name(build::appId);
    // Installed in every mode; only the interactive window shows it.
    const auto documentExists = [self](std::string_view suffix) {
        return Docs::find(self->bundle, self->text, suffix).has_value();
    };
    self->menuBar =
        std::make_unique<GtkMenuBar>(app, buildMenu(build::siteHost, documentExists), menuCommands(), *self);
    self->shell.setMenuBar(self->menuBar->model());
    if (!self->unattended) {
        // Here, in the one instance that makes the window: a second launch handed over to this
        // one never starts up. Without a session bus a second window does start up, and its page
        // is told that this store is another window's.
        const GCharPtr data(g_build_filename(g_get_user_data_dir(), "q-prism", "store.lock", nullptr));
        self->storeLock.emplace(StoreLock::take(data.get()));
        self->shell.setStoreInUse(self->storeLock->state() == StoreLock::State::heldElsewhere);
    }
}

void onActivate(GtkApplication*, Application* self) {
    // A second launch of the interactive program lands here in the first one.
    if (GtkWindow* window = self->shell.mainWindow()) {
        gtk_window_present(window);
        return;
    }
    self->delegate.applicationDidFinishLaunching();
    // The item says what it will do: "Enter Full Screen", or "Exit Full Screen" while the window
    // is in full screen, whichever way it got there (the menu, F11, the window manager).
    if (GtkWindow* window = self->shell.mainWindow(); window && self->menuBar) {
        g_signal_connect(window, "notify::fullscreened", G_CALLBACK(+[](GtkWindow* w, GParamSpec*, gpointer data) {
                             static_cast<Application*>(data)->menuBar->relabel(
                                 "toggle-fullscreen", gtk_window_is_fullscreen(w) ? "Exit Full Screen" : "Enter Full Screen");
                         }),
                         self);
    }
}

}  // namespace

int runApplication(const std::string& programPath, LaunchOptions launch, RunRecord* record) {
    // WebKit names its data and cache folders after the program; a renamed binary keeps them.
    g_set_prgname("q-prism");
    const bool unattended = launch.unattended();
    if (unattended) {
        const bool selfTest = launch.mode == LaunchOptions::Mode::selfTest;
        // Off-screen placement needs X11 (XWayland on a Wayland desktop).
        gdk_set_allowed_backends("x11,*");
        // The window is never looked at and the page's picture comes from the web process, so the
        // toolkit's GL renderer only costs: under Xvfb it loads a software GL driver with its
        // compiler, about 110 MiB and a third of the run's CPU time. A renderer the user chose wins.
        g_setenv("GSK_RENDERER", "cairo", FALSE);
        if (!gtk_init_check()) {
            StdioProcess(record).finish(
                "FAIL display: no display could be opened; run headless with: xvfb-run -a q-prism " +
                    std::string(selfTest ? "--selftest <picture.png>" : "--shots <folder>"),
                1);
        }
    } else if (gtk_init_check() && drawsInSoftwareOnly(gdk_display_get_default())) {
        // No GPU behind this display: the toolkit's GL renderer would load a software GL driver
        // and redraw through it, for the same pixels the cairo renderer gives at a fraction of
        // the cost. A display that cannot be opened is reported by the application's own start.
        g_setenv("GSK_RENDERER", "cairo", FALSE);
    }

    const auto app = GObjectPtr<GtkApplication>::adopt(
        gtk_application_new(build::appId, unattended ? G_APPLICATION_NON_UNIQUE : G_APPLICATION_DEFAULT_FLAGS));
    auto self = std::make_unique<Application>(app.get(), std::move(launch), record);
    g_signal_connect(app.get(), "startup", G_CALLBACK(onStartup), self.get());
    g_signal_connect(app.get(), "activate", G_CALLBACK(onActivate), self.get());

    // Our own options are read already; GApplication would reject them.
    char* argv[] = {const_cast<char*>(programPath.c_str()), nullptr};
    const int status = g_application_run(G_APPLICATION(app.get()), 1, argv);
    // The root goes before the application it refers to.
    self.reset();
    return status;
}

}  // namespace qprism
