#pragma once

#include <gtk/gtk.h>

#include "platform/dialogs.h"
#include "platform/main_loop.h"
#include "platform/settings.h"
#include "platform/shell.h"

namespace qprism::gtk {

inline constexpr int kContentWidth = 1180;
inline constexpr int kContentHeight = 780;
inline constexpr int kMinimumWidth = 880;
inline constexpr int kMinimumHeight = 600;

class GtkShell final : public Shell {
public:
    GtkShell(GtkApplication* app, Settings& settings, MainLoop& loop);
    // Shown above the page in the interactive window.
    void setMenuBar(GMenuModel* menuBar) { menuBar_ = menuBar; }

    std::unique_ptr<WebView> createWebView(bool ephemeral, NavigationDelegate& delegate) override;
    std::unique_ptr<Window> createWindow(bool unattended, WebView& content) override;
    void terminate() override;

    // The main window once made, else null; asked of the application each time, so never a
    // window already gone.
    GtkWindow* mainWindow() const;

    // The window's colour, for every window of the application; call once GTK is up.
    static void installStyle();

private:
    GtkApplication* app_;
    Settings& settings_;
    MainLoop& loop_;
    GMenuModel* menuBar_ = nullptr;
};

// Message dialogs over the main window.
class GtkDialogs final : public Dialogs {
public:
    explicit GtkDialogs(const GtkShell& shell) : shell_(shell) {}
    void show(const Alert& alert, std::function<void(Answer)> done) override;

private:
    const GtkShell& shell_;
};

}  // namespace qprism::gtk
