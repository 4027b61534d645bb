#include "platform/gtk/gtk_bluetooth.h"

#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gio/gio.h>
#include <gtk/gtk.h>

#include "devices/bluetooth_rules.h"
#include "devices/device_contract.h"
#include "platform/gtk/gobject_ptr.h"

namespace qprism::gtk {

namespace {

constexpr const char* kBluez = "org.bluez";
constexpr const char* kObjectManager = "org.freedesktop.DBus.ObjectManager";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";
constexpr const char* kAdapter = "org.bluez.Adapter1";
constexpr const char* kDevice = "org.bluez.Device1";
constexpr const char* kService = "org.bluez.GattService1";
constexpr const char* kCharacteristic = "org.bluez.GattCharacteristic1";
// Every call has a bound: a BlueZ that does not answer ends in a message, never a wait.
constexpr int kCallMs = 5000;
constexpr int kConnectMs = 20000;
// Waits for a connected device's services to be listed, in steps of kResolveStepMs.
constexpr int kResolveSteps = 50;
constexpr guint kResolveStepMs = 200;
constexpr std::size_t kWaitingValues = 64;

// --- JSON for the page -----------------------------------------------------------------------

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

// One answer owed to the page.
struct Reply {
    WebKitScriptMessageReply* reply;
    GObjectPtr<JSCContext> context;
    bool sent = false;
    Reply(WebKitScriptMessageReply* r, JSCContext* c)
        : reply(webkit_script_message_reply_ref(r)), context(GObjectPtr<JSCContext>::retain(c)) {}
    ~Reply() {
        if (!sent) send(errorJson("AbortError", "the page went away"));
        webkit_script_message_reply_unref(reply);
    }
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;
    void send(const std::string& answer) {
        if (sent) return;
        sent = true;
        GObjectPtr<JSCValue> value =
            GObjectPtr<JSCValue>::adopt(jsc_value_new_from_json(context.get(), answer.c_str()));
        webkit_script_message_reply_return_value(reply, value.get());
    }
};
using ReplyPtr = std::shared_ptr<Reply>;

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

}  // namespace

// --- The bridge's state ---------------------------------------------------------------------------

struct Picked {
    std::string path;
    std::string name;
    std::vector<std::string> services;  // the ones the page asked for
    bool connected = false;
};

struct Chooser;

struct BluetoothBridge::State {
    State(WebKitWebView* v, bool i) : view(v), interactive(i) {}
    WebKitWebView* view;
    bool interactive;
    GObjectPtr<GCancellable> cancellable = GObjectPtr<GCancellable>::adopt(g_cancellable_new());
    GObjectPtr<GDBusConnection> bus;
    guint subscriptions[3] = {0, 0, 0};
    std::map<std::string, Picked> picked;  // by the id the page knows
    int nextId = 1;
    std::map<std::string, std::string> notifying;  // characteristic path → event prefix (id, service, characteristic)
    devices::NotificationQueue waiting{kWaitingValues};
    bool delivering = false;
    Chooser* chooser = nullptr;

