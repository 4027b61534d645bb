#include "platform/gtk/gtk_bluetooth.h"

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gio/gio.h>

#include "contract/page_contract.h"
#include "devices/bluetooth_rules.h"
#include "platform/gtk/bluetooth_chooser.h"
#include "platform/gtk/bluetooth_state.h"
#include "platform/gtk/bluez.h"
#include "platform/gtk/gobject_ptr.h"

namespace qprism::gtk {

namespace {

using namespace bluetooth;

// Waits for a connected device's services to be listed, in steps of kResolveStepMs.
constexpr int kResolveSteps = 50;
constexpr guint kResolveStepMs = 200;

// --- The page's messages -----------------------------------------------------------------------

GObjectPtr<JSCValue> property(JSCValue* object, const char* name) {
    if (!object || !jsc_value_is_object(object)) return {};
    return GObjectPtr<JSCValue>::adopt(jsc_value_object_get_property(object, name));
}

std::string text(JSCValue* object, const char* name) {
    const auto value = property(object, name);
    if (!value || !jsc_value_is_string(value.get())) return {};
    GCharPtr s(jsc_value_to_string(value.get()));
    return s ? std::string(s.get()) : std::string();
}

bool flag(JSCValue* object, const char* name) {
    const auto value = property(object, name);
    return value && jsc_value_is_boolean(value.get()) && jsc_value_to_boolean(value.get());
}

// An array property's items, read by `item`; nothing when it is no array or an item is refused.
template <typename T>
std::optional<std::vector<T>> items(JSCValue* object, const char* name, std::size_t limit,
                                    const std::function<std::optional<T>(JSCValue*)>& item) {
    const auto array = property(object, name);
    if (!array || !jsc_value_is_array(array.get())) return std::nullopt;
    const auto length = property(array.get(), "length");
    const double n = length && jsc_value_is_number(length.get()) ? jsc_value_to_double(length.get()) : -1;
    if (n < 0 || n > static_cast<double>(limit)) return std::nullopt;
    std::vector<T> out;
    for (guint i = 0; i < static_cast<guint>(n); ++i) {
        const auto v = GObjectPtr<JSCValue>::adopt(jsc_value_object_get_property_at_index(array.get(), i));
        auto got = item(v.get());
        if (!got) return std::nullopt;
        out.push_back(std::move(*got));
    }
    return out;
}

std::optional<std::string> uuidItem(JSCValue* v) {
    if (!v || !jsc_value_is_string(v)) return std::nullopt;
    GCharPtr s(jsc_value_to_string(v));
    return s ? devices::canonicalUuid(s.get()) : std::nullopt;
}

std::optional<guint8> byteItem(JSCValue* v) {
    if (!v || !jsc_value_is_number(v)) return std::nullopt;
    const double d = jsc_value_to_double(v);
    if (!(d >= 0 && d <= 255) || d != static_cast<double>(static_cast<int>(d))) return std::nullopt;
    return static_cast<guint8>(d);
}


void request(State* s, JSCValue* message, const ReplyPtr& reply) {
    if (s->chooser) return reply->send(errorJson("InvalidStateError", "a device chooser is already open"));
    // `services`: those a device may advertise to be listed, `optionalServices` the others it may
    // use; `namePrefixes`: the names of devices listed whatever they advertise.
    const auto advertised = items<std::string>(message, "services", 32, uuidItem);
    const auto optional = items<std::string>(message, "optionalServices", 32, uuidItem);
    const auto prefixes = items<std::string>(message, "namePrefixes", 8, [](JSCValue* v) -> std::optional<std::string> {
        if (!v || !jsc_value_is_string(v)) return std::nullopt;
        GCharPtr t(jsc_value_to_string(v));
        if (!t || !*t.get() || std::strlen(t.get()) > 64) return std::nullopt;
        return std::string(t.get());
    });
    if (!advertised || !optional || !prefixes || (advertised->empty() && prefixes->empty()))
        return reply->send(errorJson("TypeError", "the page must name the services it needs (UUIDs) or the devices' names"));
    std::vector<std::string> services = *advertised;
    for (const auto& u : *optional) services.push_back(u);
    if (services.empty()) return reply->send(errorJson("TypeError", "the page must name the services it will use"));
    devices::DeviceFilter filter{*advertised, *prefixes};
    const auto failed = [reply](devices::Unavailable why) { reply->send(errorJson("NotFoundError", devices::unavailableMessage(why))); };
    withBus(s, [s, reply, services, filter, failed] {
        managedObjects(s, [s, reply, services, filter, failed](std::vector<Object> objects) {
            const Object* adapter = nullptr;
            for (const auto& o : objects) {
                if (o.iface == kAdapter) {
                    adapter = &o;
                    break;
                }
            }
            if (!adapter) return failed(devices::Unavailable::noAdapter);
            if (!boolProp(adapter->props.get(), "Powered")) return failed(devices::Unavailable::poweredOff);
            if (s->chooser) return reply->send(errorJson("InvalidStateError", "a device chooser is already open"));
            openChooser(s, reply, services, filter, adapter->path, objects);
        }, failed);
    }, failed);
}

const Picked* pickedFor(State* s, JSCValue* message, const ReplyPtr& reply, std::string* id) {
    *id = text(message, "id");
    const auto found = s->picked.find(*id);
    if (found == s->picked.end()) {
        reply->send(errorJson("NotFoundError", "no such device: ask for one first"));
        return nullptr;
    }
    return &found->second;
}

// The object path of the asked service's characteristic (or of the service, with no
// characteristic named) of a picked device, from BlueZ's tree.
void findGatt(State* s, const std::string& id, std::string service, std::string characteristic, const ReplyPtr& reply,
              std::function<void(const Object&)> found) {
    const auto p = s->picked.find(id);
    if (p == s->picked.end() || !p->second.connected) return reply->send(errorJson("NetworkError", "the device is not connected"));
    if (!devices::mayUseService(p->second.services, service))
        return reply->send(errorJson("SecurityError", "the page did not ask for that service"));
    const std::string device = p->second.path;
    managedObjects(s, [device, service, characteristic, reply, found = std::move(found)](std::vector<Object> objects) {
        std::string servicePath;
        for (const auto& o : objects) {
            if (o.iface == kService && g_str_has_prefix(o.path.c_str(), (device + "/").c_str()) &&
                devices::canonicalUuid(textProp(o.props.get(), "UUID")) == service) {
                servicePath = o.path;
                if (characteristic.empty()) return found(o);
            }
        }
        if (servicePath.empty()) return reply->send(errorJson("NotFoundError", "the device has no such service"));
        for (const auto& o : objects) {
            if (o.iface == kCharacteristic && g_str_has_prefix(o.path.c_str(), (servicePath + "/").c_str()) &&
                devices::canonicalUuid(textProp(o.props.get(), "UUID")) == characteristic)
                return found(o);
        }
        reply->send(errorJson("NotFoundError", "the service has no such characteristic"));
    }, [reply](devices::Unavailable why) { reply->send(errorJson("NetworkError", devices::unavailableMessage(why))); });
}

void connectDevice(State* s, const std::string& id, const ReplyPtr& reply) {
    const std::string path = s->picked[id].path;
    call(s, path, kDevice, "Connect", nullptr, nullptr, kConnectMs, [s, id, path, reply](GVariant*, const GError* error) {
        if (error) return reply->send(errorJson("NetworkError", "the device did not connect: " + dbusErrorText(error)));
        // The device's services are listed once BlueZ has resolved them.
        auto wait = std::make_shared<std::function<void(int)>>();
        *wait = [s, id, path, reply, wait](int left) {
            call(s, path, kProperties, "Get", g_variant_new("(ss)", kDevice, "ServicesResolved"), "(v)", kCallMs,
                 [s, id, reply, wait, left](GVariant* value, const GError*) {
                     gboolean resolved = FALSE;
                     if (value) {
                         GVariantPtr inner(g_variant_get_child_value(value, 0));
                         GVariantPtr b(g_variant_get_variant(inner.get()));
                         if (g_variant_is_of_type(b.get(), G_VARIANT_TYPE_BOOLEAN)) resolved = g_variant_get_boolean(b.get());
                     }
                     auto p = s->picked.find(id);
                     if (p == s->picked.end()) return reply->send(errorJson("NetworkError", "the device is gone"));
                     if (resolved) {
                         p->second.connected = true;
                         return reply->send("{\"connected\":true}");
                     }
                     if (left <= 0) return reply->send(errorJson("NetworkError", "the device listed no services in time"));
                     struct Again {
                         std::shared_ptr<std::function<void(int)>> wait;
                         int left;
                         GObjectPtr<GCancellable> cancellable;
                     };
                     g_timeout_add_full(G_PRIORITY_DEFAULT, kResolveStepMs, +[](gpointer data) -> gboolean {
                         std::unique_ptr<Again> again(static_cast<Again*>(data));
                         if (!g_cancellable_is_cancelled(again->cancellable.get())) (*again->wait)(again->left - 1);
                         return G_SOURCE_REMOVE;
                     }, new Again{wait, left, s->cancellable}, nullptr);
                 });
        };
        (*wait)(kResolveSteps);
    });
}

gboolean onMessage(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* raw, gpointer data) {
    auto* s = static_cast<State*>(data);
    auto reply = std::make_shared<Reply>(raw, jsc_value_get_context(message));
    if (!s->interactive) {
        reply->send(errorJson("NotFoundError", devices::unavailableMessage(devices::Unavailable::unattended)));
        return TRUE;
    }
    const std::string op = text(message, "op");
    if (op == "request") {
        request(s, message, reply);
        return TRUE;
    }
    std::string id;
    const Picked* p = pickedFor(s, message, reply, &id);
    if (!p) return TRUE;
    if (op == "connect") {
        if (p->connected) reply->send("{\"connected\":true}");
        else connectDevice(s, id, reply);
        return TRUE;
    }
    if (op == "disconnect") {
        const std::string path = p->path;
        s->picked[id].connected = false;
        call(s, path, kDevice, "Disconnect", nullptr, nullptr, kCallMs, [reply](GVariant*, const GError*) { reply->send("{\"connected\":false}"); });
        return TRUE;
    }
    const auto service = devices::canonicalUuid(text(message, "service"));
    if (!service) {
        reply->send(errorJson("TypeError", "the service must be a UUID"));
        return TRUE;
    }
    if (op == "service") {
        findGatt(s, id, *service, "", reply, [reply](const Object&) { reply->send("{\"found\":true}"); });
        return TRUE;
    }
    const auto characteristic = devices::canonicalUuid(text(message, "characteristic"));
    if (!characteristic) {
        reply->send(errorJson("TypeError", "the characteristic must be a UUID"));
        return TRUE;
    }
    if (op == "characteristic") {
        findGatt(s, id, *service, *characteristic, reply, [reply](const Object& o) {
            std::string flags = "[";
            GVariantIter* iter = nullptr;
            if (g_variant_lookup(o.props.get(), "Flags", "as", &iter)) {
                const gchar* f = nullptr;
                bool first = true;
                while (g_variant_iter_next(iter, "&s", &f)) {
                    flags += (first ? "" : ",") + json(f);
                    first = false;
                }
                g_variant_iter_free(iter);
            }
            reply->send("{\"properties\":" + flags + "]}");
        });
        return TRUE;
    }
    if (op == "read") {
        findGatt(s, id, *service, *characteristic, reply, [s, reply](const Object& o) {
            call(s, o.path, kCharacteristic, "ReadValue", g_variant_new("(a{sv})", nullptr), "(ay)", kCallMs,
                 [reply](GVariant* value, const GError* error) {
                     if (!value) return reply->send(errorJson("NetworkError", "the read failed: " + dbusErrorText(error)));
                     GVariantPtr bytes(g_variant_get_child_value(value, 0));
                     reply->send("{\"value\":" + bytesJson(bytes.get()) + "}");
                 });
        });
        return TRUE;
    }
    if (op == "write") {
        const auto bytes = items<guint8>(message, "value", 512, byteItem);
        if (!bytes) {
            reply->send(errorJson("TypeError", "the value must be at most 512 bytes"));
            return TRUE;
        }
        const bool withResponse = flag(message, "withResponse");
        findGatt(s, id, *service, *characteristic, reply, [s, reply, bytes = *bytes, withResponse](const Object& o) {
            GVariantBuilder options;
            g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
            g_variant_builder_add(&options, "{sv}", "type", g_variant_new_string(withResponse ? "request" : "command"));
            GVariant* value = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, bytes.data(), bytes.size(), 1);
            call(s, o.path, kCharacteristic, "WriteValue", g_variant_new("(@aya{sv})", value, &options), nullptr, kCallMs,
                 [reply](GVariant*, const GError* error) {
                     reply->send(error ? errorJson("NetworkError", "the write failed: " + dbusErrorText(error)) : "{\"written\":true}");
                 });
        });
        return TRUE;
    }
    if (op == "notify") {
        const bool on = flag(message, "on");
        const std::string event = "\"id\":" + json(id) + ",\"service\":" + json(*service) + ",\"characteristic\":" + json(*characteristic);
        findGatt(s, id, *service, *characteristic, reply, [s, reply, on, event](const Object& o) {
            const std::string path = o.path;
            call(s, path, kCharacteristic, on ? "StartNotify" : "StopNotify", nullptr, nullptr, kCallMs,
                 [s, reply, on, event, path](GVariant*, const GError* error) {
                     if (error && on) return reply->send(errorJson("NetworkError", "notifications did not start: " + dbusErrorText(error)));
                     if (on) s->notifying[path] = event;
                     else s->notifying.erase(path);
                     reply->send(std::string("{\"notifying\":") + (on ? "true" : "false") + "}");
                 });
        });
        return TRUE;
    }
    reply->send(errorJson("TypeError", "no such Bluetooth call"));
    return TRUE;
}

// A page that goes leaves nothing connected behind.
void releaseAll(State* s) {
    if (s->chooser) s->chooser->finish(std::nullopt);
    for (const auto& [id, p] : s->picked) {
        if (p.connected && s->bus) {
            g_dbus_connection_call(s->bus.get(), kBluez, p.path.c_str(), kDevice, "Disconnect", nullptr, nullptr,
                                   G_DBUS_CALL_FLAGS_NONE, kCallMs, nullptr, nullptr, nullptr);
        }
    }
    s->picked.clear();
    s->notifying.clear();
    while (s->waiting.pop()) {
    }
}

void onLoad(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    if (event == WEBKIT_LOAD_COMMITTED) releaseAll(static_cast<State*>(data));
}

}  // namespace

BluetoothBridge::BluetoothBridge(WebKitWebView* view, bool interactive)
    : state_(std::make_unique<State>(view, interactive)) {
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
    const std::string name(contract::kBluetoothHandler);
    g_signal_connect(content, ("script-message-with-reply-received::" + name).c_str(), G_CALLBACK(onMessage), state_.get());
    webkit_user_content_manager_register_script_message_handler_with_reply(content, name.c_str(), nullptr);
    g_signal_connect(view, "load-changed", G_CALLBACK(onLoad), state_.get());
}

BluetoothBridge::~BluetoothBridge() {
    releaseAll(state_.get());
    g_cancellable_cancel(state_->cancellable.get());
    if (state_->bus) {
        for (guint id : state_->subscriptions) {
            if (id) g_dbus_connection_signal_unsubscribe(state_->bus.get(), id);
        }
    }
    g_signal_handlers_disconnect_by_data(state_->view, state_.get());
    g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(state_->view), state_.get());
}

}  // namespace qprism::gtk
