#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qprism::startup {

// What the toolkit is about to draw on, as far as can be told before it starts.
enum class Display {
    // No display, or one that cannot be opened: the toolkit says so itself.
    none,
    // An X server with direct rendering (DRI3, DRI2 or NVIDIA's GLX): GL reaches a GPU.
    x11WithGpu,
    // An X server without it (Xvfb, most VNC servers): GL would be emulated on the CPU.
    x11SoftwareOnly,
    // Wayland or another backend, trusted to bring its own GPU path.
    other,
};

// The variables that choose how the toolkit and the engine draw, as the user's environment holds
// them; absent when unset.
struct DrawingVariables {
    std::optional<std::string> gdkBackend;
    std::optional<std::string> gdkDebug;
    std::optional<std::string> gskRenderer;
    std::optional<std::string> webkitDisableDmabufRenderer;
    // Where the display servers are: DISPLAY and WAYLAND_DISPLAY.
    std::optional<std::string> x11Display;
    std::optional<std::string> waylandDisplay;
};

// Which backend the toolkit will open: the X server (true) or something else (false), and
// nothing when no display is named at all. The unattended modes ask for X11 first.
std::optional<bool> opensX11(const DrawingVariables& vars, bool unattended);

struct Assignment {
    std::string name;
    std::string value;
    bool operator==(const Assignment&) const = default;
};

// What to set before the toolkit starts. On a display without direct rendering, GL only costs
// (about 40 ms of the toolkit's start and the engine's GL set-up on the way to the first frame,
// for the same pixels): the toolkit's GL and the engine's DMA-BUF renderer go off together (one
// without the other makes WebKit warn at every start) and the window draws with cairo. Where GL
// reaches a GPU nothing changes. A variable the user set is never overwritten, and a GL renderer
// or GL flag of the user's own keeps GL on.
std::vector<Assignment> chooseDrawing(Display display, const DrawingVariables& vars);

// Reads the variables, asks `probeX11` (whether the named X server offers direct rendering;
// nothing when it cannot be opened) only when the toolkit will open an X display, and sets what
// chooseDrawing returns.
void applyDrawingChoice(bool unattended, const std::function<std::optional<bool>(const std::string&)>& probeX11);

}  // namespace qprism::startup
