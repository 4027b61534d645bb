#include "devices/capture_permission.h"

#include <cctype>

namespace qprism::devices {

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool isOwnPage(std::string_view url) {
    // The host must end where the path begins: "q-prism://app.evil/" or "q-prism://app@x/" is no
    // page of ours. The scheme's letter case is the engine's business; the host is ours, in lower case.
    constexpr std::string_view scheme = "q-prism://";
    if (!startsWithNoCase(url, scheme)) return false;
    return url.substr(scheme.size()).starts_with("app/");
}

bool armsCapture(const CaptureSwitch& change) {
    return change.on && !change.unattended && change.pressedSinceLoad && isOwnPage(change.pageUrl);
}

CaptureAnswer decideCapture(const CaptureRequest& request) {
    const bool audioOnly = request.kind == CaptureRequest::Kind::userMedia && request.audio && !request.video &&
                           !request.display;
    if (audioOnly && request.armed && !request.unattended && isOwnPage(request.pageUrl)) return CaptureAnswer::grant;
    return CaptureAnswer::refuse;
}

}  // namespace qprism::devices