    void deliver();
    void tell(std::string event);
};

namespace {

using State = BluetoothBridge::State;

struct Call {
    std::function<void(GVariant*, const GError*)> done;
    GObjectPtr<GCancellable> cancellable;
};

// One BlueZ method call; `done` is not called once the bridge is gone.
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

// An object of BlueZ's tree and the properties of one of its interfaces.
struct Object {
    std::string path;
    std::string iface;
    GVariantPtr props;
};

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

std::string textProp(GVariant* props, const char* key) {
    const gchar* s = nullptr;
    return props && g_variant_lookup(props, key, "&s", &s) ? std::string(s) : std::string();
}

bool boolProp(GVariant* props, const char* key) {
    gboolean b = FALSE;
    return props && g_variant_lookup(props, key, "b", &b) && b;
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

devices::SeenDevice seenDevice(const std::string& path, GVariant* props) {
    devices::SeenDevice d{path, textProp(props, "Name"), std::nullopt, uuidsProp(props)};
    if (d.name.empty()) d.name = textProp(props, "Alias");
    gint16 rssi = 0;
    if (g_variant_lookup(props, "RSSI", "n", &rssi)) d.rssi = rssi;
    return d;
}

// A device's advertised manufacturer data as the page reads it, {"company id":[bytes],…}, or
// nothing where it has none (a timer may carry its own address there). Bounded, as it is the
// device's to fill.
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

// GetManagedObjects, with its failures told as the page should hear them.
void managedObjects(State* s, std::function<void(std::vector<Object>)> done, std::function<void(devices::Unavailable)> failed) {
    call(s, "/", kObjectManager, "GetManagedObjects", nullptr, "(a{oa{sa{sv}}})", kCallMs,
         [done = std::move(done), failed = std::move(failed)](GVariant* value, const GError* error) {
             if (!value) return failed(unavailableFor(error));
             done(objectsOf(value));
         });
}

}  // namespace

// --- The chooser --------------------------------------------------------------------------------

struct Chooser {
    Chooser(State* s, ReplyPtr r, std::vector<std::string> u, devices::DeviceFilter f, std::string a)
        : state(s), reply(std::move(r)), services(std::move(u)), filter(std::move(f)), adapter(std::move(a)) {}
    State* state;
    ReplyPtr reply;
    std::vector<std::string> services;  // every service the page may use
    devices::DeviceFilter filter;
    std::string adapter;
    std::map<std::string, devices::SeenDevice> seen;
    std::map<std::string, std::string> manufacturer;  // path → manufacturerJson, for the pick only
    std::vector<std::string> rows;  // the paths listed, in order
    GtkWindow* window = nullptr;
    GtkListBox* list = nullptr;
    GtkLabel* status = nullptr;
    GtkWidget* connect = nullptr;
    bool searching = false;

