#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/launch_options.h"
#include "app/storage_move.h"
#include "automation/watchdog.h"
#include "platform/bundle.h"
#include "platform/desktop.h"
#include "platform/main_loop.h"
#include "platform/process.h"
#include "platform/settings.h"
#include "platform/shell.h"
#include "platform/web_view.h"

namespace qprism {

// What the delegate needs of the platform; all of it outlives the delegate.
struct AppServices {
    Shell& shell;
    Bundle& bundle;
    Process& process;
    Desktop& desktop;
    MainLoop& loop;
    Settings& settings;
    // Starts the update checker; called once, in the interactive mode only.
    std::function<void()> startUpdates;
};

inline constexpr const char* kMissingWebMessage = "Q-Prism: the web folder is missing from the app.\n";
inline constexpr const char* kFrameAutosaveName = "QPrismMainWindow";

// What the page says after it was reloaded by itself because its content process ended.
std::string reopenedNotice(WebProcessEnd why);

// The application delegate: builds the window and the web view when launching has finished,
// decides every navigation and hands finished loads over to an unattended mode.
class AppDelegate final : public NavigationDelegate {
public:
    AppDelegate(LaunchOptions launch, AppServices services);
    ~AppDelegate() override;

    void applicationDidFinishLaunching();

    NavigationPolicy decidePolicy(const NavigationRequest& request) override;
    void didFinishNavigation() override;
    void didFailNavigation(const std::string& description) override;
    void webProcessDidEnd(WebProcessEnd why) override;

private:
    // The storage move while it runs: every event of the view goes to it then.
    NavigationDelegate* movingStorage() const;
    void startUnattendedMode();
    void loadPage(const std::filesystem::path& folder);
    void runSelfTest(const std::string& path);
    void takeShots(const std::string& folderPath);

    std::unique_ptr<Window> window_;
    std::unique_ptr<WebView> web_;
    // The one move of the page's storage from its old address, while it runs and until its flag
    // is written.
    std::unique_ptr<StorageMove> storageMove_;
    const LaunchOptions launch_;

    AppServices services_;
    Watchdog watchdog_;
    // When the page's content process last ended in the interactive mode.
    std::optional<std::chrono::steady_clock::time_point> lastWebProcessEnd_;
    // What the page says once its reload after such an end has finished.
    std::optional<std::string> noticeAfterReload_;
    // The user's press that caused the last hand-off: one press, one hand-off at most.
    std::optional<std::uint64_t> lastHandOffGesture_;
};

}  // namespace qprism
