#pragma once

// The commands a rendered menu bar can perform, and how the menu model's actions and keys read
// on Linux. The toolkit renderer registers exactly the actions of this table.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "menu/main_menu.h"

namespace qprism {

enum class MenuCommand {
    about,
    hide,
    hideOthers,
    quit,
    undo,
    redo,
    cut,
    copy,
    paste,
    selectAll,
    minimize,
    zoom,
    toggleFullScreen,
    openManual,
    revealAIGuide,
    checkNow,
    openPage,
};

struct MenuAction {
    std::string_view action;  // as the menu model names it
    MenuCommand command;
    std::string_view name;  // the application action ("app." + name)
    MenuTarget target;
    // False where Linux has no counterpart: the item shows, greyed out.
    bool available = true;
};

std::span<const MenuAction> menuActions();
// Null when no command answers `action`.
const MenuAction* findMenuAction(std::string_view action);

// The item's shortcut in GTK's accelerator syntax, or nothing. Command reads as Ctrl (<Primary>),
// Option as Alt, Shift as Shift; Command+Control+F, full screen, is F11 as on Linux desktops
// (<Primary><Control> would collapse to plain Ctrl, the page's find key).
std::optional<std::string> linuxAccelerator(const MenuItem& item);

}  // namespace qprism
