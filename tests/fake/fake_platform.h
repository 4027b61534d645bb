#pragma once

// The platform test double: everything happens in memory, in order, on a manual clock.

#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/bundle.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "platform/http_client.h"
#include "platform/main_loop.h"
#include "platform/process.h"
#include "platform/settings.h"
#include "platform/shell.h"
#include "platform/web_view.h"

namespace qprism::fake {

// Tasks run only when the test advances the clock or drains the queue.
class FakeMainLoop final : public MainLoop {
public:
    void post(Task task) override { queue_.push_back(std::move(task)); }
    TimerId postAfter(std::chrono::milliseconds delay, Task task) override {
        const TimerId id = next_++;
        timers_[id] = {now_ + delay, std::chrono::milliseconds(0), std::move(task)};
        return id;
    }
    TimerId repeatEvery(std::chrono::seconds interval, Task task) override {
        const TimerId id = next_++;
        timers_[id] = {now_ + interval, interval, std::move(task)};
        return id;
    }
    void cancel(TimerId id) override { timers_.erase(id); }
    std::chrono::steady_clock::time_point now() const override { return now_; }

    // Runs queued tasks until none is left.
    void drain() {
        while (!queue_.empty()) {
            Task task = std::move(queue_.front());
            queue_.pop_front();
            task();
        }
    }
    // Moves the clock forward, firing due timers in time order.
    void advance(std::chrono::milliseconds by) {
        const auto end = now_ + by;
        drain();
        for (;;) {
            auto due = timers_.end();
            for (auto it = timers_.begin(); it != timers_.end(); ++it)
                if (it->second.at <= end && (due == timers_.end() || it->second.at < due->second.at)) due = it;
            if (due == timers_.end()) break;
            now_ = due->second.at;
            Task task = due->second.task;
            if (due->second.every.count() > 0)
                due->second.at += due->second.every;
            else
                timers_.erase(due);
            task();
            drain();
        }
        now_ = end;
    }
    std::size_t pendingTimers() const { return timers_.size(); }

private:
    struct Timer {
        std::chrono::steady_clock::time_point at;
        std::chrono::milliseconds every;
        Task task;
    };
    std::deque<Task> queue_;
    std::map<TimerId, Timer> timers_;
    TimerId next_ = 1;
    std::chrono::steady_clock::time_point now_{};
};

// Records the requests; the test answers them, in any order, when it likes.
class FakeWebView final : public WebView {
public:
    struct Evaluation {
        std::string script;
        std::function<void(ScriptResult)> done;
    };
    struct AsyncCall {
        std::string body;
        std::function<void(std::optional<ScriptError>)> done;
    };

    void loadApp(const std::filesystem::path& folder, const std::string& page) override {
        loaded.push_back(folder / page);
    }
    void loadHtml(const std::string& html, const std::string& address) override {
        loadedHtml.emplace_back(html, address);
    }
    void hasStoredPageData(std::function<void(bool)> done) override { storageChecks.push_back(std::move(done)); }
    void evaluateJavaScript(const std::string& script, std::function<void(ScriptResult)> done) override {
        evaluations.push_back({script, std::move(done)});
    }
    void callAsyncJavaScript(const std::string& body, std::function<void(std::optional<ScriptError>)> done) override {
        asyncCalls.push_back({body, std::move(done)});
    }
    void takeSnapshotPng(std::function<void(std::optional<PngBytes>)> done) override {
        snapshots.push_back(std::move(done));
    }
    void reload() override { ++reloads; }

    // Answers the oldest unanswered request of each kind.
    void answerEvaluation(ScriptResult result) {
        auto done = std::move(evaluations.at(answeredEvaluations++).done);
        done(std::move(result));
    }
    void answerAsyncCall(std::optional<ScriptError> error = std::nullopt) {
        auto done = std::move(asyncCalls.at(answeredAsyncCalls++).done);
        done(std::move(error));
    }
    void answerSnapshot(std::optional<PngBytes> png) {
        auto done = std::move(snapshots.at(answeredSnapshots++));
        done(std::move(png));
    }

    std::vector<std::filesystem::path> loaded;
    std::vector<std::pair<std::string, std::string>> loadedHtml;
    std::vector<std::function<void(bool)>> storageChecks;
    std::vector<Evaluation> evaluations;
    std::vector<AsyncCall> asyncCalls;
    std::vector<std::function<void(std::optional<PngBytes>)>> snapshots;
    std::size_t answeredEvaluations = 0;
    std::size_t answeredAsyncCalls = 0;
    std::size_t answeredSnapshots = 0;
    int reloads = 0;
};

class FakeProcess final : public Process {
public:
    void writeStandardError(std::string_view bytes) override { standardError += bytes; }
    // Keeps the first end only: the real process would be gone by a second one.
    void finish(std::string_view line, int exitStatus) override {
        ++finishes;
        if (finishes > 1) return;
        standardOutput = std::string(line) + "\n";
        status = exitStatus;
    }
    void noteTemporaryFile(const std::filesystem::path& path) override { temporaryNotes.push_back(path.string()); }
    void forgetTemporaryFile() override { temporaryNotes.push_back(""); }
    bool ended() const { return finishes > 0; }

