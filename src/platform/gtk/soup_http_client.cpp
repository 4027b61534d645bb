#include "platform/gtk/soup_http_client.h"

#include <memory>
#include <string>
#include <utility>

namespace qprism::gtk {
namespace {

constexpr gsize kChunk = 64 * 1024;

struct Request {
    GObjectPtr<SoupMessage> message;
    GObjectPtr<GCancellable> cancellable;  // the client's: cancelled when the client goes
    GObjectPtr<GInputStream> stream;
    std::size_t limit;
    std::string body;
    std::function<void(std::optional<std::string>)> done;
    // This request's own: cancelled by the client's, by the deadline, or by a redirect that leaves
    // HTTPS. Every operation of the request waits on it.
    GObjectPtr<GCancellable> own = GObjectPtr<GCancellable>::adopt(g_cancellable_new());
    gulong forwarding = 0;
    guint deadline = 0;
};

// Ends a request: answers unless the client is gone, and lets go of the stream without waiting.
void finish(std::unique_ptr<Request> request, std::optional<std::string> body) {
    if (request->deadline) g_source_remove(request->deadline);
    if (request->forwarding) g_cancellable_disconnect(request->cancellable.get(), request->forwarding);
    if (request->message) g_signal_handlers_disconnect_by_data(request->message.get(), request->own.get());
    if (request->stream)
        g_input_stream_close_async(request->stream.get(), G_PRIORITY_DEFAULT, nullptr, nullptr, nullptr);
    if (g_cancellable_is_cancelled(request->cancellable.get())) return;
    auto done = std::move(request->done);
    request.reset();
    done(std::move(body));
}

void readMore(std::unique_ptr<Request> request);

void onRead(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Request> request(static_cast<Request*>(data));
    GErrorPtr error;
    GBytesPtr bytes(g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, out(error)));
    if (!bytes) return finish(std::move(request), std::nullopt);
    gsize size = 0;
    const auto* chunk = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
    if (size == 0) {
        std::string body = std::move(request->body);
        return finish(std::move(request), std::move(body));
    }
    if (size > request->limit - request->body.size()) return finish(std::move(request), std::nullopt);
    request->body.append(chunk, size);
    readMore(std::move(request));
}

void readMore(std::unique_ptr<Request> request) {
    GInputStream* stream = request->stream.get();
    GCancellable* cancellable = request->own.get();
    g_input_stream_read_bytes_async(stream, kChunk, G_PRIORITY_DEFAULT, cancellable, onRead, request.release());
}

void onSent(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Request> request(static_cast<Request*>(data));
    GErrorPtr error;
    // The status is not looked at: an error page's body is a body like any other.
    request->stream = GObjectPtr<GInputStream>::adopt(soup_session_send_finish(SOUP_SESSION(source), result, out(error)));
    if (!request->stream) {
        g_debug("GET failed: %s (certificate flags 0x%x)", error ? error->message : "no stream",
                soup_message_get_tls_peer_certificate_errors(request->message.get()));
        return finish(std::move(request), std::nullopt);
    }
    readMore(std::move(request));
}

// libsoup asserts (and logs) on addresses it cannot use; those are simply failed requests here.
SoupMessage* newGet(const std::string& url) {
    const GUriPtr uri(g_uri_parse(url.c_str(), static_cast<GUriFlags>(SOUP_HTTP_URI_FLAGS), nullptr));
    if (!uri) return nullptr;
    const char* scheme = g_uri_get_scheme(uri.get());
    const char* host = g_uri_get_host(uri.get());
    if ((g_str_equal(scheme, "https") || g_str_equal(scheme, "http")) && host && *host)
        return soup_message_new_from_uri(SOUP_METHOD_GET, uri.get());
    return nullptr;
}

}  // namespace

SoupHttpClient::SoupHttpClient(std::size_t bodyLimit, std::optional<std::filesystem::path> trustedAuthorities,
                               std::chrono::milliseconds deadline)
    : session_(GObjectPtr<SoupSession>::adopt(soup_session_new_with_options("timeout", kTimeoutSeconds, nullptr))),
      cancellable_(GObjectPtr<GCancellable>::adopt(g_cancellable_new())),
      bodyLimit_(bodyLimit),
      deadline_(deadline) {
    if (!trustedAuthorities) return;
    GErrorPtr error;
    auto database = GObjectPtr<GTlsDatabase>::adopt(g_tls_file_database_new(trustedAuthorities->c_str(), out(error)));
    if (!database) {
        g_warning("Could not read the trusted authorities %s: %s", trustedAuthorities->c_str(),
                   error ? error->message : "unknown error");
        trustsNothing_ = true;
        return;
    }
    soup_session_set_tls_database(session_.get(), database.get());
}

SoupHttpClient::~SoupHttpClient() {
    g_cancellable_cancel(cancellable_.get());
    soup_session_abort(session_.get());
}

void SoupHttpClient::get(const std::string& url, std::function<void(std::optional<std::string>)> done) {
    auto request = std::make_unique<Request>(Request{{}, cancellable_, {}, bodyLimit_, {}, std::move(done)});
    SoupMessage* message = trustsNothing_ ? nullptr : newGet(url);
    if (!message) {
        // Answered later, never inside the call.
        g_idle_add_once(
            [](gpointer data) { finish(std::unique_ptr<Request>(static_cast<Request*>(data)), std::nullopt); },
            request.release());
        return;
    }
    request->message = GObjectPtr<SoupMessage>::adopt(message);
    GCancellable* own = request->own.get();
    request->forwarding = g_cancellable_connect(
        cancellable_.get(), G_CALLBACK(+[](GCancellable*, gpointer data) { g_cancellable_cancel(G_CANCELLABLE(data)); }),
        own, nullptr);
    // The per-read timeout never ends a server that sends a byte now and then.
    request->deadline = g_timeout_add_full(
        G_PRIORITY_DEFAULT, static_cast<guint>(deadline_.count()),
        +[](gpointer data) -> gboolean {
            g_cancellable_cancel(G_CANCELLABLE(data));
            return G_SOURCE_REMOVE;
        },
        g_object_ref(own), g_object_unref);
    // A redirect that leaves HTTPS would let anyone on the path write the feed: the request ends
    // there, with no body. The message's address changes only for a redirect.
    g_signal_connect(message, "notify::uri", G_CALLBACK(+[](SoupMessage* redirected, GParamSpec*, gpointer data) {
                         GUri* uri = soup_message_get_uri(redirected);
                         if (!uri || g_strcmp0(g_uri_get_scheme(uri), "https") != 0)
                             g_cancellable_cancel(G_CANCELLABLE(data));
                     }),
                     own);
    soup_session_send_async(session_.get(), message, G_PRIORITY_DEFAULT, own, onSent, request.release());
}

}  // namespace qprism::gtk
