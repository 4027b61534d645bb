#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <webkit/webkit.h>

namespace qprism::gtk {

// The sound input for the page's Stackmat timer: turns media streams on in an interactive view,
// answers the page's switch messages and every permission request of the view with the portable
// decisions. Lives as long as the view's owner and disconnects from the view when it goes.
class CaptureGate {
public:
    // `presses` counts the user's real presses in the view so far.
    CaptureGate(WebKitWebView* view, bool interactive, std::function<std::uint64_t()> presses);
    ~CaptureGate();
    CaptureGate(const CaptureGate&) = delete;
    CaptureGate& operator=(const CaptureGate&) = delete;

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace qprism::gtk
