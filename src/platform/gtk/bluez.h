#pragma once

// BlueZ on the system bus, as the Bluetooth bridge speaks to it: bounded method calls, the object
// tree read into devices and GATT objects, and the bus with the signals that keep the chooser and
// the page's devices current.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gio/gio.h>

#include "devices/bluetooth_rules.h"
#include "platform/gtk/bluetooth_state.h"
#include "platform/gtk/gobject_ptr.h"

namespace qprism::gtk::bluetooth {

using State = BluetoothBridge::State;

inline constexpr const char* kBluez = "org.bluez";
inline constexpr const char* kObjectManager = "org.freedesktop.DBus.ObjectManager";
inline constexpr const char* kProperties = "org.freedesktop.DBus.Properties";
inline constexpr const char* kAdapter = "org.bluez.Adapter1";
inline constexpr const char* kDevice = "org.bluez.Device1";
inline constexpr const char* kService = "org.bluez.GattService1";
inline constexpr const char* kCharacteristic = "org.bluez.GattCharacteristic1";
// Every call has a bound: a BlueZ that does not answer ends in a message, never a wait.
inline constexpr int kCallMs = 5000;
inline constexpr int kConnectMs = 20000;

// Why a failed call leaves Bluetooth out of reach, and its text with the remote prefix taken off.
devices::Unavailable unavailableFor(const GError* error);
std::string dbusErrorText(const GError* error);

// One BlueZ method call; `done` is not called once the bridge is gone.
void call(State* s, const std::string& path, const char* iface, const char* method, GVariant* params,
          const char* replyType, int timeoutMs, std::function<void(GVariant*, const GError*)> done);

// An object of BlueZ's tree and the properties of one of its interfaces.
struct Object {
    std::string path;
    std::string iface;
    GVariantPtr props;
};

std::string textProp(GVariant* props, const char* key);
bool boolProp(GVariant* props, const char* key);
devices::SeenDevice seenDevice(const std::string& path, GVariant* props);
// A device's advertised manufacturer data as the page reads it, {"company id":[bytes],…}, or
// nothing where it has none (a timer may carry its own address there). Bounded, as it is the
// device's to fill.
std::optional<std::string> manufacturerJson(GVariant* props);

// GetManagedObjects, with its failures told as the page should hear them.
void managedObjects(State* s, std::function<void(std::vector<Object>)> done,
                    std::function<void(devices::Unavailable)> failed);

// The bus and the signals, once; `then` runs with the bus or is told why there is none.
void withBus(State* s, std::function<void()> then, std::function<void(devices::Unavailable)> failed);

}  // namespace qprism::gtk::bluetooth
