#include "platform/gtk/gtk_capture.h"

#include <string>

#include "contract/page_contract.h"
#include "devices/capture_permission.h"
#include "platform/gtk/gobject_ptr.h"

namespace qprism::gtk {

struct CaptureGate::State {
    WebKitWebView* view;
    bool interactive;
    std::function<std::uint64_t()> presses;
    // The press count when the page in the view last loaded; a press since is one in this page.
    std::uint64_t pressesAtLoad = 0;
    bool armed = false;
};

namespace {

using State = CaptureGate::State;

std::string pageUrl(WebKitWebView* view) {
    const gchar* uri = webkit_web_view_get_uri(view);
    return uri ? std::string(uri) : std::string();
}

void answer(WebKitScriptMessageReply* reply, JSCContext* context, bool armed, const char* why) {
    GObjectPtr<JSCValue> value = GObjectPtr<JSCValue>::adopt(jsc_value_new_object(context, nullptr, nullptr));
    GObjectPtr<JSCValue> flag = GObjectPtr<JSCValue>::adopt(jsc_value_new_boolean(context, armed));
    jsc_value_object_set_property(value.get(), "armed", flag.get());
    if (why) {
        GObjectPtr<JSCValue> text = GObjectPtr<JSCValue>::adopt(jsc_value_new_string(context, why));
        jsc_value_object_set_property(value.get(), "why", text.get());
    }
    webkit_script_message_reply_return_value(reply, value.get());
}

gboolean onSwitch(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer data) {
    auto* state = static_cast<State*>(data);
    bool on = false;
    if (jsc_value_is_object(message)) {
        GObjectPtr<JSCValue> value = GObjectPtr<JSCValue>::adopt(jsc_value_object_get_property(message, "on"));
        on = value && jsc_value_is_boolean(value.get()) && jsc_value_to_boolean(value.get());
    }
    const devices::CaptureSwitch change{.on = on,
                                        .pageUrl = pageUrl(state->view),
                                        .pressedSinceLoad = state->presses() > state->pressesAtLoad,
                                        .unattended = !state->interactive};
    state->armed = devices::armsCapture(change);
    const char* why = nullptr;
    if (on && !state->armed) {
        why = change.unattended         ? "the sound input is never opened in an unattended run"
              : !change.pressedSinceLoad ? "the switch must be turned on with a click or a key"
                                         : "only the trainer's own page may use the sound input";
    }
    answer(reply, jsc_value_get_context(message), state->armed, why);
    return TRUE;
}

gboolean onPermission(WebKitWebView* view, WebKitPermissionRequest* request, gpointer data) {
    auto* state = static_cast<State*>(data);
    devices::CaptureRequest asked{.pageUrl = pageUrl(view), .armed = state->armed, .unattended = !state->interactive};
    if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
        auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
        asked.kind = devices::CaptureRequest::Kind::userMedia;
        asked.audio = webkit_user_media_permission_is_for_audio_device(media);
        asked.video = webkit_user_media_permission_is_for_video_device(media);
        asked.display = webkit_user_media_permission_is_for_display_device(media);
    }
    if (devices::decideCapture(asked) == devices::CaptureAnswer::grant)
        webkit_permission_request_allow(request);
    else
        webkit_permission_request_deny(request);
    return TRUE;
}

// A new page starts disarmed, whatever the one before it had.
void onLoad(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    if (event != WEBKIT_LOAD_COMMITTED) return;
    auto* state = static_cast<State*>(data);
    state->armed = false;
    state->pressesAtLoad = state->presses();
}

}  // namespace

CaptureGate::CaptureGate(WebKitWebView* view, bool interactive, std::function<std::uint64_t()> presses)
    : state_(std::make_unique<State>(State{view, interactive, std::move(presses)})) {
    webkit_settings_set_enable_media_stream(webkit_web_view_get_settings(view), interactive);
    g_signal_connect(view, "permission-request", G_CALLBACK(onPermission), state_.get());
    g_signal_connect(view, "load-changed", G_CALLBACK(onLoad), state_.get());
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
    const std::string name(contract::kCaptureHandler);
    const std::string signal = "script-message-with-reply-received::" + name;
    g_signal_connect(content, signal.c_str(), G_CALLBACK(onSwitch), state_.get());
    webkit_user_content_manager_register_script_message_handler_with_reply(content, name.c_str(), nullptr);
}

CaptureGate::~CaptureGate() {
    g_signal_handlers_disconnect_by_data(state_->view, state_.get());
    g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(state_->view), state_.get());
}

}  // namespace qprism::gtk
