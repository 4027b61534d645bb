#include "menu/main_menu.h"

#include <utility>

namespace qprism {

MenuItem MenuItem::command(std::string title, std::string action, std::string key,
                           std::optional<std::uint32_t> mask) {
    return MenuItem{.separator = false,
                    .title = std::move(title),
                    .action = std::move(action),
                    .keyEquivalent = std::move(key),
                    .modifierMask = mask};
}

void MainMenu::add(std::string title, std::vector<MenuItem> items) {
    menus.push_back(Menu{std::move(title), std::move(items)});
}

MainMenu buildMenu(std::string_view siteHost, const DocumentExists& documentExists) {
    using modifier::command;
    using modifier::control;
    using modifier::option;
    using modifier::shift;
    const auto item = [](const char* title, const char* action, const char* key, std::uint32_t mask) {
        return MenuItem::command(title, action, key, mask);
    };
    const auto helpItem = [](std::string title, const char* action) {
        return MenuItem::command(std::move(title), action, "", std::nullopt);
    };

    MainMenu main;
    main.add("Q-Prism", {
                            item("About Q-Prism", "orderFrontStandardAboutPanel:", "", command),
                            MenuItem::separatorItem(),
                            item("Hide Q-Prism", "hide:", "h", command),
                            item("Hide Others", "hideOtherApplications:", "h", command | option),
                            MenuItem::separatorItem(),
                            item("Quit Q-Prism", "terminate:", "q", command),
                        });
    main.add("Edit", {
                         item("Undo", "undo:", "z", command),
                         item("Redo", "redo:", "z", command | shift),
                         MenuItem::separatorItem(),
                         item("Cut", "cut:", "x", command),
                         item("Copy", "copy:", "c", command),
                         item("Paste", "paste:", "v", command),
                         item("Select All", "selectAll:", "a", command),
                     });
    main.add("Window", {
                           item("Minimize", "performMiniaturize:", "m", command),
                           item("Zoom", "performZoom:", "", command),
                           MenuItem::separatorItem(),
                           item("Enter Full Screen", "toggleFullScreen:", "f", command | control),
                       });

    std::vector<MenuItem> help;
    if (documentExists && documentExists(kManualSuffix)) help.push_back(helpItem("Q-Prism Manual", "openManual:"));
    if (documentExists && documentExists(kAIGuideSuffix))
        help.push_back(helpItem("Guide for Your AI", "revealAIGuide:"));
    if (!help.empty()) help.push_back(MenuItem::separatorItem());
    help.push_back(helpItem("Check for Updates\u2026", "checkNow:"));
    help.push_back(helpItem("Q-Prism on " + std::string(siteHost), "openPage:"));
    main.add("Help", std::move(help));
    return main;
}

}  // namespace qprism
