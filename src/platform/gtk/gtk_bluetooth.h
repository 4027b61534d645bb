#pragma once

#include <memory>

#include <webkit/webkit.h>

namespace qprism::gtk {

// The page's way to Bluetooth devices, shaped like Web Bluetooth: the page asks for a device by
// the services it needs, the user picks one in a chooser of nearby devices that advertise them,
// and the page may then use those services of that device alone (read, write, notifications).
// Talks to BlueZ over D-Bus on the system bus. Nothing of it runs in an unattended view. Everything
// the page connected is released when another page loads and when the view goes.
class BluetoothBridge {
public:
    BluetoothBridge(WebKitWebView* view, bool interactive);
    ~BluetoothBridge();
    BluetoothBridge(const BluetoothBridge&) = delete;
    BluetoothBridge& operator=(const BluetoothBridge&) = delete;

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace qprism::gtk
