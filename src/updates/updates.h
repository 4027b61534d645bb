#pragma once

// The update checker and the documentation commands; the Help menu targets the shared instance.

#include <filesystem>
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
#include "platform/text_normalizer.h"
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
    TextNormalizer& text;
    // The maker's web site, as "host" or "host:port".
    std::string siteHost;
};

inline constexpr const char* kUpdatesGroup = "updates";
inline constexpr const char* kUpdateOfferedKey = "updateOffered";

class Updates {
public:
    explicit Updates(UpdatesServices services);
    ~Updates();
    Updates(const Updates&) = delete;
    Updates& operator=(const Updates&) = delete;

    // The one instance the application uses: `install` makes it, once, at start-up (a second call
    // returns the first instance); `shared` before `install` is a programming error and aborts.
    static Updates& install(UpdatesServices services);
    static Updates& shared();

    // The running program's version as the build carries it, or "0".
    static std::string currentVersion(const Bundle& bundle);
    std::string currentVersion() const { return currentVersion(services_.bundle); }

    const std::string& pageURL() const { return pageURL_; }

    // One check now, then one every 24 hours; later calls do nothing.
    void start();
    // A check the user asked for: it always ends in a dialog.
    void checkNow();
    void openPage();

    // The documentation file whose name ends with `suffix`, looked up afresh.
    std::optional<std::filesystem::path> findDocument(std::string_view suffix) const;
    void openManual();
    void revealAIGuide();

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