    void redraw();
    void finish(std::optional<std::string> path);
};

namespace {

void onRowActivated(GtkListBox*, GtkListBoxRow* row, gpointer data) {
    auto* c = static_cast<Chooser*>(data);
    const int i = gtk_list_box_row_get_index(row);
    if (i >= 0 && static_cast<std::size_t>(i) < c->rows.size()) c->finish(c->rows[static_cast<std::size_t>(i)]);
}

void onSelected(GtkListBox*, GtkListBoxRow* row, gpointer data) {
    gtk_widget_set_sensitive(static_cast<Chooser*>(data)->connect, row != nullptr);
}

}  // namespace

void Chooser::redraw() {
    const auto* chosen = gtk_list_box_get_selected_row(list);
    const std::string had = chosen && gtk_list_box_row_get_index(const_cast<GtkListBoxRow*>(chosen)) >= 0
                                ? rows[static_cast<std::size_t>(gtk_list_box_row_get_index(const_cast<GtkListBoxRow*>(chosen)))]
                                : std::string();
    std::vector<devices::SeenDevice> all;
    for (const auto& [path, d] : seen) all.push_back(d);
    const auto shown = devices::chooserRows(all, filter);
    g_signal_handlers_block_by_func(list, reinterpret_cast<gpointer>(onSelected), this);
    while (GtkListBoxRow* row = gtk_list_box_get_row_at_index(list, 0)) gtk_list_box_remove(list, GTK_WIDGET(row));
    rows.clear();
    for (const auto& d : shown) {
        GtkWidget* label = gtk_label_new(devices::chooserLabel(d).c_str());
        gtk_label_set_xalign(GTK_LABEL(label), 0);
        gtk_widget_set_margin_start(label, 8);
        gtk_widget_set_margin_end(label, 8);
        gtk_widget_set_margin_top(label, 6);
        gtk_widget_set_margin_bottom(label, 6);
        gtk_list_box_append(list, label);
        rows.push_back(d.path);
        if (d.path == had) gtk_list_box_select_row(list, gtk_list_box_get_row_at_index(list, static_cast<int>(rows.size() - 1)));
    }
    g_signal_handlers_unblock_by_func(list, reinterpret_cast<gpointer>(onSelected), this);
    gtk_widget_set_sensitive(connect, gtk_list_box_get_selected_row(list) != nullptr);
    std::string line = searching ? "Searching…" : "Not searching.";
    if (rows.empty()) line += " No device offering what the page asks for yet.";
    gtk_label_set_text(status, line.c_str());
}

void Chooser::finish(std::optional<std::string> path) {
    State* s = state;
    s->chooser = nullptr;
    if (searching) call(s, adapter, kAdapter, "StopDiscovery", nullptr, nullptr, kCallMs, [](GVariant*, const GError*) {});
    if (path) {
        const std::string id = "device-" + std::to_string(s->nextId++);
        const auto& d = seen[*path];
        s->picked[id] = Picked{*path, d.name, services, false};
        const auto data = manufacturer.find(*path);
        reply->send("{\"id\":" + json(id) + ",\"name\":" + json(d.name) +
                    (data != manufacturer.end() ? ",\"manufacturerData\":" + data->second : std::string()) + "}");
    } else {
        reply->send(errorJson("NotFoundError", "no device was chosen"));
    }
    GtkWindow* w = window;
    g_signal_handlers_disconnect_by_data(w, this);
    g_signal_handlers_disconnect_by_data(list, this);
    delete this;
    gtk_window_destroy(w);
}

namespace {

void openChooser(State* s, ReplyPtr reply, std::vector<std::string> services, devices::DeviceFilter filter,
                 std::string adapter, const std::vector<Object>& objects) {
    auto* c = new Chooser(s, std::move(reply), std::move(services), std::move(filter), std::move(adapter));
    for (const auto& o : objects) {
        if (o.iface != kDevice) continue;
        c->seen[o.path] = seenDevice(o.path, o.props.get());
        if (auto m = manufacturerJson(o.props.get())) c->manufacturer[o.path] = *m;
    }
    GtkRoot* root = gtk_widget_get_root(GTK_WIDGET(s->view));
    c->window = GTK_WINDOW(gtk_window_new());
    gtk_window_set_title(c->window, "Choose a device");
    if (root && GTK_IS_WINDOW(root)) gtk_window_set_transient_for(c->window, GTK_WINDOW(root));
    gtk_window_set_modal(c->window, TRUE);
    gtk_window_set_default_size(c->window, 440, 320);
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
    gtk_widget_set_margin_start(box, 12);
    gtk_widget_set_margin_end(box, 12);
    gtk_widget_set_margin_top(box, 12);
    gtk_widget_set_margin_bottom(box, 12);
    GtkWidget* head = gtk_label_new("The trainer asks to connect to a Bluetooth device. Pick one, or cancel.");
    gtk_label_set_wrap(GTK_LABEL(head), TRUE);
    gtk_label_set_xalign(GTK_LABEL(head), 0);
    c->status = GTK_LABEL(gtk_label_new(""));
    gtk_label_set_xalign(c->status, 0);
    c->list = GTK_LIST_BOX(gtk_list_box_new());
    gtk_list_box_set_selection_mode(c->list, GTK_SELECTION_SINGLE);
    GtkWidget* scroll = gtk_scrolled_window_new();
    gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(scroll), GTK_WIDGET(c->list));
    gtk_widget_set_vexpand(scroll, TRUE);
    GtkWidget* buttons = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
    gtk_widget_set_halign(buttons, GTK_ALIGN_END);
    GtkWidget* cancel = gtk_button_new_with_mnemonic("_Cancel");
    c->connect = gtk_button_new_with_mnemonic("C_onnect");
    gtk_box_append(GTK_BOX(buttons), cancel);
    gtk_box_append(GTK_BOX(buttons), c->connect);
    gtk_box_append(GTK_BOX(box), head);
    gtk_box_append(GTK_BOX(box), GTK_WIDGET(c->status));
    gtk_box_append(GTK_BOX(box), scroll);
    gtk_box_append(GTK_BOX(box), buttons);
    gtk_window_set_child(c->window, box);
    // Escape cancels, as in the desktop's own dialogs.
    GtkEventController* keys = gtk_shortcut_controller_new();
    gtk_shortcut_controller_add_shortcut(GTK_SHORTCUT_CONTROLLER(keys),
                                         gtk_shortcut_new(gtk_keyval_trigger_new(GDK_KEY_Escape, GdkModifierType(0)),
                                                          gtk_named_action_new("window.close")));
    gtk_widget_add_controller(GTK_WIDGET(c->window), keys);
    g_signal_connect(c->list, "row-activated", G_CALLBACK(onRowActivated), c);
    g_signal_connect(c->list, "row-selected", G_CALLBACK(onSelected), c);
    g_signal_connect(cancel, "clicked", G_CALLBACK(+[](GtkButton*, gpointer data) {
                         static_cast<Chooser*>(data)->finish(std::nullopt);
                     }), c);
    g_signal_connect(c->connect, "clicked", G_CALLBACK(+[](GtkButton*, gpointer data) {
                         auto* ch = static_cast<Chooser*>(data);
                         GtkListBoxRow* row = gtk_list_box_get_selected_row(ch->list);
                         const int i = row ? gtk_list_box_row_get_index(row) : -1;
                         if (i >= 0) ch->finish(ch->rows[static_cast<std::size_t>(i)]);
                     }), c);
    g_signal_connect(c->window, "close-request", G_CALLBACK(+[](GtkWindow*, gpointer data) -> gboolean {
                         static_cast<Chooser*>(data)->finish(std::nullopt);
                         return TRUE;
                     }), c);
    s->chooser = c;
    c->searching = true;
    c->redraw();
    gtk_window_present(c->window);
    gtk_widget_grab_focus(GTK_WIDGET(c->list));

