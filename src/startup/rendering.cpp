#include "startup/rendering.h"

#include <cstdlib>

namespace qprism::startup {
namespace {

std::optional<std::string> variable(const char* name) {
    if (const char* value = std::getenv(name)) return std::string(value);
    return std::nullopt;
}

bool present(const std::optional<std::string>& value) { return value && !value->empty(); }

// GDK_DEBUG is a list of flags split by commas, colons, semicolons or spaces.
std::vector<std::string> flags(const std::string& list) {
    std::vector<std::string> out;
    std::string flag;
    for (const char c : list + ",") {
        if (c == ',' || c == ':' || c == ';' || c == ' ' || c == '\t') {
            if (!flag.empty()) out.push_back(flag);
            flag.clear();
        } else {
            flag += c;
        }
    }
    return out;
}

}  // namespace

std::optional<bool> opensX11(const DrawingVariables& vars, bool unattended) {
    const bool x11 = present(vars.x11Display);
    const bool wayland = present(vars.waylandDisplay);
    if (present(vars.gdkBackend)) {
        // The first backend named decides; "*" is the toolkit's own order.
        const std::string first = flags(*vars.gdkBackend).empty() ? "*" : flags(*vars.gdkBackend).front();
        if (first == "x11") return x11 ? std::optional<bool>(true) : std::nullopt;
        if (first != "*") return false;
    }
    if (unattended) return x11 ? std::optional<bool>(true) : (wayland ? std::optional<bool>(false) : std::nullopt);
    if (wayland) return false;
    return x11 ? std::optional<bool>(true) : std::nullopt;
}

std::vector<Assignment> chooseDrawing(Display display, const DrawingVariables& vars) {
    if (display != Display::x11SoftwareOnly) return {};
    std::vector<Assignment> out;
    // A GL renderer of the user's own, or any GL flag of theirs, keeps GL on.
    bool userWantsGl = vars.gskRenderer && *vars.gskRenderer != "cairo";
    bool userDisabledGl = false;
    if (vars.gdkDebug) {
        for (const auto& flag : flags(*vars.gdkDebug)) {
            if (flag == "gl-disable") userDisabledGl = true;
            else if (flag.rfind("gl-", 0) == 0 || flag == "opengl") userWantsGl = true;
        }
    }
    if (!vars.gskRenderer) out.push_back({"GSK_RENDERER", "cairo"});
    if (userWantsGl && !userDisabledGl) return out;
    if (!userDisabledGl) {
        const std::string theirs = vars.gdkDebug.value_or("");
        out.push_back({"GDK_DEBUG", theirs.empty() ? "gl-disable" : theirs + ",gl-disable"});
    }
    if (!vars.webkitDisableDmabufRenderer) out.push_back({"WEBKIT_DISABLE_DMABUF_RENDERER", "1"});
    return out;
}

void applyDrawingChoice(bool unattended, const std::function<std::optional<bool>(const std::string&)>& probeX11) {
    const DrawingVariables vars{variable("GDK_BACKEND"), variable("GDK_DEBUG"), variable("GSK_RENDERER"),
                                variable("WEBKIT_DISABLE_DMABUF_RENDERER"), variable("DISPLAY"),
                                variable("WAYLAND_DISPLAY")};
    Display display = Display::none;
    if (const auto x11 = opensX11(vars, unattended)) {
        display = Display::other;
        if (*x11) {
            const auto gpu = probeX11(*vars.x11Display);
            display = !gpu ? Display::none : (*gpu ? Display::x11WithGpu : Display::x11SoftwareOnly);
        }
    }
    for (const auto& a : chooseDrawing(display, vars)) setenv(a.name.c_str(), a.value.c_str(), 1);
}

}  // namespace qprism::startup
