#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/process.h"
#include "platform/web_view.h"

namespace qprism {

// Snapshot of the view as PNG, put at `path` whole or not at all (see replaceFile; a link there is
// replaced, not followed).
// `done(failure)` comes once, on the main thread, after the file is in place; `failure` says what
// went wrong ("no picture" when the view gave no image) and is absent on success.
void savePicture(WebView& webView, Process& process, const std::filesystem::path& path,
                 std::function<void(std::optional<std::string> failure)> done);

}  // namespace qprism
