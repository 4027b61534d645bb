#pragma once

#include <unordered_set>

#include <gtk/gtk.h>

#include "platform/gtk/app_scheme.h"
#include "platform/gtk/gtk_web_view.h"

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

    // The page's store is held by another window: each interactive view made from now on tells its
    // page so before the page's scripts run.
    void setStoreInUse(bool inUse) { storeInUse_ = inUse; }

    std::unique_ptr<WebView> createWebView(bool unattended, NavigationDelegate& delegate) override;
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
    bool storeInUse_ = false;
    AppScheme scheme_;
    // The views this shell made, compared by address only.
    std::unordered_set<GtkWebView*> views_;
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
