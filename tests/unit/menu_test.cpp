#include "menu/main_menu.h"
#include "menu/accelerators.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace qprism {
namespace {

constexpr std::uint32_t cmd = modifier::command;

MenuItem item(const char* title, const char* action, const char* key, std::uint32_t mask) {
    return MenuItem::command(title, action, key, mask);
}
MenuItem helpItem(std::string title, const char* action) {
    return MenuItem::command(std::move(title), action, "", std::nullopt);
}
const MenuItem separator = MenuItem::separatorItem();

DocumentExists only(std::set<std::string_view> present) {
    return [present](std::string_view suffix) { return present.contains(suffix); };
}

void expectItems(const std::vector<MenuItem>& actual, const std::vector<MenuItem>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("item " + std::to_string(i + 1) + " " + expected[i].title);
        EXPECT_EQ(actual[i].separator, expected[i].separator);
        EXPECT_EQ(actual[i].title, expected[i].title);
        EXPECT_EQ(actual[i].action, expected[i].action);
        EXPECT_EQ(actual[i].keyEquivalent, expected[i].keyEquivalent);
        EXPECT_EQ(actual[i].modifierMask, expected[i].modifierMask);
    }
}

TEST(MainMenu, StandardMenusMatchTheirTables) {
    const MainMenu menu = buildMenu("example.org", only({}));
    ASSERT_EQ(menu.menus.size(), 4u);
    EXPECT_EQ(menu.menus[0].title, "Q-Prism");
    EXPECT_EQ(menu.menus[1].title, "Edit");
    EXPECT_EQ(menu.menus[2].title, "Window");
    EXPECT_EQ(menu.menus[3].title, "Help");

    {
        SCOPED_TRACE("Q-Prism");
        expectItems(menu.menus[0].items, {
                                             item("About Q-Prism", "orderFrontStandardAboutPanel:", "", cmd),
                                             separator,
                                             item("Hide Q-Prism", "hide:", "h", cmd),
                                             item("Hide Others", "hideOtherApplications:", "h", 0x180000),
                                             separator,
                                             item("Quit Q-Prism", "terminate:", "q", cmd),
                                         });
    }
    {
        SCOPED_TRACE("Edit");
        expectItems(menu.menus[1].items, {
                                             item("Undo", "undo:", "z", cmd),
                                             item("Redo", "redo:", "z", 0x120000),
                                             separator,
                                             item("Cut", "cut:", "x", cmd),
                                             item("Copy", "copy:", "c", cmd),
                                             item("Paste", "paste:", "v", cmd),
                                             item("Select All", "selectAll:", "a", cmd),
                                         });
    }
    {
        SCOPED_TRACE("Window");
        expectItems(menu.menus[2].items, {
                                             item("Minimize", "performMiniaturize:", "m", cmd),
                                             item("Zoom", "performZoom:", "", cmd),
                                             separator,
                                             item("Enter Full Screen", "toggleFullScreen:", "f", 0x140000),
                                         });
    }
}

TEST(MainMenu, HelpItemsFollowTheDocumentsFound) {
    const MenuItem manual = helpItem("Q-Prism Manual", "openManual:");
    const MenuItem guide = helpItem("Guide for Your AI", "revealAIGuide:");
    // U+2026, one character, not three full stops.
    const MenuItem check = helpItem("Check for Updates\xE2\x80\xA6", "checkNow:");
    const MenuItem site = helpItem("Q-Prism on apps.example.net", "openPage:");
    const struct {
        const char* name;
        std::set<std::string_view> present;
        std::vector<MenuItem> expected;
    } cases[] = {
        {"no documents", {}, {check, site}},
        {"manual only", {"Manual.html"}, {manual, separator, check, site}},
        {"guide only", {"AI Guide.md"}, {guide, separator, check, site}},
        {"both", {"Manual.html", "AI Guide.md"}, {manual, guide, separator, check, site}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> asked;
        const MainMenu menu = buildMenu("apps.example.net", [&](std::string_view suffix) {
            asked.emplace_back(suffix);
            return c.present.contains(suffix);
        });
        ASSERT_EQ(menu.menus.size(), 4u);
        EXPECT_EQ(menu.menus[3].title, "Help");
        expectItems(menu.menus[3].items, c.expected);
        // Decided once, at build time: one question per document.
        EXPECT_EQ(asked, (std::vector<std::string>{"Manual.html", "AI Guide.md"}));
    }
}

TEST(MainMenu, SiteItemCarriesTheHostAsGiven) {
    const MainMenu menu = buildMenu("localhost:8443", only({}));
    EXPECT_EQ(menu.menus[3].items.back().title, "Q-Prism on localhost:8443");
}

TEST(MenuActions, LinuxAccelerators) {
    const struct {
        MenuItem item;
        std::optional<std::string> expected;
    } cases[] = {
        {item("Hide", "hide:", "h", cmd), "<Primary>h"},
        {item("Hide Others", "hideOtherApplications:", "h", modifier::command | modifier::option), "<Primary><Alt>h"},
        {item("Redo", "redo:", "z", modifier::command | modifier::shift), "<Primary><Shift>z"},
        {item("Any", "any:", "k", modifier::control), "<Control>k"},
        // Command+Control+F is full screen: F11, not Ctrl+F.
        {item("Enter Full Screen", "toggleFullScreen:", "f", modifier::command | modifier::control), "F11"},
        {item("Other", "other:", "g", modifier::command | modifier::control), "<Primary><Control>g"},
        // An unset mask is Command.
        {MenuItem::command("Quit", "terminate:", "q", std::nullopt), "<Primary>q"},
        // No key, no shortcut, whatever the mask.
        {item("Zoom", "performZoom:", "", cmd), std::nullopt},
        {helpItem("Check for Updates", "checkNow:"), std::nullopt},
        {separator, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item.title);
        EXPECT_EQ(linuxAccelerator(c.item), c.expected);
    }
}

}  // namespace
}  // namespace qprism
