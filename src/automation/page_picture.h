#pragma once

#include <filesystem>
#include <functional>

#include "platform/web_view.h"

namespace qprism {

// Snapshot of the view as PNG, written directly under its final name (an existing file is
// replaced). `done(produced)` comes once, on the main thread, after the file is complete:
// produced is true when PNG bytes were obtained, even if writing them failed.
void savePicture(WebView& webView, const std::filesystem::path& path, std::function<void(bool)> done);

// Writes `bytes` to `path` in place, no temporary file. False when the file could not be written.
bool writeFileInPlace(const std::filesystem::path& path, const PngBytes& bytes);

}  // namespace qprism
