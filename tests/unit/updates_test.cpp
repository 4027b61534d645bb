#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../fake/fake_platform.h"
#include "updates/site_addresses.h"
#include "updates/update_decision.h"
#include "updates/updates.h"

namespace qprism {
namespace {

using namespace std::chrono_literals;

TEST(UpdateDecision, SevenRows) {
    struct Case {
        const char* what;
        std::optional<std::string> feedVersion;
        bool newer;
        bool asked;
        std::optional<std::string> offered;
        UpdateAction expected;
    };
    const std::vector<Case> cases = {
        {"1: already offered", "2.0", true, false, "2.0", UpdateAction::nothing},
        {"2: offered another", "2.0", true, false, "1.9", UpdateAction::offer},
        {"2: never offered", "2.0", true, false, std::nullopt, UpdateAction::offer},
        {"2: same number, other text", "2.0", true, false, "2", UpdateAction::offer},
        {"3: asked, already offered", "2.0", true, true, "2.0", UpdateAction::offer},
        {"3: asked, never offered", "2.0", true, true, std::nullopt, UpdateAction::offer},
        {"4: asked, not newer", "1.0", false, true, "1.0", UpdateAction::latestVersionDialog},
        {"5: asked, no feed", std::nullopt, false, true, std::nullopt, UpdateAction::unreachableDialog},
        {"6: not newer", "1.0", false, false, std::nullopt, UpdateAction::nothing},
        {"7: no feed", std::nullopt, false, false, "2.0", UpdateAction::nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(decideUpdate(c.feedVersion, c.newer, c.asked, c.offered), c.expected);
    }
}

class UpdatesTest : public ::testing::Test {
protected:
    UpdatesTest() { bundle.version = "1.4"; }

    // Answers the oldest request with `body`, runs what the answer queued, then answers the
    // dialogs it opened.
    void answer(std::optional<std::string> body) {
        http.answer(std::move(body));
        loop.drain();
        dialogs.respond();
    }
    std::optional<std::string> offered() { return settings.getString("updates", "updateOffered"); }

    fake::FakeMainLoop loop;
    fake::FakeHttpClient http;
    fake::FakeSettings settings;
    fake::FakeDialogs dialogs;
    fake::FakeDesktop desktop;
    fake::FakeBundle bundle;
    std::unique_ptr<Updates> updates =
        std::make_unique<Updates>(UpdatesServices{loop, http, settings, dialogs, desktop, bundle, "example.com"});
};

const Dialogs::Answer kGetIt = 0;
const Dialogs::Answer kLater = 1;
const Dialogs::Answer kClosed = std::nullopt;

const char* const kNewerFeed = R"({"version":"2.0","url":"https://example.com/download"})";

TEST_F(UpdatesTest, AddressesComeFromTheSiteHost) {
    EXPECT_EQ(updates->pageURL(), "https://example.com/apps/q-prism/");
    updates->checkNow();
    ASSERT_EQ(http.requests.size(), 1u);
    EXPECT_EQ(http.requests[0].url, "https://example.com/updates/q-prism.json");
    openProductPage(desktop, "example.com");
    EXPECT_EQ(desktop.opened, std::vector<std::string>{"https://example.com/apps/q-prism/"});
}

TEST_F(UpdatesTest, OutcomesOfOneCheck) {
    struct Case {
        const char* what;
        std::optional<std::string> current;
        std::optional<std::string> stored;
        bool asked;
        std::optional<std::string> body;
        Dialogs::Answer answer;
        std::vector<Alert> dialogs;
        std::optional<std::string> storedAfter;
        std::vector<std::string> opened;
    };
    const Alert offer20{"Q-Prism 2.0 is available",
                        "You have 1.4. The new version is a free download from example.com.",
                        {"Get It", "Later"}};
    const Alert latest{"You have the latest version", "Q-Prism 1.4 is the newest there is.", {}};
    const Alert unreachable{"Could not reach example.com", "Check your internet connection and try again later.", {}};
    const std::vector<Case> cases = {
        {"automatic, newer, Get It", "1.4", std::nullopt, false, kNewerFeed, kGetIt, {offer20}, "2.0",
         {"https://example.com/download"}},
        {"automatic, newer, Later", "1.4", std::nullopt, false, kNewerFeed, kLater, {offer20}, "2.0", {}},
        {"automatic, newer, closed", "1.4", "1.9", false, kNewerFeed, kClosed, {offer20}, "2.0", {}},
        {"automatic, already offered", "1.4", "2.0", false, kNewerFeed, kGetIt, {}, "2.0", {}},
        {"asked, already offered", "1.4", "2.0", true, kNewerFeed, kGetIt, {offer20}, "2.0",
         {"https://example.com/download"}},
        {"no url: the product page", "1.4", std::nullopt, true, R"({"version":"2.0"})", kGetIt, {offer20}, "2.0",
         {"https://example.com/apps/q-prism/"}},
        {"rejected url: the product page", "1.4", std::nullopt, true,
         R"({"version":"2.0","url":"https://exa mple.com/"})", kGetIt, {offer20}, "2.0",
         {"https://example.com/apps/q-prism/"}},
        {"non-web url: the product page", "1.4", std::nullopt, true, R"({"version":"2.0","url":"file:///bin/sh"})",
         kGetIt, {offer20}, "2.0", {"https://example.com/apps/q-prism/"}},
        {"no version of our own", std::nullopt, std::nullopt, false, R"({"version":"0.0.1"})", kLater,
         {{"Q-Prism 0.0.1 is available", "You have 0. The new version is a free download from example.com.",
           {"Get It", "Later"}}},
         "0.0.1", {}},
        {"asked, equal", "1.4", std::nullopt, true, R"({"version":"1.4.0"})", kGetIt, {latest}, std::nullopt, {}},
        {"asked, older", "1.4", "1.0", true, R"({"version":"1.3.99"})", kGetIt, {latest}, "1.0", {}},
        {"automatic, equal", "1.4", std::nullopt, false, R"({"version":"1.4"})", kGetIt, {}, std::nullopt, {}},
        {"asked, no answer", "1.4", std::nullopt, true, std::nullopt, kGetIt, {unreachable}, std::nullopt, {}},
        {"asked, a number beside", "1.4", std::nullopt, true, R"({"version":"2.0","size":3})", kGetIt, {unreachable},
         std::nullopt, {}},
        {"asked, empty object", "1.4", std::nullopt, true, "{}", kGetIt, {unreachable}, std::nullopt, {}},
        {"automatic, no answer", "1.4", "1.9", false, std::nullopt, kGetIt, {}, "1.9", {}},
        {"automatic, array", "1.4", std::nullopt, false, R"([])", kGetIt, {}, std::nullopt, {}},
        // The offer names the host Get It opens, whatever the feed says.
        {"download elsewhere: that host named", "1.4", std::nullopt, true,
         R"({"version":"2.0","url":"https://Mirror.Example.NET:8443/q-prism?from=feed"})", kGetIt,
         {{"Q-Prism 2.0 is available", "You have 1.4. The new version is a free download from mirror.example.net.",
           {"Get It", "Later"}}},
         "2.0", {"https://Mirror.Example.NET:8443/q-prism?from=feed"}},
        {"download from an IP literal", "1.4", std::nullopt, true,
         R"({"version":"2.0","url":"http://[2001:db8::1]/q"})", kLater,
         {{"Q-Prism 2.0 is available", "You have 1.4. The new version is a free download from [2001:db8::1].",
           {"Get It", "Later"}}},
         "2.0", {}},
        {"a line separator in the version: no feed", "1.4", std::nullopt, true,
         R"({"version":"99.0\u2028Urgent security fix: press Get It","url":"https://evil.example/"})", kGetIt,
         {unreachable}, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings.values.clear();
        dialogs.shown.clear();
        desktop.opened.clear();
        bundle.version = c.current;
        if (c.stored) settings.setString("updates", "updateOffered", *c.stored);
        dialogs.answers = {c.answer};
        if (c.asked)
            updates->checkNow();
        else
            updates->start();
        answer(c.body);
        ASSERT_EQ(dialogs.shown.size(), c.dialogs.size());
        for (std::size_t i = 0; i < c.dialogs.size(); ++i) {
            EXPECT_EQ(dialogs.shown[i].message, c.dialogs[i].message);
            EXPECT_EQ(dialogs.shown[i].informative, c.dialogs[i].informative);
            EXPECT_EQ(dialogs.shown[i].buttons, c.dialogs[i].buttons);
        }
        EXPECT_EQ(offered(), c.storedAfter);
        EXPECT_EQ(desktop.opened, c.opened);
        // A fresh instance for the next row, so that `start` checks again.
        updates = std::make_unique<Updates>(
            UpdatesServices{loop, http, settings, dialogs, desktop, bundle, "example.com"});
    }
}

TEST_F(UpdatesTest, OfferIsStoredBeforeTheDialogShows) {
    std::optional<std::string> storedWhileShowing;
    dialogs.onShow = [&](const Alert&) { storedWhileShowing = offered(); };
    updates->start();
    answer(kNewerFeed);
    EXPECT_EQ(storedWhileShowing, "2.0");
}

TEST_F(UpdatesTest, GetItActsOnTheAnswerNotOnTheShowing) {
    updates->start();
    http.answer(kNewerFeed);
    ASSERT_EQ(dialogs.open.size(), 1u);
    EXPECT_TRUE(desktop.opened.empty());
    dialogs.respond();
    EXPECT_EQ(desktop.opened, std::vector<std::string>{"https://example.com/download"});
}

TEST_F(UpdatesTest, AnAnswerAfterTheCheckerIsGoneIsDropped) {
    updates->checkNow();
    http.answer(kNewerFeed);
    updates.reset();
    dialogs.respond();
    EXPECT_TRUE(desktop.opened.empty());
}

TEST_F(UpdatesTest, StartChecksOnceThenEveryDay) {
    updates->start();
    updates->start();
    EXPECT_EQ(http.requests.size(), 1u);
    EXPECT_EQ(loop.pendingTimers(), 1u);
    loop.advance(86399s);
    EXPECT_EQ(http.requests.size(), 1u);
    loop.advance(1s);
    EXPECT_EQ(http.requests.size(), 2u);
    loop.advance(86400s);
    EXPECT_EQ(http.requests.size(), 3u);
}

TEST_F(UpdatesTest, OffersAcrossChecks) {
    dialogs.answers = {kLater, kLater, kLater, kLater};
    updates->start();
    answer(kNewerFeed);  // offered, "Later"
    loop.advance(86400s);
    answer(kNewerFeed);  // the same text: silent
    EXPECT_EQ(dialogs.shown.size(), 1u);
    updates->checkNow();
    answer(kNewerFeed);  // asked: offered again
    EXPECT_EQ(dialogs.shown.size(), 2u);
    loop.advance(86400s);
    answer(R"({"version":"2.0.1"})");  // another newer text
    ASSERT_EQ(dialogs.shown.size(), 3u);
    EXPECT_EQ(dialogs.shown[2].message, "Q-Prism 2.0.1 is available");
    EXPECT_EQ(offered(), "2.0.1");
    EXPECT_TRUE(desktop.opened.empty());
}

TEST(UpdatesWithoutASite, NothingIsFetchedAndAnAskedCheckSaysSo) {
    fake::FakeMainLoop loop;
    fake::FakeHttpClient http;
    fake::FakeSettings settings;
    fake::FakeDialogs dialogs;
    fake::FakeDesktop desktop;
    fake::FakeBundle bundle;
    Updates updates(UpdatesServices{loop, http, settings, dialogs, desktop, bundle, "example.com", false});
    updates.start();
    loop.advance(std::chrono::hours(49));
    EXPECT_TRUE(http.requests.empty());
    EXPECT_TRUE(dialogs.shown.empty());
    updates.checkNow();
    EXPECT_TRUE(http.requests.empty());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].message, "No update site is set for this build");
}

TEST_F(UpdatesTest, OverlappingChecksEachDecide) {
    updates->start();
    updates->checkNow();
    updates->checkNow();
    answer(std::nullopt);
    answer(R"({"version":"1.0"})");
    answer(std::nullopt);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].message, "You have the latest version");
    EXPECT_EQ(dialogs.shown[1].message, "Could not reach example.com");
}

TEST_F(UpdatesTest, AnAnswerAfterTheInstanceIsGoneIsDropped) {
    updates->start();
    updates.reset();
    EXPECT_EQ(loop.pendingTimers(), 0u);
    answer(kNewerFeed);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(settings.writes, 0);
}

}  // namespace
}  // namespace qprism
