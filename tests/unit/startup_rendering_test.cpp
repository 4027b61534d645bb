#include <gtest/gtest.h>

#include "startup/rendering.h"

namespace qprism::startup {
namespace {

using V = DrawingVariables;

// Spells what is set as NAME=value lines, in the order given.
std::string spelled(const std::vector<Assignment>& set) {
    std::string out;
    for (const auto& a : set) out += (out.empty() ? "" : " ") + a.name + "=" + a.value;
    return out;
}

TEST(StartupRendering, GlOnlyWhereItDraws) {
    const auto none = std::nullopt;
    const std::string off = "GSK_RENDERER=cairo GDK_DEBUG=gl-disable WEBKIT_DISABLE_DMABUF_RENDERER=1";
    const struct {
        const char* name;
        Display display;
        V vars;
        std::string expected;
    } cases[] = {
        {"a GPU behind the X server: today's path", Display::x11WithGpu, {}, ""},
        {"Wayland or another backend: today's path", Display::other, {}, ""},
        {"no display: the toolkit reports it", Display::none, {}, ""},
        {"no direct rendering: GL off in the toolkit and the engine together", Display::x11SoftwareOnly, {}, off},
        {"the user's own renderer wins and keeps GL", Display::x11SoftwareOnly, {none, none, "gl", none, none, none}, ""},
        {"the user's own cairo is kept, GL still off", Display::x11SoftwareOnly, {none, none, "cairo", none, none, none},
         "GDK_DEBUG=gl-disable WEBKIT_DISABLE_DMABUF_RENDERER=1"},
        {"the user's own debug flags are kept, gl-disable added", Display::x11SoftwareOnly, {none, "frames", none, none, none, none},
         "GSK_RENDERER=cairo GDK_DEBUG=frames,gl-disable WEBKIT_DISABLE_DMABUF_RENDERER=1"},
        {"an empty GDK_DEBUG holds no flag", Display::x11SoftwareOnly, {none, "", none, none, none, none}, off},
        {"a GL flag of the user's keeps GL on", Display::x11SoftwareOnly, {none, "misc:gl-glx", none, none, none, none},
         "GSK_RENDERER=cairo"},
        {"the user's own gl-disable is not doubled; the engine follows it", Display::x11SoftwareOnly,
         {none, "gl-disable", none, none, none, none}, "GSK_RENDERER=cairo WEBKIT_DISABLE_DMABUF_RENDERER=1"},
        {"the user's own DMA-BUF setting wins, even 0", Display::x11SoftwareOnly, {none, none, none, "0", none, none},
         "GSK_RENDERER=cairo GDK_DEBUG=gl-disable"},
        {"on a GPU display the user's variables are left as they are", Display::x11WithGpu,
         {none, "gl-disable", "cairo", none, none, none}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(spelled(chooseDrawing(c.display, c.vars)), c.expected);
    }
}

// Whether the X server must be asked at all: only when the toolkit will open it.
TEST(StartupRendering, WhichDisplayTheToolkitOpens) {
    const auto none = std::nullopt;
    const auto x11 = std::optional<bool>(true), notX11 = std::optional<bool>(false);
    const std::optional<bool> nothing;
    const struct {
        const char* name;
        V vars;
        bool unattended;
        std::optional<bool> expected;
    } cases[] = {
        {"X only", {none, none, none, none, ":0", none}, false, x11},
        {"Wayland first where both are named", {none, none, none, none, ":0", "wayland-0"}, false, notX11},
        {"the unattended modes ask for X11 first", {none, none, none, none, ":0", "wayland-0"}, true, x11},
        {"unattended on Wayland alone", {none, none, none, none, none, "wayland-0"}, true, notX11},
        {"GDK_BACKEND=x11 chooses X", {"x11", none, none, none, ":0", "wayland-0"}, false, x11},
        {"GDK_BACKEND=wayland chooses it, unattended too", {"wayland", none, none, none, ":0", none}, true, notX11},
        {"GDK_BACKEND=* keeps the toolkit's order", {"*", none, none, none, ":0", "wayland-0"}, false, notX11},
        {"x11 asked for but no DISPLAY", {"x11", none, none, none, none, "wayland-0"}, false, nothing},
        {"an empty DISPLAY names nothing", {none, none, none, none, "", none}, false, nothing},
        {"no display at all", {}, false, nothing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(opensX11(c.vars, c.unattended), c.expected);
    }
}

}  // namespace
}  // namespace qprism::startup
