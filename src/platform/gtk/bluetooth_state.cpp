#include "platform/gtk/bluetooth_state.h"

#include "contract/page_contract.h"

namespace qprism::gtk {

namespace bluetooth {

std::string json(std::string_view s) {
    std::string out = "\"";
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            static const char* hex = "0123456789abcdef";
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string bytesJson(GVariant* ay) {
    std::string out = "[";
    gsize n = 0;
    const auto* data = static_cast<const guint8*>(g_variant_get_fixed_array(ay, &n, 1));
    for (gsize i = 0; i < n; ++i) out += (i ? "," : "") + std::to_string(data[i]);
    return out + "]";
}

std::string errorJson(std::string_view name, std::string_view message) {
    return "{\"error\":" + json(message) + ",\"name\":" + json(name) + "}";
}

Reply::Reply(WebKitScriptMessageReply* r, JSCContext* c)
    : reply(webkit_script_message_reply_ref(r)), context(GObjectPtr<JSCContext>::retain(c)) {}

Reply::~Reply() {
    if (!sent) send(errorJson("AbortError", "the page went away"));
    webkit_script_message_reply_unref(reply);
}

void Reply::send(const std::string& answer) {
    if (sent) return;
    sent = true;
    GObjectPtr<JSCValue> value = GObjectPtr<JSCValue>::adopt(jsc_value_new_from_json(context.get(), answer.c_str()));
    webkit_script_message_reply_return_value(reply, value.get());
}

}  // namespace bluetooth

// Values go to the page one at a time: the next only once the page has taken the last, so a
// device that floods is bounded by the queue and the page's own pace.
void BluetoothBridge::State::deliver() {
    if (delivering) return;
    auto next = waiting.pop();
    if (!next) return;
    delivering = true;
    tell(std::move(*next));
}

void BluetoothBridge::State::tell(std::string event) {
    const std::string script = "globalThis." + std::string(contract::kBluetoothEvents) + "?.(" + event + ")";
    struct Told {
        State* state;
        GObjectPtr<GCancellable> cancellable;
    };
    webkit_web_view_evaluate_javascript(
        view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr, cancellable.get(),
        +[](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Told> told(static_cast<Told*>(data));
            GErrorPtr error;
            GObjectPtr<JSCValue> value =
                GObjectPtr<JSCValue>::adopt(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, out(error)));
            if (g_cancellable_is_cancelled(told->cancellable.get())) return;
            told->state->delivering = false;
            told->state->deliver();
        },
        new Told{this, cancellable});
}

}  // namespace qprism::gtk
