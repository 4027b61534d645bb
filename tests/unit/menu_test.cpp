#include "menu/main_menu.h"
#include "menu/menu_actions.h"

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
    return MenuItem::command(std::move(title), action, "", std::nullopt, MenuTarget::updates);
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
        EXPECT_EQ(actual[i].target, expected[i].target);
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

TEST(MenuActions, EveryItemNamesAnActionTheRendererRegisters) {
    const MainMenu menu = buildMenu("example.org", only({"Manual.html", "AI Guide.md"}));
    std::set<std::string_view> used;
    for (const Menu& m : menu.menus) {
        for (const MenuItem& i : m.items) {
            if (i.separator) continue;
            SCOPED_TRACE(i.title);
            const MenuAction* action = findMenuAction(i.action);
            ASSERT_NE(action, nullptr) << i.action;
            EXPECT_EQ(action->target, i.target);
            EXPECT_TRUE(used.insert(action->name).second) << "two items share " << action->name;
        }
    }
    // Nothing registered that no item reaches, and no two commands under one name.
    EXPECT_EQ(used.size(), menuActions().size());
}

TEST(MenuActions, OnlyHideOthersLacksALinuxCounterpart) {
    for (const MenuAction& a : menuActions()) {
        SCOPED_TRACE(std::string(a.action));
        EXPECT_EQ(a.available, a.command != MenuCommand::hideOthers);
    }
}

TEST(MenuActions, LinuxAccelerators) {
    const MainMenu menu = buildMenu("example.org", only({"Manual.html", "AI Guide.md"}));
    const std::vector<std::pair<std::string, std::optional<std::string>>> expected = {
        {"orderFrontStandardAboutPanel:", std::nullopt},
        {"hide:", "<Primary>h"},
        {"hideOtherApplications:", "<Primary><Alt>h"},
        {"terminate:", "<Primary>q"},
        {"undo:", "<Primary>z"},
        {"redo:", "<Primary><Shift>z"},
        {"cut:", "<Primary>x"},
        {"copy:", "<Primary>c"},
        {"paste:", "<Primary>v"},
        {"selectAll:", "<Primary>a"},
        {"performMiniaturize:", "<Primary>m"},
        {"performZoom:", std::nullopt},
        {"toggleFullScreen:", "F11"},
        {"openManual:", std::nullopt},
        {"revealAIGuide:", std::nullopt},
        {"checkNow:", std::nullopt},
        {"openPage:", std::nullopt},
    };
    std::vector<std::pair<std::string, std::optional<std::string>>> actual;
    for (const Menu& m : menu.menus)
        for (const MenuItem& i : m.items)
            if (!i.separator) actual.emplace_back(i.action, linuxAccelerator(i));
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].first);
        EXPECT_EQ(actual[i], expected[i]);
    }
}

}  // namespace
}  // namespace qprism
