#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/web_view.h"

namespace qprism {

struct Rgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

// The dark background of the window, around the page and behind it while it loads. The page's
// stylesheet keeps a literal of its own (`--bg` in web/style.css), which a unit test holds equal.
inline constexpr Rgb kWindowBackground{11, 12, 15};

// "rgb(r, g, b)", as CSS writes a colour.
inline std::string cssColor(Rgb c) {
    return "rgb(" + std::to_string(c.red) + ", " + std::to_string(c.green) + ", " + std::to_string(c.blue) + ")";
}

// The main window: title "Q-Prism", minimum 880×600, the dark background, the web view filling
// it. The backend builds it fully from these two facts; the logic only decides when it shows.
class Window {
public:
    virtual ~Window() = default;
    // Unattended: in front, off screen where the display allows, never focused, no taskbar entry.
    virtual void orderFrontOffscreen() = 0;
    // Interactive: restore the frame saved under `autosaveName` (or centre it), show and focus it,
    // and from then on save the frame under that name whenever it changes.
    virtual void showRemembering(const std::string& autosaveName) = 0;
    // A short native message over the page, with a "Reload" choice that calls `onReload`.
    virtual void showPageGone(std::function<void()> onReload) = 0;
};

class Shell {
public:
    virtual ~Shell() = default;
    // `unattended`: for an unattended run. Nothing the page stores outlives the run and it sees
    // nothing stored before; no dialog saves anything (downloads and saved texts are cancelled).
    virtual std::unique_ptr<WebView> createWebView(bool unattended, NavigationDelegate& delegate) = 0;
    // `content` is a view this shell made.
    virtual std::unique_ptr<Window> createWindow(bool unattended, WebView& content) = 0;
    // The application's normal quit path.
    virtual void terminate() = 0;
};

}  // namespace qprism
