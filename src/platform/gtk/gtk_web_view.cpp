#include "platform/gtk/gtk_web_view.h"

#include <webkit/webkit.h>

#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/png_writer.h"

namespace qprism::gtk {

struct GtkWebView::Impl {
    NavigationDelegate& delegate;
    WebKitWebView* view = nullptr;  // one reference of ours
    GObjectPtr<GCancellable> cancellable = GObjectPtr<GCancellable>::adopt(g_cancellable_new());
    // WebKit reports FINISHED after a failed load too; such a finish is no finished navigation.
    bool loadFailed = false;
};

namespace {

// Callback data for one asynchronous request. Holds no pointer to the view's owner, so a request
// outstanding when the view goes is simply dropped.
template <typename Done>
struct Pending {
    Done done;
};

bool isCancellation(const GError* error) {
    return g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED) ||
           g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
           g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE);
}

std::optional<std::string> requestUri(WebKitNavigationAction* action) {
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const gchar* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
    if (!uri) return std::nullopt;
    return std::string(uri);
}

gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                        gpointer data) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
        type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
        return FALSE;
    auto* impl = static_cast<GtkWebView::Impl*>(data);
    auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const auto policy = impl->delegate.decidePolicy(requestUri(action));
    // A new window is never opened, whatever the table says: the page has one window.
    if (policy == NavigationPolicy::allow && type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION)
        webkit_policy_decision_use(decision);
    else
        webkit_policy_decision_ignore(decision);
    return TRUE;
}

// window.open arrives here only: the address gets the same decision and no view is made.
GtkWidget* onCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer data) {
    auto* impl = static_cast<GtkWebView::Impl*>(data);
    (void)impl->delegate.decidePolicy(requestUri(action));
    return nullptr;
}

void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    auto* impl = static_cast<GtkWebView::Impl*>(data);
    if (event == WEBKIT_LOAD_STARTED) impl->loadFailed = false;
    if (event == WEBKIT_LOAD_FINISHED && !impl->loadFailed) impl->delegate.didFinishNavigation();
}

gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, gpointer data) {
    auto* impl = static_cast<GtkWebView::Impl*>(data);
    impl->loadFailed = true;
    // A load replaced by another is not a failure of the page.
    if (!isCancellation(error)) impl->delegate.didFailNavigation(error->message);
    // No stock error page: the view keeps what it showed.
    return TRUE;
}

void onWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
    auto* impl = static_cast<GtkWebView::Impl*>(data);
    WebProcessEnd why = WebProcessEnd::crashed;
    if (reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT) why = WebProcessEnd::exceededMemory;
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) why = WebProcessEnd::terminatedByApi;
    impl->delegate.webProcessDidEnd(why);
}

ScriptValue toScriptValue(JSCValue* value) {
    if (!value || jsc_value_is_undefined(value)) return ScriptValue::absent();
    GCharPtr text(jsc_value_to_string(value));
    std::string s = text ? std::string(text.get()) : std::string();
    return jsc_value_is_string(value) ? ScriptValue::ofText(std::move(s)) : ScriptValue::ofOther(std::move(s));
}

}  // namespace

GtkWebView::GtkWebView(const WebViewOptions& options, NavigationDelegate& delegate)
    : impl_(std::make_unique<Impl>(Impl{delegate})) {
    GObjectPtr<WebKitNetworkSession> ephemeral;
    WebKitNetworkSession* session = nullptr;
    if (options.ephemeral) {
        ephemeral = GObjectPtr<WebKitNetworkSession>::adopt(webkit_network_session_new_ephemeral());
        session = ephemeral.get();
    } else {
        session = webkit_network_session_get_default();
    }
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "network-session", session, nullptr));
    impl_->view = WEBKIT_WEB_VIEW(g_object_ref_sink(view));

    WebKitSettings* settings = webkit_web_view_get_settings(impl_->view);
    // The engine has no grant for one folder; without this, module scripts and fetch of the
    // page's own files fail.
    webkit_settings_set_allow_file_access_from_file_urls(settings, TRUE);
    if (!options.acceleratedCompositing)
        webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

    const GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(impl_->view, &clear);

    g_signal_connect(impl_->view, "decide-policy", G_CALLBACK(onDecidePolicy), impl_.get());
    g_signal_connect(impl_->view, "create", G_CALLBACK(onCreate), impl_.get());
    g_signal_connect(impl_->view, "load-changed", G_CALLBACK(onLoadChanged), impl_.get());
    g_signal_connect(impl_->view, "load-failed", G_CALLBACK(onLoadFailed), impl_.get());
    g_signal_connect(impl_->view, "web-process-terminated", G_CALLBACK(onWebProcessTerminated), impl_.get());
}

