#include <gtest/gtest.h>

#include "app/app_delegate.h"
#include "fake/fake_platform.h"
#include "test_support.h"

namespace qprism {
namespace {

using namespace std::chrono_literals;

// Runs ends of the page's process in the interactive mode, each after its delay and for the next
// reason in turn (every reason counts alike), and spells what each did: R when the page reloaded by
// itself, M when the message came up (whose Reload the user then picks at once); each reload then
// finishes twice (as a later navigation would), and ! follows when the page was told about the end.
std::string recover(const std::vector<std::chrono::seconds>& delays) {
    testing::TempFolder root;
    testing::writeText(root / "web" / "index.html", "<p>");
    fake::FakeShell shell;
    fake::FakeBundle bundle;
    bundle.workingDirectory = root.path();
    fake::FakeProcess process;
    fake::FakeDesktop desktop;
    fake::FakeMainLoop loop;
    fake::FakeSettings settings;
    settings.values[{kStorageGroup, kStorageMovedKey}] = "true";
    AppDelegate delegate(LaunchOptions{}, AppServices{shell, bundle, process, desktop, loop, settings, {}});
    delegate.applicationDidFinishLaunching();

    const WebProcessEnd reasons[] = {WebProcessEnd::crashed, WebProcessEnd::exceededMemory,
                                     WebProcessEnd::terminatedByApi};
    std::string did;
    for (std::size_t i = 0; i < delays.size(); ++i) {
        loop.advance(delays[i]);
        const int reloads = shell.web->reloads;
        const std::size_t messages = shell.window->pageGone.size();
        delegate.webProcessDidEnd(reasons[i % 3]);
        const auto finishes = [&] {
            const std::size_t calls = shell.web->asyncCalls.size();
            delegate.didFinishNavigation();
            delegate.didFinishNavigation();
            for (std::size_t k = calls; k < shell.web->asyncCalls.size(); ++k)
                did += shell.web->asyncCalls[k].body.find(reopenedNotice(reasons[i % 3])) != std::string::npos ? "!" : "?";
        };
        if (shell.window->pageGone.size() > messages) {
            did += shell.web->reloads == reloads ? "M" : "M+reloaded";
            shell.window->pageGone.back()();
            if (shell.web->reloads != reloads + 1) did += "(Reload did nothing)";
        } else {
            did += shell.web->reloads == reloads + 1 ? "R" : "?";
        }
        finishes();
    }
    if (process.ended()) did += " ended";
    return did;
}

TEST(WebProcessRecovery, ReloadsOnceThenAsks) {
    const struct {
        const char* name;
        std::vector<std::chrono::seconds> delays;
        const char* expected;
    } cases[] = {
        {"a first end reloads and says so once", {0s}, "R!"},
        {"a second end soon after asks, and the message is word enough", {0s, 29s}, "R!M"},
        {"a second end much later reloads", {0s, 31s}, "R!R!"},
        {"long after, then soon after", {0s, 600s, 5s}, "R!R!M"},
        {"soon means since the latest end, not the first", {0s, 31s, 29s}, "R!R!M"},
        {"after the user's Reload the next end reloads by itself", {0s, 5s, 1s}, "R!MR!"},
        {"and one more soon after asks again", {0s, 5s, 1s, 1s}, "R!MR!M"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(recover(c.delays), c.expected);
    }
}

// The words depend on the reason; a reload that fails says nothing afterwards.
TEST(WebProcessRecovery, WhatThePageIsTold) {
    EXPECT_EQ(reopenedNotice(WebProcessEnd::crashed), "The trainer stopped unexpectedly and was reopened.");
    EXPECT_EQ(reopenedNotice(WebProcessEnd::terminatedByApi), reopenedNotice(WebProcessEnd::crashed));
    EXPECT_EQ(reopenedNotice(WebProcessEnd::exceededMemory), "The trainer ran out of memory and was reopened.");

    testing::TempFolder root;
    testing::writeText(root / "web" / "index.html", "<p>");
    fake::FakeShell shell;
    fake::FakeBundle bundle;
    bundle.workingDirectory = root.path();
    fake::FakeProcess process;
    fake::FakeDesktop desktop;
    fake::FakeMainLoop loop;
    fake::FakeSettings settings;
    settings.values[{kStorageGroup, kStorageMovedKey}] = "true";
    AppDelegate delegate(LaunchOptions{}, AppServices{shell, bundle, process, desktop, loop, settings, {}});
    delegate.applicationDidFinishLaunching();
    delegate.didFinishNavigation();
    EXPECT_TRUE(shell.web->asyncCalls.empty()) << "a first load says nothing";
    delegate.webProcessDidEnd(WebProcessEnd::crashed);
    delegate.didFailNavigation("gone");
    delegate.didFinishNavigation();
    EXPECT_TRUE(shell.web->asyncCalls.empty()) << "told after a reload that failed";
    EXPECT_FALSE(process.ended());
}

}  // namespace
}  // namespace qprism
