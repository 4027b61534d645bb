#pragma once

// The page's side of the window, named once: the names the shell and the page share on
// globalThis and among the page's message handlers, and the scripts built from them. The page
// lists the same names in web/shell-contract.js; a unit test holds the two lists equal.

#include <functional>
#include <string>
#include <string_view>

#include "platform/web_view.h"

namespace qprism::contract {

// The Edit menu calls globalThis[kEditHook]('undo' | 'redo'); true means the page took it.
inline constexpr std::string_view kEditHook = "qprismEdit";
// Set by the page once it is wired; the unattended modes wait for it.
inline constexpr std::string_view kWiredFlag = "qprismWired";
// The message handler a page posts {name, text, length} to, to save a text the user asked for.
inline constexpr std::string_view kSaveTextHandler = "qprismSaveText";
// The message handler that keeps the page's automatic backups in the window's own folder
// (contract/backup.h).
inline constexpr std::string_view kBackupHandler = "qprismBackup";
// Defined true before the page's scripts run when another window holds the page's store.
inline constexpr std::string_view kStoreInUseFlag = "qprismStoreInUse";
// The shell calls globalThis[kNoticeHook](text) to tell the user something once, in the page.
inline constexpr std::string_view kNoticeHook = "qprismNotice";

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

// `value` as a JavaScript string literal in single quotes, safe to splice into any script: the
// quote, the backslash, every control character, U+2028 and U+2029 (line ends inside a literal
// in older engines) and "</" (which would end an inline script element) are escaped; bytes that
// are not UTF-8 are each written as the code point of the same number, so nothing is dropped.
std::string scriptString(std::string_view value);

enum class EditAction { undo, redo };

// The expression that asks the page to take an edit command; it is true when the page did.
std::string editScript(EditAction action);

// Asks the page in `view` to take `action`; `done(true)` when it did, `done(false)` on anything
// else (no hook, the hook declined, a failed script), so the caller can leave the command to
// the engine's text editing.
void askPageToEdit(WebView& view, EditAction action, std::function<void(bool taken)> done);

// The user script run at document start while another window holds the page's store.
std::string storeInUseScript();

}  // namespace qprism::contract
