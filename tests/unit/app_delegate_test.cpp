#include "app/app_delegate.h"
#include "app/hand_off_policy.h"

#include <gtest/gtest.h>

#include <functional>

#include "app/web_folder.h"
#include "contract/page_scripts.h"
#include "fake/fake_platform.h"
#include "test_support.h"

namespace qprism {
namespace {

using namespace std::chrono_literals;
using testing::TempFolder;
using testing::writeText;

TEST(WebFolder, CandidatesInOrder) {
    TempFolder root;
    const auto resources = root / "share";
    const auto cwd = root / "cwd";
    struct Case {
        const char* name;
        bool resourcesReported;
        bool resourcesHasIndex;
        bool resourcesHasFolderOnly;
        bool indexIsAFolder;
        bool cwdHasIndex;
        std::optional<std::filesystem::path> expected;
    };
    const std::vector<Case> cases = {
        {"both qualify: the resources copy", true, true, false, false, true, resources / "web"},
        {"resources web without index.html", true, false, true, false, true, cwd / "web"},
        {"index.html is itself a folder", true, true, false, true, false, resources / "web"},
        {"no resources folder reported", false, true, false, false, true, cwd / "web"},
        {"neither qualifies", true, false, true, false, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(resources);
        std::filesystem::remove_all(cwd);
        std::filesystem::create_directories(cwd);
        if (c.resourcesHasFolderOnly) std::filesystem::create_directories(resources / "web");
        if (c.resourcesHasIndex) {
            if (c.indexIsAFolder)
                std::filesystem::create_directories(resources / "web" / "index.html");
            else
                writeText(resources / "web" / "index.html", "<p>");
        }
        if (c.cwdHasIndex) writeText(cwd / "web" / "index.html", "<p>");
        fake::FakeBundle bundle;
        if (c.resourcesReported) bundle.resources = resources;
        bundle.workingDirectory = cwd;
        EXPECT_EQ(webFolder(bundle), c.expected);
    }
}

TEST(WebFolder, DanglingLinkDoesNotCount) {
    TempFolder root;
    std::filesystem::create_directories(root / "web");
    std::filesystem::create_symlink(root / "nowhere.html", root / "web" / "index.html");
    fake::FakeBundle bundle;
    bundle.workingDirectory = root.path();
    EXPECT_EQ(webFolder(bundle), std::nullopt);
}

// One delegate over the test double, with a web folder in the working directory unless told
// otherwise.
struct Harness {
    explicit Harness(std::optional<std::string> selfTest, std::optional<std::string> shots, bool withWeb = true) {
        if (withWeb) writeText(root / "web" / "index.html", "<p>");
        bundle.workingDirectory = root.path();
        // A profile whose storage has moved already; the move has tests of its own.
        settings.values[{kStorageGroup, kStorageMovedKey}] = "true";
        std::vector<std::string> args{"q-prism"};
        if (selfTest) args.insert(args.end(), {"--selftest", *selfTest});
        if (shots) args.insert(args.end(), {"--shots", *shots});
        delegate = std::make_unique<AppDelegate>(
            LaunchOptions::fromArguments(args),
            AppServices{shell, bundle, process, desktop, loop, settings, [this] { ++updateStarts; }});
    }

    TempFolder root;
    fake::FakeShell shell;
    fake::FakeBundle bundle;
    fake::FakeProcess process;
    fake::FakeDesktop desktop;
    fake::FakeMainLoop loop;
    fake::FakeSettings settings;
    int updateStarts = 0;
    std::unique_ptr<AppDelegate> delegate;
};

TEST(AppDelegate, InteractiveLaunch) {
    Harness h(std::nullopt, std::nullopt);
    h.delegate->applicationDidFinishLaunching();
    EXPECT_EQ(h.shell.webEphemeral, false);
    EXPECT_EQ(h.shell.windowUnattended, false);
    ASSERT_EQ(h.shell.web->loaded.size(), 1u);
    EXPECT_EQ(h.shell.web->loaded[0], h.root / "web" / "index.html");
    EXPECT_EQ(h.updateStarts, 1);
    EXPECT_EQ(h.shell.window->remembered, std::vector<std::string>{"QPrismMainWindow"});
    EXPECT_EQ(h.shell.window->offscreenShows, 0);
    // A finished load in the interactive mode starts nothing.
    h.delegate->didFinishNavigation();
    h.loop.advance(10min);
    EXPECT_TRUE(h.shell.web->evaluations.empty());
    EXPECT_TRUE(h.shell.web->asyncCalls.empty());
    EXPECT_FALSE(h.process.ended());
}

TEST(AppDelegate, UnattendedLaunch) {
    for (auto [selfTest, shots] : std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>>{
             {"out.png", std::nullopt}, {std::nullopt, "pics"}, {"", std::nullopt}}) {
        Harness h(selfTest, shots);
        h.delegate->applicationDidFinishLaunching();
        EXPECT_EQ(h.shell.webEphemeral, true);
        EXPECT_EQ(h.shell.windowUnattended, true);
        EXPECT_EQ(h.shell.window->offscreenShows, 1);
        EXPECT_TRUE(h.shell.window->remembered.empty());
        EXPECT_EQ(h.updateStarts, 0);
        EXPECT_EQ(h.shell.web->loaded.size(), 1u);
    }
}

TEST(AppDelegate, MissingWebFolderEndsWithTheMessageInEveryMode) {
    for (auto [selfTest, shots] : std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>>{
             {std::nullopt, std::nullopt}, {"out.png", std::nullopt}, {std::nullopt, "pics"}}) {
        Harness h(selfTest, shots, /*withWeb=*/false);
        h.delegate->applicationDidFinishLaunching();
        EXPECT_EQ(h.process.standardError, "Q-Prism: the web folder is missing from the app.\n");
        EXPECT_EQ(h.process.standardError.size(), 49u);
        EXPECT_EQ(h.shell.terminations, 1);
        EXPECT_TRUE(h.shell.web->loaded.empty());
        EXPECT_EQ(h.shell.window->offscreenShows, 0);
        EXPECT_TRUE(h.shell.window->remembered.empty());
        EXPECT_EQ(h.updateStarts, 0);
        EXPECT_FALSE(h.process.ended()) << "no verdict line is printed";
    }
}

TEST(AppDelegate, NavigationHandsOtherAddressesToTheDesktop) {
    Harness h(std::nullopt, std::nullopt);
    h.delegate->applicationDidFinishLaunching();
    const auto pressed = [](const char* url, std::uint64_t press) { return NavigationRequest{url, press}; };
    EXPECT_EQ(h.delegate->decidePolicy(pressed("https://example.com/x", 1)), NavigationPolicy::cancel);
    EXPECT_EQ(h.delegate->decidePolicy(pressed("mailto:a@example.com", 2)), NavigationPolicy::cancel);
    // A link to a local document opens it in its own application; it never replaces the page.
    EXPECT_EQ(h.delegate->decidePolicy(pressed("file:///tmp/a.pdf", 3)), NavigationPolicy::cancel);
    EXPECT_EQ(h.delegate->decidePolicy(pressed("about:blank", 4)), NavigationPolicy::allow);
    EXPECT_EQ(h.delegate->decidePolicy(pressed("q-prism://app/index.html", 4)), NavigationPolicy::allow);
    EXPECT_EQ(h.delegate->decidePolicy({std::nullopt, 4}), NavigationPolicy::allow);
    // A local file without a press (a script, a frame, a file dropped on the window) reaches nothing.
    EXPECT_EQ(h.delegate->decidePolicy({"file:///tmp/dropped.html", std::nullopt}), NavigationPolicy::cancel);
    EXPECT_EQ(h.desktop.opened,
              (std::vector<std::string>{"https://example.com/x", "mailto:a@example.com", "file:///tmp/a.pdf"}));
}

TEST(AppDelegate, OnePressOneHandOffAndNoneWithoutAPress) {
    Harness h(std::nullopt, std::nullopt);
    h.delegate->applicationDidFinishLaunching();
    // A page with no press: timers, frames, location changes. Refused, and the page stays.
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(h.delegate->decidePolicy({"x-custom:frame" + std::to_string(i), std::nullopt}), NavigationPolicy::cancel);
    EXPECT_TRUE(h.desktop.opened.empty());
    // One click that opens a thousand windows: the first goes to the desktop.
    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ(h.delegate->decidePolicy({"https://example.com/" + std::to_string(i), 7, true}), NavigationPolicy::cancel);
    EXPECT_EQ(h.desktop.opened, (std::vector<std::string>{"https://example.com/0"}));
    // A refused address does not use up the press; one of the page's own neither.
    EXPECT_EQ(h.delegate->decidePolicy({"q-prism://app/index.html", 8}), NavigationPolicy::allow);
    EXPECT_EQ(h.delegate->decidePolicy({"javascript:alert(1)", 8}), NavigationPolicy::cancel);
    EXPECT_EQ(h.delegate->decidePolicy({"https://example.com/next", 8}), NavigationPolicy::cancel);
    EXPECT_EQ(h.desktop.opened.back(), "https://example.com/next");
    EXPECT_EQ(h.desktop.opened.size(), 2u);
}

TEST(HandOffPolicy, RefusedAddresses) {
    struct Case {
        const char* url;
        bool handedOff;
    };
    const std::vector<Case> cases = {
        {"https://example.com/", true},
        {"mailto:someone@example.com?subject=Hi&body=x", true},
        {"mailto:someone@example.com?attachmentsize=1", true},
        {"data:text/html,<b>x</b>", false},
        {"DATA:text/plain,x", false},
        {"blob:file:///0b9b4c", false},
        {"javascript:alert(1)", false},
        {"JavaScript:alert(1)", false},
        {"mailto:a@example.com?attach=/etc/passwd", false},
        {"mailto:a@example.com?subject=x&Attachment=~/.ssh/id_rsa", false},
        {"MAILTO:a@example.com?%61ttach=/etc/passwd", false},
        {"mailto:a@example.com?%20attach%20=/etc/passwd", false},
        {"mailto:?attach=file:///etc/passwd", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(mayHandOff({c.url, 1}, std::nullopt), c.handedOff);
        EXPECT_FALSE(mayHandOff({c.url, std::nullopt}, std::nullopt)) << "never without a press";
        EXPECT_FALSE(mayHandOff({c.url, 1}, 1)) << "never twice for one press";
    }
}

TEST(AppDelegate, FinishedLoadStartsTheSelfTestOnceThePageIsWiredEvenWhenBothAreGiven) {
    Harness h("out.png", "pics");
    h.delegate->applicationDidFinishLaunching();
    h.delegate->didFinishNavigation();
    ASSERT_EQ(h.shell.web->asyncCalls.size(), 1u);
    EXPECT_EQ(h.shell.web->asyncCalls[0].body, scripts::untilWired);
    EXPECT_TRUE(h.shell.web->evaluations.empty()) << "nothing is clicked before the page is wired";
    h.shell.web->answerAsyncCall();
    ASSERT_EQ(h.shell.web->evaluations.size(), 1u);
    EXPECT_EQ(h.shell.web->evaluations[0].script, scripts::startScript);
    EXPECT_EQ(h.shell.web->asyncCalls.size(), 1u);
}

TEST(AppDelegate, FinishedLoadStartsTheTourOnceThePageIsWired) {
    TempFolder pics;
    Harness h(std::nullopt, (pics / "pics").string());
    h.delegate->applicationDidFinishLaunching();
    h.delegate->didFinishNavigation();
    ASSERT_EQ(h.shell.web->asyncCalls.size(), 1u);
    // A wait that fails still starts the mode: its own scripts say what is wrong with the page.
    h.shell.web->answerAsyncCall(ScriptError{"TypeError: boom"});
    EXPECT_TRUE(h.shell.web->evaluations.empty());
    EXPECT_EQ(h.shell.web->asyncCalls.size(), 2u);
}

TEST(AppDelegate, UnattendedRunsNeverWaitForeverOnThePage) {
    const struct {
        const char* name;
        std::optional<std::string> selfTest;
        std::optional<std::string> shots;
        std::function<void(Harness&)> happen;
        const char* line;
        int status;
    } cases[] = {
        {"the page never finishes loading", "out.png", std::nullopt,
         [](Harness& h) {
             h.loop.advance(AutomationBounds::pageLoad - 1s);
             EXPECT_FALSE(h.process.ended());
             h.loop.advance(1s);
         },
         "FAIL load: the page did not finish loading within 60 s\n", 1},
        {"the load fails", std::nullopt, "pics", [](Harness& h) { h.delegate->didFailNavigation("No such file"); },
         "FAIL load: No such file\n", 1},
        {"the page never gets wired", "out.png", std::nullopt,
         [](Harness& h) {
             h.delegate->didFinishNavigation();
             h.loop.advance(AutomationBounds::pageLoad);
         },
         "FAIL load: the page did not finish loading within 60 s\n", 1},
        {"the page's process ends", "out.png", std::nullopt,
         [](Harness& h) {
             h.delegate->didFinishNavigation();
             h.shell.web->answerAsyncCall();
             h.delegate->webProcessDidEnd(WebProcessEnd::crashed);
         },
         "FAIL web content: the page's process crashed\n", 1},
        {"a finished load disarms the load bound", "out.png", std::nullopt,
         [](Harness& h) {
             h.delegate->didFinishNavigation();
             h.shell.web->answerAsyncCall();
             h.shell.web->answerEvaluation(ScriptValue::ofText("1 moves in 1 stages"));
             h.loop.advance(4s);
             h.shell.web->answerEvaluation(ScriptValue::ofText(R"({"progress":"50%","cubeColors":6})"));
             h.shell.web->answerSnapshot(PngBytes{1, 2, 3});
             h.loop.advance(AutomationBounds::pageLoad * 2);
         },
         nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h(c.selfTest, c.shots);
        h.delegate->applicationDidFinishLaunching();
        c.happen(h);
        EXPECT_EQ(h.process.finishes, 1);
        if (c.line) {
            EXPECT_EQ(h.process.standardOutput, c.line);
        }
        EXPECT_EQ(h.process.status, c.status);
    }
}

}  // namespace
}  // namespace qprism
