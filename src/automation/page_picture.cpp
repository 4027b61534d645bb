#include "automation/page_picture.h"

#include "platform/posix/replace_file.h"

namespace qprism {

void savePicture(WebView& webView, Process& process, const std::filesystem::path& path,
                 std::function<void(std::optional<std::string>)> done) {
    webView.takeSnapshotPng([&process, path, done = std::move(done)](std::optional<PngBytes> png) {
        if (!png || png->empty()) {
            done("no picture");
            return;
        }
        // A picture that is not on disk is no picture: the caller reports it.
        done(replaceFile(path, std::string_view(reinterpret_cast<const char*>(png->data()), png->size()),
                         AtALink::replaceIt, &process, "picture"));
    });
}

}  // namespace qprism
