#pragma once

#include <memory>

#include <gtk/gtk.h>

#include "platform/gtk/app_scheme.h"
#include "platform/web_view.h"

namespace qprism::gtk {

struct WebViewOptions {
    bool ephemeral = false;
    // Software compositing costs much CPU and memory where there is no GPU (Xvfb); unattended
    // runs draw without it, with the same pixels.
    bool acceleratedCompositing = true;
    // The unattended modes store nothing: every download is cancelled before it writes anything
    // and every text the page asks to save is answered "cancelled". Otherwise both go through the
    // desktop's save dialog.
    bool unattended = false;
    // Another window has the page's store: the page is told before its scripts run.
    bool storeInUse = false;
    // Interactive: the page may ask for the sound input (its Stackmat timer); see gtk_capture.h.
    bool mayCapture = false;
    // Interactive: the page may ask for a Bluetooth device; see gtk_bluetooth.h.
    bool mayUseBluetooth = false;
};

class GtkWebView final : public WebView {
public:
    // `scheme` serves the folder loadApp names; it outlives the view.
    GtkWebView(const WebViewOptions& options, AppScheme& scheme, NavigationDelegate& delegate);
    ~GtkWebView() override;
    GtkWebView(const GtkWebView&) = delete;
    GtkWebView& operator=(const GtkWebView&) = delete;

    void loadApp(const std::filesystem::path& folder, const std::string& page) override;
    void loadHtml(const std::string& html, const std::string& address) override;
    void hasStoredPageData(std::function<void(bool)> done) override;
    void evaluateJavaScript(const std::string& script, std::function<void(ScriptResult)> done) override;
    void callAsyncJavaScript(const std::string& body,
                             std::function<void(std::optional<ScriptError>)> done) override;
    void takeSnapshotPng(std::function<void(std::optional<PngBytes>)> done) override;
    void reload() override;

    GtkWidget* widget() const;
    // The view whose widget `widget` is, or null.
    static GtkWebView* of(GtkWidget* widget);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace qprism::gtk
