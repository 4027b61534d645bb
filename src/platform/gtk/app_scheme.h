#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include <webkit/webkit.h>

namespace qprism::gtk {

// The application's own address scheme in a web context: serves the files of one folder, as the
// portable resolver (webroot) decides. The scheme belongs to the context and cannot be taken back,
// so a request finds its server on the context; none there (none made yet, or gone) is refused.
// One server per context at a time: a second one takes over from the first.
class AppScheme {
public:
    explicit AppScheme(WebKitWebContext* context);
    ~AppScheme();
    AppScheme(const AppScheme&) = delete;
    AppScheme& operator=(const AppScheme&) = delete;

    // From now on, `folder` is what the scheme serves; nothing before the first call.
    void serve(const std::filesystem::path& folder);

private:
    static void onRequest(WebKitURISchemeRequest* request, gpointer context);

    WebKitWebContext* context_;
    std::optional<std::filesystem::path> folder_;
};

// A descriptor open for reading on a regular file, or why not. The open never waits: a FIFO or a
// device put at the path after it was looked at is refused, as is whatever the descriptor shows
// is no regular file.
struct OpenedFile {
    int fd;
    long long size;
};
std::variant<OpenedFile, std::string> openRegularFile(const std::filesystem::path& file);

}  // namespace qprism::gtk
