#pragma once

// What the Bluetooth bridge's parts share: the devices the page was given, the answers owed to it,
// and the events told to it unasked. The chooser (bluetooth_chooser), BlueZ's side (bluez) and the
// page's calls (gtk_bluetooth) each work on this one state.

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gio/gio.h>
#include <webkit/webkit.h>

#include "devices/bluetooth_rules.h"
#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/gtk_bluetooth.h"

namespace qprism::gtk {

namespace bluetooth {

struct Chooser;

// At most this many notification values wait for a busy page.
inline constexpr std::size_t kWaitingValues = 64;

// JSON for the page: a string, the bytes of an `ay`, and an error the page throws as `name`.
std::string json(std::string_view s);
std::string bytesJson(GVariant* ay);
std::string errorJson(std::string_view name, std::string_view message);

// A device the user picked for the page, under the id the page knows it by.
struct Picked {
    std::string path;
    std::string name;
    std::vector<std::string> services;  // the ones the page asked for
    bool connected = false;
};

// One answer owed to the page; one never sent is sent as an error when the last holder lets go.
struct Reply {
    WebKitScriptMessageReply* reply;
    GObjectPtr<JSCContext> context;
    bool sent = false;
    Reply(WebKitScriptMessageReply* r, JSCContext* c);
    ~Reply();
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;
    void send(const std::string& answer);
};
using ReplyPtr = std::shared_ptr<Reply>;

}  // namespace bluetooth

struct BluetoothBridge::State {
    State(WebKitWebView* v, bool i) : view(v), interactive(i) {}
    WebKitWebView* view;
    bool interactive;
    GObjectPtr<GCancellable> cancellable = GObjectPtr<GCancellable>::adopt(g_cancellable_new());
    GObjectPtr<GDBusConnection> bus;
    guint subscriptions[3] = {0, 0, 0};
    std::map<std::string, bluetooth::Picked> picked;  // by the id the page knows
    int nextId = 1;
    std::map<std::string, std::string> notifying;  // characteristic path → event prefix (id, service, characteristic)
    devices::NotificationQueue waiting{bluetooth::kWaitingValues};
    bool delivering = false;
    bluetooth::Chooser* chooser = nullptr;

    void deliver();
    void tell(std::string event);
};

}  // namespace qprism::gtk
