#include "platform/gtk/bluez.h"

#include <memory>
#include <optional>
#include <string_view>

#include "platform/gtk/bluetooth_chooser.h"

namespace qprism::gtk::bluetooth {

devices::Unavailable unavailableFor(const GError* error) {
    if (g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_ACCESS_DENIED) ||
        g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_AUTH_FAILED))
        return devices::Unavailable::noPermission;
    // A reply of another shape than BlueZ's is refused by the bus library before it is read.
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_INVALID_ARGUMENT) ||
        g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS))
        return devices::Unavailable::badReply;
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT) || g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NO_REPLY) ||
        g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_TIMEOUT))
        return devices::Unavailable::noAnswer;
    return devices::Unavailable::noBluez;
}

std::string dbusErrorText(const GError* error) {
    if (!error) return "no answer";
    GErrorPtr copy(g_error_copy(error));
    g_dbus_error_strip_remote_error(copy.get());
    return copy->message;
}

namespace {

struct Call {
    std::function<void(GVariant*, const GError*)> done;
    GObjectPtr<GCancellable> cancellable;
};

}  // namespace

void call(State* s, const std::string& path, const char* iface, const char* method, GVariant* params,
          const char* replyType, int timeoutMs, std::function<void(GVariant*, const GError*)> done) {
    g_dbus_connection_call(
        s->bus.get(), kBluez, path.c_str(), iface, method, params, replyType ? G_VARIANT_TYPE(replyType) : nullptr,
        G_DBUS_CALL_FLAGS_NONE, timeoutMs, s->cancellable.get(),
        +[](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Call> pending(static_cast<Call*>(data));
            GErrorPtr error;
            GVariantPtr value(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, out(error)));
            if (g_cancellable_is_cancelled(pending->cancellable.get())) return;
            pending->done(value.get(), error.get());
        },
        new Call{std::move(done), s->cancellable});
}

namespace {

std::vector<Object> objectsOf(GVariant* managed) {
    std::vector<Object> out;
    GVariantPtr tree(g_variant_get_child_value(managed, 0));
    GVariantIter objects;
    g_variant_iter_init(&objects, tree.get());
    const gchar* path = nullptr;
    GVariant* ifaces = nullptr;
    while (g_variant_iter_next(&objects, "{&o@a{sa{sv}}}", &path, &ifaces)) {
        GVariantPtr owned(ifaces);
        GVariantIter each;
        g_variant_iter_init(&each, ifaces);
        const gchar* name = nullptr;
        GVariant* props = nullptr;
        while (g_variant_iter_next(&each, "{&s@a{sv}}", &name, &props)) out.push_back({path, name, GVariantPtr(props)});
    }
    return out;
}

std::vector<std::string> uuidsProp(GVariant* props) {
    std::vector<std::string> out;
    GVariantIter* iter = nullptr;
    if (!props || !g_variant_lookup(props, "UUIDs", "as", &iter)) return out;
    const gchar* u = nullptr;
    while (g_variant_iter_next(iter, "&s", &u)) {
        if (auto c = devices::canonicalUuid(u)) out.push_back(*c);
    }
    g_variant_iter_free(iter);
    return out;
}

}  // namespace

std::string textProp(GVariant* props, const char* key) {
    const gchar* s = nullptr;
    return props && g_variant_lookup(props, key, "&s", &s) ? std::string(s) : std::string();
}

bool boolProp(GVariant* props, const char* key) {
    gboolean b = FALSE;
    return props && g_variant_lookup(props, key, "b", &b) && b;
}

devices::SeenDevice seenDevice(const std::string& path, GVariant* props) {
    devices::SeenDevice d{path, textProp(props, "Name"), std::nullopt, uuidsProp(props)};
    if (d.name.empty()) d.name = textProp(props, "Alias");
    gint16 rssi = 0;
    if (g_variant_lookup(props, "RSSI", "n", &rssi)) d.rssi = rssi;
    return d;
}

std::optional<std::string> manufacturerJson(GVariant* props) {
    GVariantPtr all(props ? g_variant_lookup_value(props, "ManufacturerData", G_VARIANT_TYPE("a{qv}")) : nullptr);
    if (!all) return std::nullopt;
    std::string out = "{";
    GVariantIter iter;
    g_variant_iter_init(&iter, all.get());
    guint16 company = 0;
    GVariant* value = nullptr;
    int n = 0;
    while (n < 8 && g_variant_iter_next(&iter, "{qv}", &company, &value)) {
        GVariantPtr owned(value);
        if (!g_variant_is_of_type(value, G_VARIANT_TYPE_BYTESTRING) || g_variant_n_children(value) > 64) continue;
        out += (n++ ? ",\"" : "\"") + std::to_string(company) + "\":" + bytesJson(value);
    }
    return out + "}";
}

void managedObjects(State* s, std::function<void(std::vector<Object>)> done, std::function<void(devices::Unavailable)> failed) {
    call(s, "/", kObjectManager, "GetManagedObjects", nullptr, "(a{oa{sa{sv}}})", kCallMs,
         [done = std::move(done), failed = std::move(failed)](GVariant* value, const GError* error) {
             if (!value) return failed(unavailableFor(error));
             done(objectsOf(value));
         });
}

