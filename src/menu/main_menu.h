#pragma once

// The menu bar as data: built once at start-up, rendered by the platform, never changed.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "help/docs.h"

namespace qprism {

// Modifier-flag bits as the menu tables give them.
namespace modifier {
inline constexpr std::uint32_t shift = 0x20000;
inline constexpr std::uint32_t control = 0x40000;
inline constexpr std::uint32_t option = 0x80000;
inline constexpr std::uint32_t command = 0x100000;
}  // namespace modifier

struct MenuItem {
    bool separator = false;
    std::string title;
    std::string action;
    // One lower-case character, or empty for no shortcut.
    std::string keyEquivalent;
    // Unset means the platform's default; with an empty key equivalent it makes no shortcut.
    std::optional<std::uint32_t> modifierMask;

    static MenuItem command(std::string title, std::string action, std::string key,
                            std::optional<std::uint32_t> mask);
    static MenuItem separatorItem() {
        MenuItem item;
        item.separator = true;
        return item;
    }

    bool operator==(const MenuItem&) const = default;
};

struct Menu {
    std::string title;
    std::vector<MenuItem> items;
};

struct MainMenu {
    std::vector<Menu> menus;

    // Appends one top-level menu with that title and those items, in order.
    void add(std::string title, std::vector<MenuItem> items);
};

// Whether the documentation folder holds a file whose name ends in `suffix`.
using DocumentExists = std::function<bool(std::string_view suffix)>;

// The four menus; the documentation items are decided here, once, by `documentExists`.
MainMenu buildMenu(std::string_view siteHost, const DocumentExists& documentExists);

}  // namespace qprism
