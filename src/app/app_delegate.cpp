#include "app/app_delegate.h"

#include "app/hand_off_policy.h"
#include "app/navigation_policy.h"
#include "app/web_folder.h"
#include "contract/page_scripts.h"
#include "automation/screenshot_tour.h"
#include "automation/self_test_mode.h"

namespace qprism {
namespace {

// A second end of the page's process this soon after the first means reloading will not help.
constexpr std::chrono::seconds kPageGoneWindow{30};

const char* describe(WebProcessEnd why) {
    switch (why) {
    case WebProcessEnd::crashed: return "crashed";
    case WebProcessEnd::exceededMemory: return "exceeded its memory limit";
    case WebProcessEnd::terminatedByApi: return "was terminated";
    }
    return "ended";
}

}  // namespace

std::string reopenedNotice(WebProcessEnd why) {
    if (why == WebProcessEnd::exceededMemory) return "The trainer ran out of memory and was reopened.";
    return "The trainer stopped unexpectedly and was reopened.";
}

AppDelegate::AppDelegate(LaunchOptions launch, AppServices services)
    : launch_(std::move(launch)),
      services_(std::move(services)),
      watchdog_(services_.loop, services_.process) {}

// The view goes before the window that holds it.
AppDelegate::~AppDelegate() {
    storageMove_.reset();
    web_.reset();
    window_.reset();
}

void AppDelegate::applicationDidFinishLaunching() {
    const bool isUnattended = launch_.unattended();
    web_ = services_.shell.createWebView(isUnattended, *this);
    window_ = services_.shell.createWindow(isUnattended, *web_);

    const auto folder = webFolder(services_.bundle);
    if (!folder) {
        services_.process.writeStandardError(kMissingWebMessage);
        services_.shell.terminate();
        return;
    }
    if (isUnattended) {
        // The mode starts from the finished load; a page that never gets there must not hold the
        // run forever.
        watchdog_.arm(AutomationBounds::pageLoad, "load: the page did not finish loading");
        // Their storage lives for the run only: nothing to move.
        loadPage(*folder);
        window_->orderFrontOffscreen();
        return;
    }
    if (StorageMove::needed(services_.settings)) {
        // The page must find what it kept before, so it loads only once the move has ended,
        // moved or not (a failed move is tried again at the next start).
        storageMove_ = std::make_unique<StorageMove>(*web_, services_.settings, services_.loop);
        storageMove_->start([this, folder = *folder](const StorageMove::Outcome& outcome) {
            if (!outcome.moved)
                services_.process.writeStandardError(
                    "Q-Prism: the page's saved data could not be moved to its new address (" + outcome.failure +
                    "); it stays where it was and the move is tried again at the next start.\n");
            loadPage(folder);
        });
    } else {
        loadPage(*folder);
    }
    if (services_.startUpdates) services_.startUpdates();
    window_->showRemembering(kFrameAutosaveName);
}

void AppDelegate::loadPage(const std::filesystem::path& folder) { web_->loadApp(folder, "index.html"); }

NavigationDelegate* AppDelegate::movingStorage() const {
    return storageMove_ && storageMove_->running() ? storageMove_.get() : nullptr;
}

NavigationPolicy AppDelegate::decidePolicy(const NavigationRequest& request) {
    if (auto* move = movingStorage()) return move->decidePolicy(request);
    const NavigationDecision decision = decideNavigation(request.url);
    // What is not handed over is still cancelled: the page stays where it is.
    if (decision.openOnDesktop && mayHandOff(request, lastHandOffGesture_)) {
        lastHandOffGesture_ = request.gesture;
        services_.desktop.openUri(*request.url);
    }
    return decision.policy;
}

void AppDelegate::didFinishNavigation() {
    if (auto* move = movingStorage()) {
        move->didFinishNavigation();
        return;
    }
    if (!launch_.unattended()) {
        if (noticeAfterReload_) {
            const std::string text = std::move(*noticeAfterReload_);
            noticeAfterReload_.reset();
            web_->callAsyncJavaScript(scripts::showNotice(text), [](const std::optional<ScriptError>&) {});
        }
        return;
    }
    // The load bound stays armed until the page has run its scripts: the mode's first click must
    // find the page wired. Whatever the wait ends with, the mode's own scripts report the rest.
    web_->callAsyncJavaScript(scripts::untilWired, [this](const std::optional<ScriptError>&) { startUnattendedMode(); });
}

void AppDelegate::startUnattendedMode() {
    watchdog_.disarm();
    if (launch_.mode == LaunchOptions::Mode::selfTest)
        runSelfTest(launch_.target);
    else
        takeShots(launch_.target);
}

void AppDelegate::didFailNavigation(const std::string& description) {
    if (auto* move = movingStorage()) {
        move->didFailNavigation(description);
        return;
    }
    // Interactive: the window keeps showing what it showed, as the engine leaves it.
    noticeAfterReload_.reset();
    if (launch_.unattended()) services_.process.finish("FAIL load: " + description, 1);
}

void AppDelegate::webProcessDidEnd(WebProcessEnd why) {
    if (auto* move = movingStorage()) {
        move->webProcessDidEnd(why);
        return;
    }
    if (launch_.unattended()) {
        services_.process.finish(std::string("FAIL web content: the page's process ") + describe(why), 1);
        return;
    }
    if (!web_ || !window_) return;
    const auto now = services_.loop.now();
    const bool endedRecently = lastWebProcessEnd_ && now - *lastWebProcessEnd_ < kPageGoneWindow;
    lastWebProcessEnd_ = now;
    if (!endedRecently) {
        noticeAfterReload_ = reopenedNotice(why);
        web_->reload();
        return;
    }
    // The message says it; the reload the user then asks for needs no word in the page.
    noticeAfterReload_.reset();
    window_->showPageGone([this] {
        lastWebProcessEnd_.reset();
        web_->reload();
    });
}

void AppDelegate::runSelfTest(const std::string& path) {
    qprism::runSelfTest({*web_, services_.loop, services_.process, watchdog_}, path);
}

void AppDelegate::takeShots(const std::string& folderPath) {
    qprism::takeShots({*web_, services_.loop, services_.process, watchdog_}, folderPath);
}

}  // namespace qprism
