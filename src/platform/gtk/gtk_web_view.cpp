#include "platform/gtk/gtk_web_view.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <webkit/webkit.h>

#include "contract/page_contract.h"
#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/gtk_bluetooth.h"
#include "platform/gtk/gtk_capture.h"
#include "platform/gtk/png_writer.h"
#include "platform/gtk/save_dialog.h"
#include "platform/posix/backup_folder.h"
#include "webroot/web_root.h"

namespace qprism::gtk {

struct GtkWebView::Impl {
    Impl(NavigationDelegate& d, AppScheme& s) : delegate(d), scheme(s) {}
    NavigationDelegate& delegate;
    AppScheme& scheme;
    GObjectPtr<WebKitWebView> view{};
    GObjectPtr<GCancellable> cancellable = GObjectPtr<GCancellable>::adopt(g_cancellable_new());
    // WebKit reports FINISHED after a failed load too; such a finish is no finished navigation.
    bool loadFailed = false;
    // Counts the user's real presses (buttons, keys, touches) in the view; 0 until the first.
    std::uint64_t presses = 0;
    bool unattended = false;
    WebKitNetworkSession* session = nullptr;  // the view holds it
    std::unique_ptr<TextSaves> textSaves;
    std::unique_ptr<Backups> backups;
    std::unique_ptr<CaptureGate> capture{};  // after the view: gone before it
    std::unique_ptr<BluetoothBridge> bluetooth{};  // the same
};

namespace {

// Callback data for one asynchronous request. Holds no pointer to the view's owner, so a request
// outstanding when the view goes is simply dropped.
template <typename Result>
struct Pending {
    std::function<void(Result)> done;
    // Cancelled when the view goes.
    GObjectPtr<GCancellable> cancellable;
};

bool isCancellation(const GError* error) {
    return g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED) ||
           g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
           g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE);
}

NavigationRequest navigationRequest(const GtkWebView::Impl& impl, WebKitNavigationAction* action, bool newWindow) {
    NavigationRequest request;
    WebKitURIRequest* uriRequest = webkit_navigation_action_get_request(action);
    if (const gchar* uri = uriRequest ? webkit_uri_request_get_uri(uriRequest) : nullptr) request.url = uri;
    // The engine's flag alone is not enough: it is also set for scripts that the program itself
    // runs in the page. A real press must have happened too.
    if (webkit_navigation_action_is_user_gesture(action) && impl.presses > 0) request.gesture = impl.presses;
    request.newWindow = newWindow;
    return request;
}

// Capture phase, before the engine sees the event; never stops it.
gboolean onInputEvent(GtkEventControllerLegacy*, GdkEvent* event, gpointer data) {
    switch (gdk_event_get_event_type(event)) {
    case GDK_BUTTON_PRESS:
    case GDK_KEY_PRESS:
    case GDK_TOUCH_BEGIN:
        ++static_cast<GtkWebView::Impl*>(data)->presses;
        break;
    default:
        break;
    }
    return FALSE;
}

void onDownloadStarted(WebKitNetworkSession*, WebKitDownload* download, gpointer data) {
    auto* impl = static_cast<GtkWebView::Impl*>(data);
    if (webkit_download_get_web_view(download) != impl->view.get()) return;
    if (impl->unattended) {
        webkit_download_cancel(download);
        return;
    }
    askWhereToDownload(download);
}

gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                        gpointer data) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
        type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
        return FALSE;
    auto* impl = static_cast<GtkWebView::Impl*>(data);
    auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const auto policy = impl->delegate.decidePolicy(
        navigationRequest(*impl, action, type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION));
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
    (void)impl->delegate.decidePolicy(navigationRequest(*impl, action, /*newWindow=*/true));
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

// How many times the view's web process has ended, kept on the view for requests that hold no
// pointer to its owner.
constexpr const char* kProcessEnds = "qprism-web-process-ends";

std::uintptr_t processEnds(WebKitWebView* view) {
    return reinterpret_cast<std::uintptr_t>(g_object_get_data(G_OBJECT(view), kProcessEnds));
}

void onWebProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data) {
    g_object_set_data(G_OBJECT(view), kProcessEnds, reinterpret_cast<gpointer>(processEnds(view) + 1));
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

// The outcome of each kind of request, from what its finish call gave.
ScriptResult evaluated(JSCValue* value, const GError* error) {
    if (!value) return ScriptError{error ? error->message : "no result"};
    return toScriptValue(value);
}

std::optional<ScriptError> called(JSCValue*, const GError* error) {
    if (error) return ScriptError{error->message};
    return std::nullopt;
}

std::optional<PngBytes> pictured(GdkTexture* texture, const GError*) {
    if (!texture) return std::nullopt;
    PngBytes png = encodePng(texture);
    if (png.empty()) return std::nullopt;
    return png;
}

// The GtkWebView a widget belongs to, on the widget.
constexpr const char* kOwner = "qprism-web-view";

// Milliseconds a failed request waits for the report of its web process's end.
constexpr guint kProcessEndReportWait = 100;

// The one callback of every request: `Finish` is the request's finish call, `Outcome` turns what
// it gave into the answer. A request cancelled because the view is gone gets no answer.
template <auto Finish, auto Outcome>
void onFinished(GObject* source, GAsyncResult* result, gpointer data) {
    using Value = std::remove_pointer_t<decltype(Finish(nullptr, nullptr, nullptr))>;
    using Result = decltype(Outcome(nullptr, nullptr));
    std::unique_ptr<Pending<Result>> pending(static_cast<Pending<Result>*>(data));
    GErrorPtr error;
    const GObjectPtr<Value> value = GObjectPtr<Value>::adopt(Finish(WEBKIT_WEB_VIEW(source), result, out(error)));
    if (error && g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
    if (!error) {
        pending->done(Outcome(value.get(), error.get()));
        return;
    }
    // A request whose web process dies fails first, with an error that says nothing of it
    // ("Unsupported result type"); the end of the process is reported just after. The failure
    // waits for that report, and is dropped if it came: the end is what happened.
    // Workaround for WebKitGTK 2.50 (Debian 12's updates); no upstream report is known. Remove
    // it once a killed web process fails the pending request with the termination itself:
    // tests/integration/test_run_ends.sh then still sees "FAIL web content: the page's process
    // crashed" with kProcessEndReportWait at 0.
    struct Late {
        std::unique_ptr<Pending<Result>> pending;
        Result outcome;
        GObjectPtr<WebKitWebView> view;
        std::uintptr_t ends;
    };
    WebKitWebView* view = WEBKIT_WEB_VIEW(source);
    auto* late = new Late{std::move(pending), Outcome(value.get(), error.get()), GObjectPtr<WebKitWebView>::retain(view),
                          processEnds(view)};
    g_timeout_add_full(
        G_PRIORITY_DEFAULT, kProcessEndReportWait,
        +[](gpointer waiting) -> gboolean {
            const std::unique_ptr<Late> failure(static_cast<Late*>(waiting));
            if (g_cancellable_is_cancelled(failure->pending->cancellable.get())) return G_SOURCE_REMOVE;
            if (processEnds(failure->view.get()) == failure->ends) failure->pending->done(std::move(failure->outcome));
            return G_SOURCE_REMOVE;
        },
        late, nullptr);
}

}  // namespace

GtkWebView::GtkWebView(const WebViewOptions& options, AppScheme& scheme, NavigationDelegate& delegate)
    : impl_(std::make_unique<Impl>(delegate, scheme)) {
    GObjectPtr<WebKitNetworkSession> ephemeral;
    WebKitNetworkSession* session = nullptr;
    if (options.ephemeral) {
        ephemeral = GObjectPtr<WebKitNetworkSession>::adopt(webkit_network_session_new_ephemeral());
        session = ephemeral.get();
    } else {
        session = webkit_network_session_get_default();
    }
    // A new widget's reference is floating: sunk, it is ours.
    impl_->view = GObjectPtr<WebKitWebView>::adopt(WEBKIT_WEB_VIEW(
        g_object_ref_sink(g_object_new(WEBKIT_TYPE_WEB_VIEW, "network-session", session, nullptr))));
    impl_->session = session;
    impl_->unattended = options.unattended;
    g_signal_connect(session, "download-started", G_CALLBACK(onDownloadStarted), impl_.get());

    GtkEventController* presses = gtk_event_controller_legacy_new();
    gtk_event_controller_set_propagation_phase(presses, GTK_PHASE_CAPTURE);
    g_signal_connect(presses, "event", G_CALLBACK(onInputEvent), impl_.get());
    gtk_widget_add_controller(GTK_WIDGET(impl_->view.get()), presses);

    WebKitSettings* settings = webkit_web_view_get_settings(impl_->view.get());
    // The page comes from the application's own address, which serves its folder alone; no
    // page in this view may read local files.
    webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
    webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
    if (!options.acceleratedCompositing)
        webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

    const GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(impl_->view.get(), &clear);

    g_object_set_data(G_OBJECT(impl_->view.get()), kOwner, this);
    g_signal_connect(impl_->view.get(), "decide-policy", G_CALLBACK(onDecidePolicy), impl_.get());
    g_signal_connect(impl_->view.get(), "create", G_CALLBACK(onCreate), impl_.get());
    g_signal_connect(impl_->view.get(), "load-changed", G_CALLBACK(onLoadChanged), impl_.get());
    g_signal_connect(impl_->view.get(), "load-failed", G_CALLBACK(onLoadFailed), impl_.get());
    g_signal_connect(impl_->view.get(), "web-process-terminated", G_CALLBACK(onWebProcessTerminated), impl_.get());

    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(impl_->view.get());
    impl_->textSaves = std::make_unique<TextSaves>(content, GTK_WIDGET(impl_->view.get()), options.unattended);
    impl_->backups = std::make_unique<Backups>(content, backupFolder(g_get_user_data_dir()), options.unattended);
    if (options.storeInUse) {
        // Before any script of the page runs, in every frame's main world.
        const std::string script = contract::storeInUseScript();
        const GObjectPtr<WebKitUserScript> flag = GObjectPtr<WebKitUserScript>::adopt(webkit_user_script_new(
            script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr,
            nullptr));
        webkit_user_content_manager_add_script(content, flag.get());
    }
    impl_->capture = std::make_unique<CaptureGate>(impl_->view.get(), options.mayCapture,
                                                   [impl = impl_.get()] { return impl->presses; });
    impl_->bluetooth = std::make_unique<BluetoothBridge>(impl_->view.get(), options.mayUseBluetooth);
}

GtkWebView::~GtkWebView() {
    g_object_set_data(G_OBJECT(impl_->view.get()), kOwner, nullptr);
    g_cancellable_cancel(impl_->cancellable.get());
    g_signal_handlers_disconnect_by_data(impl_->session, impl_.get());
    g_signal_handlers_disconnect_by_data(impl_->view.get(), impl_.get());
    impl_->textSaves.reset();
}

GtkWidget* GtkWebView::widget() const { return GTK_WIDGET(impl_->view.get()); }

GtkWebView* GtkWebView::of(GtkWidget* widget) {
    return widget ? static_cast<GtkWebView*>(g_object_get_data(G_OBJECT(widget), kOwner)) : nullptr;
}

void GtkWebView::loadApp(const std::filesystem::path& folder, const std::string& page) {
    impl_->scheme.serve(folder);
    webkit_web_view_load_uri(impl_->view.get(), webroot::address(page).c_str());
}

void GtkWebView::loadHtml(const std::string& html, const std::string& address) {
    webkit_web_view_load_html(impl_->view.get(), html.c_str(), address.c_str());
}

void GtkWebView::hasStoredPageData(std::function<void(bool)> done) {
    WebKitWebsiteDataManager* manager = webkit_network_session_get_website_data_manager(impl_->session);
    // The engine keeps each origin's storage in one folder under its data folder ("storage", or
    // "localstorage" in its older layout) and makes it the first time a page stores something, so
    // a profile without either has nothing stored. Asking the engine instead holds the page's
    // load back until its network process has answered: on a first start, a good part of the
    // time before the page's first file is asked for.
    const gchar* base = webkit_website_data_manager_get_base_data_directory(manager);
    const auto present = [base](const char* name) {
        const GCharPtr path(g_build_filename(base, name, nullptr));
        return g_file_test(path.get(), G_FILE_TEST_EXISTS) != FALSE;
    };
    if (base && !present("storage") && !present("localstorage")) {
        g_idle_add_once(+[](gpointer data) {
            std::unique_ptr<Pending<bool>> pending(static_cast<Pending<bool>*>(data));
            if (!g_cancellable_is_cancelled(pending->cancellable.get())) pending->done(false);
        }, new Pending<bool>{std::move(done), GObjectPtr<GCancellable>::retain(impl_->cancellable.get())});
        return;
    }
    webkit_website_data_manager_fetch(
        manager, WEBKIT_WEBSITE_DATA_LOCAL_STORAGE, impl_->cancellable.get(),
        +[](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Pending<bool>> pending(static_cast<Pending<bool>*>(data));
            GErrorPtr error;
            GList* records = webkit_website_data_manager_fetch_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result, out(error));
            if (error && g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
            const bool any = records != nullptr || error;
            g_list_free_full(records, reinterpret_cast<GDestroyNotify>(webkit_website_data_unref));
            pending->done(any);
        },
        new Pending<bool>{std::move(done), GObjectPtr<GCancellable>::retain(impl_->cancellable.get())});
}

void GtkWebView::evaluateJavaScript(const std::string& script, std::function<void(ScriptResult)> done) {
    webkit_web_view_evaluate_javascript(impl_->view.get(), script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                        "q-prism", impl_->cancellable.get(),
                                        onFinished<webkit_web_view_evaluate_javascript_finish, evaluated>,
                                        new Pending<ScriptResult>{std::move(done), GObjectPtr<GCancellable>::retain(impl_->cancellable.get())});
}

void GtkWebView::callAsyncJavaScript(const std::string& body,
                                     std::function<void(std::optional<ScriptError>)> done) {
    webkit_web_view_call_async_javascript_function(
        impl_->view.get(), body.c_str(), static_cast<gssize>(body.size()), nullptr, nullptr, "q-prism",
        impl_->cancellable.get(), onFinished<webkit_web_view_call_async_javascript_function_finish, called>,
        new Pending<std::optional<ScriptError>>{std::move(done), GObjectPtr<GCancellable>::retain(impl_->cancellable.get())});
}

void GtkWebView::takeSnapshotPng(std::function<void(std::optional<PngBytes>)> done) {
    webkit_web_view_get_snapshot(impl_->view.get(), WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE,
                                 impl_->cancellable.get(), onFinished<webkit_web_view_get_snapshot_finish, pictured>,
                                 new Pending<std::optional<PngBytes>>{std::move(done), GObjectPtr<GCancellable>::retain(impl_->cancellable.get())});
}

void GtkWebView::reload() { webkit_web_view_reload(impl_->view.get()); }

}  // namespace qprism::gtk
