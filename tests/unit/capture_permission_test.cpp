#include "devices/capture_permission.h"

#include <gtest/gtest.h>

#include <vector>

namespace qprism::devices {
namespace {

constexpr const char* kPage = "q-prism://app/index.html";

TEST(CapturePermission, OnlyTheOwnPageAfterAPressArmsIt) {
    struct Row {
        const char* name;
        CaptureSwitch change;
        bool arms;
    };
    const std::vector<Row> rows = {
        {"switched on after a press", {true, kPage, true, false}, true},
        {"switched off", {false, kPage, true, false}, false},
        {"no press since the page loaded", {true, kPage, false, false}, false},
        {"unattended", {true, kPage, true, true}, false},
        {"another page", {true, "https://example.com/", true, false}, false},
        {"a look-alike host", {true, "q-prism://app.example.com/x", true, false}, false},
        {"an address in the host", {true, "q-prism://app@example.com/x", true, false}, false},
        {"a blank page", {true, "about:blank", true, false}, false},
        {"the scheme in upper case", {true, "Q-PRISM://app/index.html", true, false}, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(armsCapture(row.change), row.arms);
    }
}

TEST(CapturePermission, AudioAloneOnTheArmedOwnPage) {
    using Kind = CaptureRequest::Kind;
    struct Row {
        const char* name;
        CaptureRequest request;
        CaptureAnswer answer;
    };
    const auto grant = CaptureAnswer::grant;
    const auto refuse = CaptureAnswer::refuse;
    const std::vector<Row> rows = {
        {"audio, own page, armed", {Kind::userMedia, true, false, false, kPage, true, false}, grant},
        {"audio and video", {Kind::userMedia, true, true, false, kPage, true, false}, refuse},
        {"video", {Kind::userMedia, false, true, false, kPage, true, false}, refuse},
        {"screen capture", {Kind::userMedia, false, false, true, kPage, true, false}, refuse},
        {"screen capture with its sound", {Kind::userMedia, true, false, true, kPage, true, false}, refuse},
        {"nothing asked", {Kind::userMedia, false, false, false, kPage, true, false}, refuse},
        {"switch off", {Kind::userMedia, true, false, false, kPage, false, false}, refuse},
        {"unattended", {Kind::userMedia, true, false, false, kPage, true, true}, refuse},
        {"another origin", {Kind::userMedia, true, false, false, "https://example.com/", true, false}, refuse},
        {"a local file", {Kind::userMedia, true, false, false, "file:///tmp/x.html", true, false}, refuse},
        {"another permission", {Kind::other, true, false, false, kPage, true, false}, refuse},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(decideCapture(row.request), row.answer);
    }
}

}  // namespace
}  // namespace qprism::devices
