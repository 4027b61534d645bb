#include "menu/accelerators.h"

namespace qprism {

std::optional<std::string> linuxAccelerator(const MenuItem& item) {
    if (item.separator || item.keyEquivalent.empty()) return std::nullopt;
    // An unset mask is the platform's default for a key equivalent: Command.
    const std::uint32_t mask = item.modifierMask.value_or(modifier::command);
    if ((mask & modifier::command) && (mask & modifier::control) && item.keyEquivalent == "f") return "F11";
    std::string accel;
    if (mask & modifier::command) accel += "<Primary>";
    if (mask & modifier::control) accel += "<Control>";
    if (mask & modifier::option) accel += "<Alt>";
    if (mask & modifier::shift) accel += "<Shift>";
    return accel + item.keyEquivalent;
}

}  // namespace qprism
