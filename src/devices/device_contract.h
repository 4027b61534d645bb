#pragma once

// The names the page's device code and the shell share; the page's side is web/shell-contract.js.
// Rename one here, there and in the page together.

#include <string_view>

namespace qprism::devices {

// The page posts {on: true | false} here when its "Stackmat timer" switch changes; the answer is
// {armed: true} or {armed: false, why: "…"}. Only an armed page may open the sound input.
inline constexpr std::string_view kCaptureHandler = "qprismCapture";

}  // namespace qprism::devices
