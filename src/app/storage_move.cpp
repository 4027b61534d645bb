#include "app/storage_move.h"

#include <charconv>
#include <utility>

#include "contract/page_scripts.h"
#include "webroot/web_root.h"

namespace qprism {
namespace {

// Every file: address shares one storage origin; the root is as good as any and names no file.
constexpr const char* kOldAddress = "file:///";
constexpr const char* kEmptyDocument = "<!doctype html><meta charset=\"utf-8\"><title>storage</title>";

std::string newAddress() { return webroot::address(""); }

// "copied/found", as the write script answers.
std::optional<std::pair<std::size_t, std::size_t>> counts(const std::string& text) {
    const std::size_t slash = text.find('/');
    if (slash == std::string::npos) return std::nullopt;
    std::size_t copied = 0;
    std::size_t found = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    const auto a = std::from_chars(begin, begin + slash, copied);
    const auto b = std::from_chars(begin + slash + 1, end, found);
    if (a.ec != std::errc() || a.ptr != begin + slash || b.ec != std::errc() || b.ptr != end) return std::nullopt;
    return std::pair{copied, found};
}

}  // namespace

StorageMove::StorageMove(WebView& view, Settings& settings, MainLoop& loop)
    : view_(view), settings_(settings), loop_(loop) {}

StorageMove::~StorageMove() {
    if (bound_) loop_.cancel(*bound_);
    // Not yet committed for certain: the next start does it again, which writes nothing twice.
    if (commit_) loop_.cancel(*commit_);
}

bool StorageMove::needed(Settings& settings) {
    return settings.getString(kStorageGroup, kStorageMovedKey) != "true";
}

void StorageMove::start(std::function<void(const Outcome&)> done) {
    done_ = std::move(done);
    bound_ = loop_.postAfter(kTimeBound, [this] {
        bound_.reset();
        finish({false, 0, found_, "no answer from the engine in time"});
    });
    stage_ = Stage::checking;
    // A profile with nothing stored at all (a first start) costs no document.
    view_.hasStoredPageData([this](bool any) {
        if (stage_ != Stage::checking) return;
        if (!any) {
            finish({true, 0, 0, {}});
            return;
        }
        stage_ = Stage::reading;
        view_.loadHtml(kEmptyDocument, kOldAddress);
    });
}

NavigationPolicy StorageMove::decidePolicy(const NavigationRequest& request) {
    // The two empty documents and nothing else; nothing is ever handed over while the move runs.
    if (request.newWindow || !request.url) return NavigationPolicy::cancel;
    if (*request.url == kOldAddress || *request.url == newAddress()) return NavigationPolicy::allow;
    return NavigationPolicy::cancel;
}

void StorageMove::didFinishNavigation() {
    if (stage_ == Stage::reading) read();
    else if (stage_ == Stage::writing) write(entries_);
}

void StorageMove::read() {
    view_.evaluateJavaScript(scripts::storageRead, [this](ScriptResult result) {
        if (stage_ != Stage::reading) return;
        const auto* value = std::get_if<ScriptValue>(&result);
        if (!value || value->kind != ScriptValue::Kind::text || !value->text.starts_with('[')) {
            const auto* error = std::get_if<ScriptError>(&result);
            finish({false, 0, 0, "the old storage could not be read" + (error ? ": " + error->description : "")});
            return;
        }
        if (value->text == "[]") {
            // Nothing kept before: nothing to move, now or later.
            finish({true, 0, 0, {}});
            return;
        }
        entries_ = value->text;
        stage_ = Stage::writing;
        view_.loadHtml(kEmptyDocument, newAddress());
    });
}

void StorageMove::write(const std::string& entriesJson) {
    view_.evaluateJavaScript(scripts::storageWrite(kStorageMovedMark, entriesJson), [this](ScriptResult result) {
        if (stage_ != Stage::writing) return;
        const auto* value = std::get_if<ScriptValue>(&result);
        const auto numbers = value && value->kind == ScriptValue::Kind::text ? counts(value->text) : std::nullopt;
        if (!numbers) {
            const auto* error = std::get_if<ScriptError>(&result);
            finish({false, 0, 0, "the new storage could not be written" + (error ? ": " + error->description : "")});
            return;
        }
        finish({true, numbers->first, numbers->second, {}});
    });
}

void StorageMove::didFailNavigation(const std::string& description) {
    finish({false, 0, 0, "an empty document did not load: " + description});
}

void StorageMove::webProcessDidEnd(WebProcessEnd) { finish({false, 0, 0, "the engine's process ended"}); }

void StorageMove::finish(Outcome outcome) {
    if (stage_ == Stage::finished) return;
    stage_ = Stage::finished;
    if (bound_) {
        loop_.cancel(*bound_);
        bound_.reset();
    }
    if (outcome.moved) {
        const auto mark = [this] {
            commit_.reset();
            settings_.setString(kStorageGroup, kStorageMovedKey, "true");
        };
        if (outcome.copied == 0) mark();
        else commit_ = loop_.postAfter(kCommitWait, mark);
    }
    loop_.post([this, outcome = std::move(outcome)] {
        if (auto done = std::move(done_)) done(outcome);
    });
}

}  // namespace qprism
