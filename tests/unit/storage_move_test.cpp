#include "app/storage_move.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_delegate.h"
#include "contract/page_scripts.h"
#include "fake/fake_platform.h"
#include "test_support.h"

namespace qprism {
namespace {

using namespace std::chrono_literals;

// One start of the program over a profile (the settings), which outlives the start.
struct Start {
    Start(fake::FakeSettings& profile, bool unattended = false) : settings(profile) {
        testing::writeText(root / "web" / "index.html", "<p>");
        bundle.workingDirectory = root.path();
        std::vector<std::string> args{"q-prism"};
        if (unattended) args.insert(args.end(), {"--selftest", (root / "out.png").string()});
        delegate = std::make_unique<AppDelegate>(LaunchOptions::fromArguments(args),
                                                 AppServices{shell, bundle, process, desktop, loop, settings, {}});
        delegate->applicationDidFinishLaunching();
        loop.drain();
    }

    fake::FakeWebView& helper() { return *shell.web; }
    NavigationDelegate& helperDelegate() { return *delegate; }
    bool moving() const { return !shell.web->loadedHtml.empty(); }
    bool pageLoaded() const { return !shell.web->loaded.empty(); }
    bool flagged() { return settings.getString(kStorageGroup, kStorageMovedKey) == "true"; }
    // The helper finished loading its current document and ran the script it was given.
    void documentLoaded() {
        helperDelegate().didFinishNavigation();
        loop.drain();
    }
    // The engine says whether anything at all is stored.
    void stored(bool any) {
        auto done = std::move(shell.web->storageChecks.at(0));
        done(any);
        loop.drain();
    }
    void answer(ScriptResult result) {
        helper().answerEvaluation(std::move(result));
        loop.drain();
    }

    testing::TempFolder root;
    fake::FakeSettings& settings;
    fake::FakeShell shell;
    fake::FakeBundle bundle;
    fake::FakeProcess process;
    fake::FakeDesktop desktop;
    fake::FakeMainLoop loop;
    std::unique_ptr<AppDelegate> delegate;
};

const std::string kEntries = R"([["qprism.view","{\"N\":4}"],["qprism.practice.session.a","{\"v\":2}"]])";

TEST(StorageMove, FirstStartMovesThenLoadsThePageAndSecondStartMovesNothing) {
    fake::FakeSettings profile;
    {
        Start start(profile);
        EXPECT_EQ(start.shell.window->remembered.size(), 1u) << "the window shows while the move runs";
        EXPECT_FALSE(start.pageLoaded()) << "the page waits for the move";
        ASSERT_EQ(start.shell.web->storageChecks.size(), 1u);
        EXPECT_FALSE(start.moving()) << "no document before the engine says something is stored";
        start.stored(true);
        EXPECT_FALSE(*start.shell.webEphemeral) << "the move uses the page's storage";
        EXPECT_EQ(start.shell.webViews, 1) << "in the window's own view";
        ASSERT_EQ(start.helper().loadedHtml.size(), 1u);
        EXPECT_EQ(start.helper().loadedHtml[0].second, "file:///");

        start.documentLoaded();
        ASSERT_EQ(start.helper().evaluations.size(), 1u);
        EXPECT_EQ(start.helper().evaluations[0].script, scripts::storageRead);
        start.answer(ScriptValue::ofText(kEntries));
        ASSERT_EQ(start.helper().loadedHtml.size(), 2u);
        EXPECT_EQ(start.helper().loadedHtml[1].second, "q-prism://app/");
        EXPECT_FALSE(start.pageLoaded());

        start.documentLoaded();
        ASSERT_EQ(start.helper().evaluations.size(), 2u);
        EXPECT_EQ(start.helper().evaluations[1].script, scripts::storageWrite(kStorageMovedMark, kEntries));
        start.answer(ScriptValue::ofText("2/2"));
        EXPECT_TRUE(start.pageLoaded());
        // From here on the view is the page's again.
        EXPECT_EQ(start.delegate->decidePolicy({"https://example.com/", 9}), NavigationPolicy::cancel);
        EXPECT_EQ(start.desktop.opened, std::vector<std::string>{"https://example.com/"});
        EXPECT_FALSE(start.flagged()) << "not before the engine has committed the writes";
        start.loop.advance(StorageMove::kCommitWait);
        EXPECT_TRUE(start.flagged());
        EXPECT_TRUE(start.process.standardError.empty());
    }
    Start second(profile);
    EXPECT_FALSE(second.moving());
    EXPECT_TRUE(second.pageLoaded());
}

TEST(StorageMove, NothingStoredBeforeStartsCleanAndIsNotAskedAgain) {
    fake::FakeSettings profile;
    Start start(profile);
    start.stored(true);
    start.documentLoaded();
    start.answer(ScriptValue::ofText("[]"));
    EXPECT_EQ(start.helper().loadedHtml.size(), 1u) << "nothing is written";
    EXPECT_TRUE(start.pageLoaded());
    EXPECT_TRUE(start.flagged());
}

