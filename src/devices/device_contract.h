#pragma once

// The names the page's device code and the shell share; the page's side is web/shell-contract.js.
// Rename one here, there and in the page together.

#include <string_view>

namespace qprism::devices {

// The page posts {on: true | false} here when its "Stackmat timer" switch changes; the answer is
// {armed: true} or {armed: false, why: "…"}. Only an armed page may open the sound input.
inline constexpr std::string_view kCaptureHandler = "qprismCapture";

// The page's Bluetooth calls, each a message {op, …} answered with the call's result or {error}:
// request {services}, connect / disconnect {id}, service {id, service}, characteristic {id,
// service, characteristic}, read / notify {…, on} / write {…, value, withResponse}.
inline constexpr std::string_view kBluetoothHandler = "qprismBluetooth";
// What the shell tells the page unasked: globalThis[kBluetoothEvents]({type: 'value', id, service,
// characteristic, value} | {type: 'disconnected', id, why}).
inline constexpr std::string_view kBluetoothEvents = "qprismBluetoothEvent";

}  // namespace qprism::devices
