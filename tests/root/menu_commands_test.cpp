#include "app/menu_commands.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "menu/main_menu.h"

namespace qprism {
namespace {

TEST(MenuCommands, EverySelectorOfTheModelHasExactlyOneRow) {
    const MainMenu menu = buildMenu("example.org", [](std::string_view) { return true; });
    std::set<std::string_view> selectors;
    for (const Menu& m : menu.menus)
        for (const MenuItem& i : m.items)
            if (!i.separator) selectors.insert(i.action);

    std::set<std::string_view> rowSelectors;
    std::set<std::string_view> actions;
    for (const auto& row : menuCommands()) {
        SCOPED_TRACE(std::string(row.selector));
        EXPECT_TRUE(rowSelectors.insert(row.selector).second) << "two rows for one selector";
        EXPECT_TRUE(actions.insert(row.action).second) << "two rows share the action " << row.action;
        EXPECT_NE(row.activate, nullptr);
        // Only Hide Others lacks a Linux counterpart.
        EXPECT_EQ(row.available, row.selector != "hideOtherApplications:");
    }
    // Nothing registered that no item reaches, and no item without its command.
    EXPECT_EQ(rowSelectors, selectors);
}

}  // namespace
}  // namespace qprism
