#pragma once

// The update checker: a check at start and every day after, and one whenever the user asks.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/bundle.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "platform/http_client.h"
#include "platform/main_loop.h"
#include "platform/settings.h"
#include "updates/feed.h"

namespace qprism {

// All of it outlives the `Updates` instance; everything is used on the main thread.
struct UpdatesServices {
    MainLoop& loop;
    HttpClient& http;
    Settings& settings;
    Dialogs& dialogs;
    Desktop& desktop;
    Bundle& bundle;
    // The maker's web site, as "host" or "host:port".
    std::string siteHost;
    // False for a build made without a site of its own: nothing is fetched, and a check the user
    // asks for says that no update site is set.
    bool siteConfigured = true;
};

inline constexpr const char* kUpdatesGroup = "updates";
inline constexpr const char* kUpdateOfferedKey = "updateOffered";

class Updates {
public:
    explicit Updates(UpdatesServices services);
    ~Updates();
    Updates(const Updates&) = delete;
    Updates& operator=(const Updates&) = delete;

    // The running program's version as the build carries it, or "0".
    static std::string currentVersion(const Bundle& bundle);
    std::string currentVersion() const { return currentVersion(services_.bundle); }

    const std::string& pageURL() const { return pageURL_; }

    // One check now, then one every 24 hours; later calls do nothing. Nothing without a site.
    void start();
    // A check the user asked for: it always ends in a dialog.
    void checkNow();

private:
    void check(bool asked);
    void decide(const FeedReading& feed, bool asked);
    void offer(const FeedReading& feed);

    UpdatesServices services_;
    std::string pageURL_;
    std::string feedURL_;
    std::optional<MainLoop::TimerId> timer_;
    // Answers that arrive after this instance is gone are dropped.
    std::shared_ptr<Updates*> self_;
};

}  // namespace qprism
