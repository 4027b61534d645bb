#pragma once

// Contract for the update checker and the documentation commands; the Help menu targets the
// shared instance. (Implementation in progress.)

#include <optional>
#include <string>
#include <string_view>

#include "platform/bundle.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "platform/http_client.h"
#include "platform/main_loop.h"
#include "platform/settings.h"

namespace qprism {

struct UpdatesServices {
    MainLoop& loop;
    HttpClient& http;
    Settings& settings;
    Dialogs& dialogs;
    Desktop& desktop;
    Bundle& bundle;
    std::string siteHost;
};

class Updates {
public:
    explicit Updates(UpdatesServices services);

    // The one instance the application uses; `install` makes it, once, at start-up.
    static Updates& install(UpdatesServices services);
    static Updates& shared();

    static std::string currentVersion(const Bundle& bundle);
    static bool isVersion(std::string_view candidate, std::string_view newerThan);

    void start();
    void checkNow();
    void openPage();
    void openManual();
    void revealAIGuide();
};

}  // namespace qprism