GtkWebView::~GtkWebView() {
    g_cancellable_cancel(impl_->cancellable.get());
    g_signal_handlers_disconnect_by_data(impl_->view, impl_.get());
    g_object_unref(impl_->view);
}

GtkWidget* GtkWebView::widget() const { return GTK_WIDGET(impl_->view); }

void GtkWebView::loadFile(const std::filesystem::path& page) {
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(page, ec);
    GErrorPtr error;
    GError* raw = nullptr;
    GCharPtr uri(g_filename_to_uri((ec ? page : absolute).c_str(), nullptr, &raw));
    error.reset(raw);
    if (!uri) {
        impl_->delegate.didFailNavigation(error ? error->message : "the start page has no address");
        return;
    }
    webkit_web_view_load_uri(impl_->view, uri.get());
}

void GtkWebView::evaluateJavaScript(const std::string& script, std::function<void(ScriptResult)> done) {
    using Data = Pending<std::function<void(ScriptResult)>>;
    webkit_web_view_evaluate_javascript(
        impl_->view, script.c_str(), static_cast<gssize>(script.size()), nullptr, "q-prism", impl_->cancellable.get(),
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Data> pending(static_cast<Data*>(data));
            GError* raw = nullptr;
            GObjectPtr<JSCValue> value = GObjectPtr<JSCValue>::adopt(
                webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &raw));
            GErrorPtr error(raw);
            if (error && g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
            if (!value) {
                pending->done(ScriptError{error ? error->message : "no result"});
                return;
            }
            pending->done(toScriptValue(value.get()));
        },
        new Data{std::move(done)});
}

void GtkWebView::callAsyncJavaScript(const std::string& body,
                                     std::function<void(std::optional<ScriptError>)> done) {
    using Data = Pending<std::function<void(std::optional<ScriptError>)>>;
    webkit_web_view_call_async_javascript_function(
        impl_->view, body.c_str(), static_cast<gssize>(body.size()), nullptr, nullptr, "q-prism",
        impl_->cancellable.get(),
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Data> pending(static_cast<Data*>(data));
            GError* raw = nullptr;
            GObjectPtr<JSCValue> value = GObjectPtr<JSCValue>::adopt(
                webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &raw));
            GErrorPtr error(raw);
            if (error && g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
            if (error) {
                pending->done(ScriptError{error->message});
                return;
            }
            pending->done(std::nullopt);
        },
        new Data{std::move(done)});
}

void GtkWebView::takeSnapshotPng(std::function<void(std::optional<PngBytes>)> done) {
    using Data = Pending<std::function<void(std::optional<PngBytes>)>>;
    webkit_web_view_get_snapshot(
        impl_->view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, impl_->cancellable.get(),
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Data> pending(static_cast<Data*>(data));
            GError* raw = nullptr;
            GObjectPtr<GdkTexture> texture =
                GObjectPtr<GdkTexture>::adopt(webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, &raw));
            GErrorPtr error(raw);
            if (error && g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
            if (!texture) {
                pending->done(std::nullopt);
                return;
            }
            PngBytes png = encodePng(texture.get());
            if (png.empty()) {
                pending->done(std::nullopt);
                return;
            }
            pending->done(std::move(png));
        },
        new Data{std::move(done)});
}

void GtkWebView::reload() { webkit_web_view_reload(impl_->view); }

}  // namespace qprism::gtk
