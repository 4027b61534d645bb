#include "menu/menu_actions.h"

#include <array>

namespace qprism {
namespace {

constexpr std::array kActions = {
    MenuAction{"orderFrontStandardAboutPanel:", MenuCommand::about, "about", MenuTarget::none},
    MenuAction{"hide:", MenuCommand::hide, "hide", MenuTarget::none},
    MenuAction{"hideOtherApplications:", MenuCommand::hideOthers, "hide-others", MenuTarget::none, false},
    MenuAction{"terminate:", MenuCommand::quit, "quit", MenuTarget::none},
    MenuAction{"undo:", MenuCommand::undo, "undo", MenuTarget::none},
    MenuAction{"redo:", MenuCommand::redo, "redo", MenuTarget::none},
    MenuAction{"cut:", MenuCommand::cut, "cut", MenuTarget::none},
    MenuAction{"copy:", MenuCommand::copy, "copy", MenuTarget::none},
    MenuAction{"paste:", MenuCommand::paste, "paste", MenuTarget::none},
    MenuAction{"selectAll:", MenuCommand::selectAll, "select-all", MenuTarget::none},
    MenuAction{"performMiniaturize:", MenuCommand::minimize, "minimize", MenuTarget::none},
    MenuAction{"performZoom:", MenuCommand::zoom, "zoom", MenuTarget::none},
    MenuAction{"toggleFullScreen:", MenuCommand::toggleFullScreen, "toggle-fullscreen", MenuTarget::none},
    MenuAction{"openManual:", MenuCommand::openManual, "open-manual", MenuTarget::updates},
    MenuAction{"revealAIGuide:", MenuCommand::revealAIGuide, "reveal-ai-guide", MenuTarget::updates},
    MenuAction{"checkNow:", MenuCommand::checkNow, "check-now", MenuTarget::updates},
    MenuAction{"openPage:", MenuCommand::openPage, "open-page", MenuTarget::updates},
};

}  // namespace

std::span<const MenuAction> menuActions() { return kActions; }

const MenuAction* findMenuAction(std::string_view action) {
    for (const MenuAction& a : kActions)
        if (a.action == action) return &a;
    return nullptr;
}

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