TEST(StorageMove, AProfileWithNothingStoredAtAllLoadsNoDocument) {
    fake::FakeSettings profile;
    Start start(profile);
    start.stored(false);
    EXPECT_FALSE(start.moving());
    EXPECT_TRUE(start.pageLoaded());
    EXPECT_TRUE(start.flagged());
}

TEST(StorageMove, StoppedBeforeTheFlagIsDoneAgainAtTheNextStart) {
    fake::FakeSettings profile;
    {
        Start start(profile);
        start.stored(true);
        start.documentLoaded();
        start.answer(ScriptValue::ofText(kEntries));
        start.documentLoaded();
        start.answer(ScriptValue::ofText("2/2"));
        start.loop.advance(StorageMove::kCommitWait - 1ms);
        // The program ends here.
    }
    EXPECT_FALSE(profile.getString(kStorageGroup, kStorageMovedKey).has_value());
    Start again(profile);
    again.stored(true);
    ASSERT_TRUE(again.moving());
    again.documentLoaded();
    again.answer(ScriptValue::ofText(kEntries));
    again.documentLoaded();
    // Every key is there already: the script writes none (it only fills absent keys).
    again.answer(ScriptValue::ofText("0/2"));
    EXPECT_TRUE(again.pageLoaded());
    EXPECT_TRUE(again.flagged()) << "nothing was written, so nothing waits for a commit";
}

TEST(StorageMove, AFailedMoveLoadsThePageAnywayAndIsTriedAgain) {
    const std::vector<std::pair<std::string, std::function<void(Start&)>>> failures = {
        {"read fails", [](Start& s) { s.documentLoaded(); s.answer(ScriptError{"SecurityError"}); }},
        {"read gives no list", [](Start& s) { s.documentLoaded(); s.answer(ScriptValue::absent()); }},
        {"write fails",
         [](Start& s) {
             s.documentLoaded();
             s.answer(ScriptValue::ofText(kEntries));
             s.documentLoaded();
             s.answer(ScriptError{"QuotaExceededError"});
         }},
        {"write answers nonsense",
         [](Start& s) {
             s.documentLoaded();
             s.answer(ScriptValue::ofText(kEntries));
             s.documentLoaded();
             s.answer(ScriptValue::ofText("2/x"));
         }},
        {"document fails", [](Start& s) { s.helperDelegate().didFailNavigation("gone"); s.loop.drain(); }},
        {"engine ends", [](Start& s) { s.helperDelegate().webProcessDidEnd(WebProcessEnd::crashed); s.loop.drain(); }},
        {"no answer", [](Start& s) { s.loop.advance(StorageMove::kTimeBound); }},
    };
    for (const auto& [name, fail] : failures) {
        SCOPED_TRACE(name);
        fake::FakeSettings profile;
        Start start(profile);
        start.stored(true);
        fail(start);
        EXPECT_TRUE(start.pageLoaded());
        EXPECT_EQ(start.shell.web->loaded.size(), 1u);
        start.loop.advance(StorageMove::kTimeBound + StorageMove::kCommitWait);
        EXPECT_EQ(start.shell.web->loaded.size(), 1u) << "loaded once";
        EXPECT_FALSE(start.flagged());
        EXPECT_NE(start.process.standardError.find("tried again at the next start"), std::string::npos);
    }
}

TEST(StorageMove, UnattendedModesNeverMove) {
    fake::FakeSettings profile;
    Start start(profile, /*unattended=*/true);
    EXPECT_FALSE(start.moving());
    EXPECT_TRUE(start.pageLoaded());
    EXPECT_FALSE(profile.getString(kStorageGroup, kStorageMovedKey).has_value());
}

TEST(StorageMove, TheViewGoesNowhereElseDuringTheMove) {
    fake::FakeSettings profile;
    Start start(profile);
    start.stored(true);
    auto& d = start.helperDelegate();
    EXPECT_EQ(d.decidePolicy({"file:///", std::nullopt}), NavigationPolicy::allow);
    EXPECT_EQ(d.decidePolicy({"q-prism://app/", std::nullopt}), NavigationPolicy::allow);
    for (const char* url : {"file:///etc/passwd", "q-prism://app/index.html", "https://example.com/", "about:blank"})
        EXPECT_EQ(d.decidePolicy({url, 1}), NavigationPolicy::cancel) << url;
    EXPECT_EQ(d.decidePolicy({"file:///", 1, true}), NavigationPolicy::cancel) << "no new window";
    EXPECT_TRUE(start.desktop.opened.empty());
}

}  // namespace
}  // namespace qprism