    // Bluetooth LE devices; only those that advertise the services, unless some are looked for by name.
    GVariantBuilder discovery;
    g_variant_builder_init(&discovery, G_VARIANT_TYPE("a{sv}"));
    if (c->filter.namePrefixes.empty()) {
        GVariantBuilder uuids;
        g_variant_builder_init(&uuids, G_VARIANT_TYPE("as"));
        for (const auto& u : c->filter.advertised) g_variant_builder_add(&uuids, "s", u.c_str());
        g_variant_builder_add(&discovery, "{sv}", "UUIDs", g_variant_builder_end(&uuids));
    }
    g_variant_builder_add(&discovery, "{sv}", "Transport", g_variant_new_string("le"));
    const std::string path = c->adapter;
    call(s, path, kAdapter, "SetDiscoveryFilter", g_variant_new("(a{sv})", &discovery), nullptr, kCallMs,
         [s, path](GVariant*, const GError*) {
             call(s, path, kAdapter, "StartDiscovery", nullptr, nullptr, kCallMs, [s](GVariant*, const GError* error) {
                 if (!error || !s->chooser) return;
                 s->chooser->searching = false;
                 s->chooser->redraw();
             });
         });
}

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
                if (g_variant_lookup_value(changed, "UUIDs", nullptr)) found->second.uuids = again.uuids;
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

// Values go to the page one at a time: the next only once the page has taken the last, so a
// device that floods is bounded by the queue and the page's own pace.
void State::deliver() {
    if (delivering) return;
    auto next = waiting.pop();
    if (!next) return;
    delivering = true;
    tell(std::move(*next));
}

void State::tell(std::string event) {
    const std::string script = "globalThis." + std::string(devices::kBluetoothEvents) + "?.(" + event + ")";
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

namespace {

// The bus and the signals, once; `then` runs with the bus or is told why there is none.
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
    const std::string name(devices::kBluetoothHandler);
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
