#include "main/menu_commands.h"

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

// The full screen item's words follow the window: the bar's item is relabelled in place, with its
// action kept.
TEST(MenuCommands, AnItemCanBeRelabelled) {
    GtkApplication* app = gtk_application_new(nullptr, G_APPLICATION_NON_UNIQUE);
    int context = 0;
    const gtk::MenuCommand<int> rows[] = {{"toggleFullScreen:", "toggle-fullscreen", [](int& n) { ++n; }}};
    MainMenu model;
    model.menus.push_back({"Window", {MenuItem::command("Enter Full Screen", "toggleFullScreen:", "f", std::nullopt)}});
    {
        gtk::GtkMenuBar bar(app, model, std::span<const gtk::MenuCommand<int>>(rows), context);
        const auto label = [&] {
            GMenuModel* window = g_menu_model_get_item_link(bar.model(), 0, G_MENU_LINK_SUBMENU);
            GMenuModel* section = g_menu_model_get_item_link(window, 0, G_MENU_LINK_SECTION);
            gchar* text = nullptr;
            gchar* action = nullptr;
            g_menu_model_get_item_attribute(section, 0, G_MENU_ATTRIBUTE_LABEL, "s", &text);
            g_menu_model_get_item_attribute(section, 0, G_MENU_ATTRIBUTE_ACTION, "s", &action);
            std::string both = std::string(text ? text : "") + " -> " + (action ? action : "");
            g_free(text);
            g_free(action);
            g_object_unref(section);
            g_object_unref(window);
            return both;
        };
        EXPECT_EQ(label(), "Enter Full Screen -> app.toggle-fullscreen");
        bar.relabel("toggle-fullscreen", "Exit Full Screen");
        EXPECT_EQ(label(), "Exit Full Screen -> app.toggle-fullscreen");
        bar.relabel("toggle-fullscreen", "Enter Full Screen");
        EXPECT_EQ(label(), "Enter Full Screen -> app.toggle-fullscreen");
    }
    g_object_unref(app);
}

}  // namespace
}  // namespace qprism