namespace {

// What BlueZ says unasked: devices found or changed while the chooser is open, a picked device
// that disconnects or goes, notifications, and BlueZ itself going away.
void onBluezSignal(GDBusConnection*, const gchar*, const gchar* path, const gchar* iface, const gchar* member,
                   GVariant* params, gpointer data) {
    auto* s = static_cast<State*>(data);
    const std::string signal = member;
    if (std::string_view(iface) == kObjectManager && signal == "InterfacesAdded") {
        const gchar* object = nullptr;
        GVariant* ifaces = nullptr;
        g_variant_get(params, "(&o@a{sa{sv}})", &object, &ifaces);
        GVariantPtr owned(ifaces);
        GVariantPtr props(g_variant_lookup_value(ifaces, kDevice, G_VARIANT_TYPE("a{sv}")));
        if (props && s->chooser) {
            s->chooser->seen[object] = seenDevice(object, props.get());
            if (auto m = manufacturerJson(props.get())) s->chooser->manufacturer[object] = *m;
            s->chooser->redraw();
        }
        return;
    }
    if (std::string_view(iface) == kObjectManager && signal == "InterfacesRemoved") {
        const gchar* object = nullptr;
        g_variant_get_child(params, 0, "&o", &object);
        if (s->chooser && s->chooser->seen.erase(object)) s->chooser->redraw();
        for (auto it = s->picked.begin(); it != s->picked.end();) {
            if (it->second.path == object || g_str_has_prefix(it->second.path.c_str(), (std::string(object) + "/").c_str())) {
                if (it->second.connected) s->tell("{\"type\":\"disconnected\",\"id\":" + json(it->first) + ",\"why\":\"the device is gone\"}");
                it = s->picked.erase(it);
            } else {
                ++it;
            }
        }
        return;
    }
    if (std::string_view(iface) != kProperties || signal != "PropertiesChanged") return;
    const gchar* changedIface = nullptr;
    GVariant* changed = nullptr;
    g_variant_get(params, "(&s@a{sv}@as)", &changedIface, &changed, nullptr);
    GVariantPtr owned(changed);
    if (std::string_view(changedIface) == kDevice) {
        if (s->chooser) {
            auto found = s->chooser->seen.find(path);
            if (found != s->chooser->seen.end()) {
                const auto again = seenDevice(path, changed);
                if (!again.name.empty()) found->second.name = again.name;
                if (again.rssi) found->second.rssi = again.rssi;
                if (GVariantPtr uuids{g_variant_lookup_value(changed, "UUIDs", nullptr)}) found->second.uuids = again.uuids;
                if (auto m = manufacturerJson(changed)) s->chooser->manufacturer[path] = *m;
                s->chooser->redraw();
            }
        }
        gboolean connected = TRUE;
        if (g_variant_lookup(changed, "Connected", "b", &connected) && !connected) {
            for (auto& [id, p] : s->picked) {
                if (p.path != path || !p.connected) continue;
                p.connected = false;
                for (auto it = s->notifying.begin(); it != s->notifying.end();)
                    it = g_str_has_prefix(it->first.c_str(), (p.path + "/").c_str()) ? s->notifying.erase(it) : std::next(it);
                s->tell("{\"type\":\"disconnected\",\"id\":" + json(id) + ",\"why\":\"the device disconnected\"}");
            }
        }
        return;
    }
    if (std::string_view(changedIface) == kCharacteristic) {
        auto found = s->notifying.find(path);
        GVariantPtr value(g_variant_lookup_value(changed, "Value", G_VARIANT_TYPE("ay")));
        if (found == s->notifying.end() || !value) return;
        s->waiting.push("{\"type\":\"value\"," + found->second + ",\"value\":" + bytesJson(value.get()) + "}");
        s->deliver();
    }
}

void onBluezOwner(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* params, gpointer data) {
    auto* s = static_cast<State*>(data);
    const gchar* newOwner = nullptr;
    g_variant_get(params, "(&s&s&s)", nullptr, nullptr, &newOwner);
    if (newOwner && *newOwner) return;
    if (s->chooser) s->chooser->finish(std::nullopt);
    for (const auto& [id, p] : s->picked) {
        if (p.connected) s->tell("{\"type\":\"disconnected\",\"id\":" + json(id) + ",\"why\":\"the Bluetooth service went away\"}");
    }
    s->picked.clear();
    s->notifying.clear();
}

}  // namespace

void withBus(State* s, std::function<void()> then, std::function<void(devices::Unavailable)> failed) {
    if (s->bus) return then();
    struct Asked {
        State* state;
        std::function<void()> then;
        std::function<void(devices::Unavailable)> failed;
        GObjectPtr<GCancellable> cancellable;
    };
    g_bus_get(G_BUS_TYPE_SYSTEM, s->cancellable.get(),
              +[](GObject*, GAsyncResult* result, gpointer data) {
                  std::unique_ptr<Asked> asked(static_cast<Asked*>(data));
                  GErrorPtr error;
                  GObjectPtr<GDBusConnection> bus = GObjectPtr<GDBusConnection>::adopt(g_bus_get_finish(result, out(error)));
                  if (g_cancellable_is_cancelled(asked->cancellable.get())) return;
                  if (!bus) return asked->failed(devices::Unavailable::noBus);
                  State* st = asked->state;
                  if (!st->bus) {
                      st->bus = bus;
                      st->subscriptions[0] = g_dbus_connection_signal_subscribe(
                          bus.get(), kBluez, kObjectManager, nullptr, nullptr, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                          onBluezSignal, st, nullptr);
                      st->subscriptions[1] = g_dbus_connection_signal_subscribe(
                          bus.get(), kBluez, kProperties, "PropertiesChanged", nullptr, nullptr,
                          G_DBUS_SIGNAL_FLAGS_NONE, onBluezSignal, st, nullptr);
                      st->subscriptions[2] = g_dbus_connection_signal_subscribe(
                          bus.get(), "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged",
                          "/org/freedesktop/DBus", kBluez, G_DBUS_SIGNAL_FLAGS_NONE, onBluezOwner, st, nullptr);
                  }
                  asked->then();
              },
              new Asked{s, std::move(then), std::move(failed), s->cancellable});
}

}  // namespace qprism::gtk::bluetooth
