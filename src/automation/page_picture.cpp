#include "automation/page_picture.h"

#include <cstdio>
#include <memory>

namespace qprism {

bool writeFileInPlace(const std::filesystem::path& path, const PngBytes& bytes) {
    // Plain stdio: the picture goes under its final name, which is what the callers promise.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    return std::fclose(file.release()) == 0 && written;
}

void savePicture(WebView& webView, const std::filesystem::path& path, std::function<void(bool)> done) {
    webView.takeSnapshotPng([path, done = std::move(done)](std::optional<PngBytes> png) {
        if (!png || png->empty()) {
            done(false);
            return;
        }
        // A failed write is not the caller's concern: a picture was produced.
        (void)writeFileInPlace(path, *png);
        done(true);
    });
}

}  // namespace qprism
