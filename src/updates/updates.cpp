#include "updates/updates.h"

#include "updates/addresses.h"
#include "updates/site_addresses.h"
#include "updates/update_decision.h"
#include "updates/version.h"

namespace qprism {
namespace {

constexpr std::chrono::seconds kCheckInterval{86400};

}  // namespace

Updates::Updates(UpdatesServices services)
    : services_(std::move(services)), self_(std::make_shared<Updates*>(this)) {
    auto addresses = siteAddresses(services_.siteHost);
    pageURL_ = std::move(addresses.productPage);
    feedURL_ = std::move(addresses.feed);
}

Updates::~Updates() {
    *self_ = nullptr;
    if (timer_) services_.loop.cancel(*timer_);
}

std::string Updates::currentVersion(const Bundle& bundle) { return bundle.shortVersion().value_or("0"); }

void Updates::start() {
    if (timer_ || !services_.siteConfigured) return;
    check(false);
    timer_ = services_.loop.repeatEvery(kCheckInterval, [this] { check(false); });
}

void Updates::checkNow() {
    if (!services_.siteConfigured) {
        services_.dialogs.show({"No update site is set for this build",
                                "This copy of Q-Prism was built without the address of a site to look for new "
                                "versions at, so it cannot check for updates.",
                                {}},
                               [](Dialogs::Answer) {});
        return;
    }
    check(true);
}

void Updates::check(bool asked) {
    std::weak_ptr<Updates*> weak = self_;
    services_.http.get(feedURL_, [weak, asked](std::optional<std::string> body) {
        const auto self = weak.lock();
        if (!self || !*self) return;
        Updates& updates = **self;
        updates.decide(readFeed(body, updates.pageURL_), asked);
    });
}

void Updates::decide(const FeedReading& feed, bool asked) {
    const std::string current = currentVersion();
    const bool newer = feed.version && isNewerVersion(*feed.version, current);
    const auto offered = services_.settings.getString(kUpdatesGroup, kUpdateOfferedKey);
    switch (decideUpdate(feed.version, newer, asked, offered)) {
    case UpdateAction::nothing:
        return;
    case UpdateAction::offer:
        offer(feed);
        return;
    case UpdateAction::latestVersionDialog:
        services_.dialogs.show(
            {"You have the latest version", "Q-Prism " + current + " is the newest there is.", {}},
            [](Dialogs::Answer) {});
        return;
    case UpdateAction::unreachableDialog:
        services_.dialogs.show(
            {"Could not reach " + services_.siteHost, "Check your internet connection and try again later.", {}},
            [](Dialogs::Answer) {});
        return;
    }
}

void Updates::offer(const FeedReading& feed) {
    const std::string& version = *feed.version;
    // Recorded before the user answers, whatever the answer.
    services_.settings.setString(kUpdatesGroup, kUpdateOfferedKey, version);
    const Alert alert{"Q-Prism " + version + " is available",
                      // The host Get It opens, so that a feed sending the user elsewhere shows it.
                      "You have " + currentVersion() + ". The new version is a free download from " +
                          webAddressHost(feed.download) + ".",
                      {"Get It", "Later"}};
    std::weak_ptr<Updates*> weak = self_;
    services_.dialogs.show(alert, [weak, download = feed.download](Dialogs::Answer answer) {
        const auto self = weak.lock();
        // "Get It"; "Later" and a dismissed dialog do nothing.
        if (self && *self && answer == 0u) (*self)->services_.desktop.openUri(download);
    });
}

}  // namespace qprism
