#pragma once

// How the menu model's keys read on Linux.

#include <optional>
#include <string>

#include "menu/main_menu.h"

namespace qprism {

// The item's shortcut in GTK's accelerator syntax, or nothing. Command reads as Ctrl (<Primary>),
// Option as Alt, Shift as Shift; Command+Control+F, full screen, is F11 as on Linux desktops
// (<Primary><Control> would collapse to plain Ctrl, the page's find key).
std::optional<std::string> linuxAccelerator(const MenuItem& item);

}  // namespace qprism
