#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/main_loop.h"
#include "platform/settings.h"
#include "platform/web_view.h"

namespace qprism {

// Where the flag that ends the move is kept in the settings.
inline constexpr const char* kStorageGroup = "PageStorage";
inline constexpr const char* kStorageMovedKey = "movedFromFileOrigin";
// The same fact under the new address, in the page's storage, written after the last key.
inline constexpr const char* kStorageMovedMark = "q-prism.movedFromFileOrigin";

// Releases up to this one kept the page at a file: address, and its storage (practice sessions,
// the remembered cube, settings) belongs to that origin. The engine moves nothing between
// origins, so this does it through the page's own storage API, once, in the window's view before
// the page loads there: an empty document at a file: address reads every key, then an empty
// document at the application's own address writes each key that is absent there, and reads them
// back. (A view of its own, outside the window, took over five seconds a document.)
//
// The old copy is only read. A key already present under the new address is never written, so
// a move cut short is simply done again at the next start without overwriting or duplicating
// anything. The flag in the settings is set only once the engine has had time to commit what
// was written; a mark in the new storage keeps a later move from writing anything even when the
// settings are lost.
class StorageMove final : public NavigationDelegate {
public:
    struct Outcome {
        bool moved;               // false: it failed and will be tried at the next start
        std::size_t copied = 0;   // keys written under the new address
        std::size_t found = 0;    // keys found under the old one
        std::string failure;      // why it failed
    };

    // The engine commits a page's storage to disk within half a second of a write; the flag
    // waits for longer than that.
    static constexpr std::chrono::milliseconds kCommitWait{2000};
    // A move that takes longer than this has failed; the page loads anyway.
    static constexpr std::chrono::milliseconds kTimeBound{30000};

    // `view` is lent for the length of the move; its delegate hands every event on to this
    // while `running()`.
    StorageMove(WebView& view, Settings& settings, MainLoop& loop);
    ~StorageMove() override;

    // Whether a move is still to be done.
    static bool needed(Settings& settings);

    // `done` runs once, on the main loop, never inside this call.
    void start(std::function<void(const Outcome&)> done);
    bool running() const { return stage_ == Stage::reading || stage_ == Stage::writing; }

    NavigationPolicy decidePolicy(const NavigationRequest& request) override;
    void didFinishNavigation() override;
    void didFailNavigation(const std::string& description) override;
    void webProcessDidEnd(WebProcessEnd why) override;

private:
    enum class Stage { idle, checking, reading, writing, finished };
    void read();
    void write(const std::string& entriesJson);
    void finish(Outcome outcome);

    WebView& view_;
    Settings& settings_;
    MainLoop& loop_;
    Stage stage_ = Stage::idle;
    std::string entries_;
    std::size_t found_ = 0;
    std::function<void(const Outcome&)> done_;
    std::optional<MainLoop::TimerId> bound_;
    std::optional<MainLoop::TimerId> commit_;
};

}  // namespace qprism