    std::string standardError;
    // Each file noted in order, "" for each forget.
    std::vector<std::string> temporaryNotes;
    std::string standardOutput;
    std::optional<int> status;
    int finishes = 0;
};

class FakeDesktop final : public Desktop {
public:
    void openUri(const std::string& uri) override { opened.push_back(uri); }
    void showFileSelected(const std::filesystem::path& file) override { shown.push_back(file); }
    std::vector<std::string> opened;
    std::vector<std::filesystem::path> shown;
};

class FakeBundle final : public Bundle {
public:
    std::optional<std::filesystem::path> resourcesFolder() const override { return resources; }
    std::optional<std::string> shortVersion() const override { return version; }
    std::filesystem::path currentDirectory() const override { return workingDirectory; }

    std::optional<std::filesystem::path> resources;
    std::optional<std::string> version;
    std::filesystem::path workingDirectory = "/nonexistent";
};

class FakeSettings final : public Settings {
public:
    std::optional<std::string> getString(std::string_view group, std::string_view key) override {
        auto it = values.find({std::string(group), std::string(key)});
        if (it == values.end()) return std::nullopt;
        return it->second;
    }
    void setString(std::string_view group, std::string_view key, std::string_view value) override {
        values[{std::string(group), std::string(key)}] = std::string(value);
        ++writes;
    }
    std::map<std::pair<std::string, std::string>, std::string> values;
    int writes = 0;
};

// Keeps every dialog open until the test answers; `respond` answers the open ones in order with
// the next scripted answer (the first button when none is left).
class FakeDialogs final : public Dialogs {
public:
    void show(const Alert& alert, std::function<void(Answer)> done) override {
        shown.push_back(alert);
        open.push_back(std::move(done));
        if (onShow) onShow(alert);
    }
    void respond() {
        while (!open.empty()) {
            auto done = std::move(open.front());
            open.pop_front();
            Answer answer = 0;
            if (!answers.empty()) {
                answer = answers.front();
                answers.pop_front();
            }
            done(answer);
        }
    }
    std::vector<Alert> shown;
    std::deque<std::function<void(Answer)>> open;
    std::deque<Answer> answers;
    std::function<void(const Alert&)> onShow;
};

class FakeHttpClient final : public HttpClient {
public:
    struct Request {
        std::string url;
        std::function<void(std::optional<std::string>)> done;
    };
    void get(const std::string& url, std::function<void(std::optional<std::string>)> done) override {
        requests.push_back({url, std::move(done)});
    }
    void answer(std::optional<std::string> body) {
        auto done = std::move(requests.at(answered++).done);
        done(std::move(body));
    }
    std::vector<Request> requests;
    std::size_t answered = 0;
};

class FakeWindow final : public Window {
public:
    void orderFrontOffscreen() override { ++offscreenShows; }
    void showRemembering(const std::string& autosaveName) override { remembered.push_back(autosaveName); }
    void showPageGone(std::function<void()> onReload) override { pageGone.push_back(std::move(onReload)); }
    int offscreenShows = 0;
    std::vector<std::string> remembered;
    std::vector<std::function<void()>> pageGone;
};

// Hands out fakes and keeps pointers to them for the test to look at.
class FakeShell final : public Shell {
public:
    std::unique_ptr<WebView> createWebView(bool unattended, NavigationDelegate& delegate) override {
        auto view = std::make_unique<FakeWebView>();
        web = view.get();
        webEphemeral = unattended;
        navigationDelegate = &delegate;
        ++webViews;
        return view;
    }
    std::unique_ptr<Window> createWindow(bool unattended, WebView&) override {
        auto w = std::make_unique<FakeWindow>();
        window = w.get();
        windowUnattended = unattended;
        return w;
    }
    void terminate() override { ++terminations; }

    FakeWebView* web = nullptr;
    int webViews = 0;
    FakeWindow* window = nullptr;
    NavigationDelegate* navigationDelegate = nullptr;
    std::optional<bool> webEphemeral;
    std::optional<bool> windowUnattended;
    int terminations = 0;
};

}  // namespace qprism::fake
