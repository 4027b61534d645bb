#pragma once

// The composition root: the one place that sees every library.

#include <memory>
#include <optional>
#include <string>

#include <gtk/gtk.h>

#include "app/app_delegate.h"
#include "app/launch_options.h"
#include "platform/gtk/glib_text_normalizer.h"
#include "platform/gtk/gtk_main_loop.h"
#include "platform/gtk/gtk_menu.h"
#include "platform/gtk/gtk_shell.h"
#include "platform/gtk/soup_http_client.h"
#include "platform/gtk/about_dialog.h"
#include "platform/gtk/key_file_settings.h"
#include "platform/gtk/system.h"
#include "platform/posix/stdio_process.h"
#include "platform/posix/store_lock.h"
#include "updates/updates.h"

namespace qprism {

// Owns every service, the update checker and the delegate, and answers the GTK application's
// start-up and activation. Members die in reverse order, so each is declared after everything it
// refers to.
struct Application {
    Application(GtkApplication* app, LaunchOptions launch, RunRecord* record);

    GtkApplication* app;
    const bool unattended;
    gtk::GtkMainLoop loop;
    gtk::ExecutableBundle bundle;
    StdioProcess process;
    gtk::GioDesktop desktop;
    gtk::KeyFileSettings settings;
    gtk::GtkShell shell;
    gtk::GtkDialogs dialogs;
    gtk::GlibTextNormalizer text;
    gtk::SoupHttpClient http;
    Updates updates;
    AppDelegate delegate;
    gtk::AboutDialog about;
    std::unique_ptr<gtk::GtkMenuBar> menuBar;
    // Interactive only: the page's store is this window's while it holds this.
    std::optional<StoreLock> storeLock;
};

// Runs the application in the launch's mode; returns the exit status when the event loop ends
// (the unattended modes end the process themselves).
// `record` is the one shared with the run's watchdog, if any.
int runApplication(const std::string& programPath, LaunchOptions launch, RunRecord* record);

}  // namespace qprism
