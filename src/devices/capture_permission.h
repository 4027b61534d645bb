#pragma once

// Who may open the sound input: the application's own page, for audio alone, once the user has
// switched its Stackmat timer on with a press, in an interactive window. Pure; the backend turns
// the engine's requests into these values and applies the answer.

#include <string>
#include <string_view>

namespace qprism::devices {

// A page's switch changing, as the backend saw it arrive.
struct CaptureSwitch {
    bool on = false;
    // The address of the page the message came from (the view's main frame).
    std::string pageUrl;
    // The user pressed a button, key or touch in the view since this page loaded.
    bool pressedSinceLoad = false;
    bool unattended = false;
};

// Whether the switch message arms capture for the page; off always disarms.
bool armsCapture(const CaptureSwitch& change);

// What the engine asks for in one permission request.
struct CaptureRequest {
    enum class Kind {
        userMedia,  // getUserMedia / getDisplayMedia: see the flags below
        other,      // any other permission (location, notifications, devices' names, …)
    };
    Kind kind = Kind::other;
    bool audio = false;
    bool video = false;
    bool display = false;  // screen or window capture
    std::string pageUrl;
    // The page's switch armed capture (armsCapture) and was not turned off since.
    bool armed = false;
    bool unattended = false;
};

enum class CaptureAnswer { grant, refuse };

CaptureAnswer decideCapture(const CaptureRequest& request);

// True for the page's own address, q-prism://app/…, and nothing else.
bool isOwnPage(std::string_view url);

}  // namespace qprism::devices
