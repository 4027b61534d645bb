#include "platform/gtk/app_scheme.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <gio/gunixinputstream.h>

#include "platform/gtk/gobject_ptr.h"
#include "webroot/web_root.h"

namespace qprism::gtk {
namespace {

// The context's current server.
constexpr const char* kServer = "qprism-app-scheme";

void refuse(WebKitURISchemeRequest* request, int code, const std::string& reason) {
    GErrorPtr error(g_error_new_literal(G_IO_ERROR, code, reason.c_str()));
    webkit_uri_scheme_request_finish_error(request, error.get());
}

}  // namespace

std::variant<OpenedFile, std::string> openRegularFile(const std::filesystem::path& file) {
    int fd = -1;
    do {
        fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return std::string("the file could not be read");
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return std::string("the file could not be read");
    }
    // Reading a regular file blocks or not alike; cleared so the stream reads it plainly.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return OpenedFile{fd, static_cast<long long>(status.st_size)};
}

AppScheme::AppScheme(WebKitWebContext* context) : context_(context) {
    // Registered once per context; the context then asks whichever server it holds.
    if (!g_object_get_data(G_OBJECT(context_), kServer)) {
        const std::string scheme(webroot::kScheme);
        webkit_web_context_register_uri_scheme(context_, scheme.c_str(), onRequest, context_, nullptr);
        // A secure context as on https (storage, modules and workers behave so on 2.50 without it;
        // said here so that no engine version treats the page as insecure). Not CORS-enabled: no
        // other origin has any business reading these files.
        webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(context_),
                                                              scheme.c_str());
    }
    g_object_set_data(G_OBJECT(context_), kServer, this);
}

AppScheme::~AppScheme() {
    if (g_object_get_data(G_OBJECT(context_), kServer) == this) g_object_set_data(G_OBJECT(context_), kServer, nullptr);
}

void AppScheme::serve(const std::filesystem::path& folder) {
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(folder, ec);
    folder_ = ec ? folder : absolute;
}

// Every request for the application's own address: a file of the web folder or an error, never
// anything else. What a path names is decided by the portable resolver alone.
void AppScheme::onRequest(WebKitURISchemeRequest* request, gpointer context) {
    const auto* self = static_cast<const AppScheme*>(g_object_get_data(G_OBJECT(context), kServer));
    const gchar* uri = webkit_uri_scheme_request_get_uri(request);
    if (!self || !self->folder_ || !uri) {
        refuse(request, G_IO_ERROR_NOT_FOUND, "nothing is served yet");
        return;
    }
    const auto resolution = webroot::resolve(*self->folder_, uri);
    if (const auto* refused = std::get_if<webroot::Refused>(&resolution)) {
        refuse(request, refused->why == webroot::Refused::Why::notFound ? G_IO_ERROR_NOT_FOUND : G_IO_ERROR_PERMISSION_DENIED,
               refused->reason);
        return;
    }
    const auto& served = std::get<webroot::ServedFile>(resolution);
    const auto opened = openRegularFile(served.file);
    if (const auto* why = std::get_if<std::string>(&opened)) {
        refuse(request, G_IO_ERROR_NOT_FOUND, *why);
        return;
    }
    const auto& file = std::get<OpenedFile>(opened);
    const GObjectPtr<GInputStream> stream = GObjectPtr<GInputStream>::adopt(g_unix_input_stream_new(file.fd, TRUE));
    const GObjectPtr<WebKitURISchemeResponse> response =
        GObjectPtr<WebKitURISchemeResponse>::adopt(webkit_uri_scheme_response_new(stream.get(), file.size));
    webkit_uri_scheme_response_set_content_type(response.get(), served.contentType.c_str());
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace qprism::gtk
