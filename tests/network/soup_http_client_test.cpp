// The real HTTP client against local HTTPS servers that trust a certificate authority made for
// the run. Needs openssl and glib-networking; no display.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gio/gio.h>
#include <libsoup/soup.h>

#include "platform/gtk/glib_text_normalizer.h"
#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/soup_http_client.h"
#include "updates/feed.h"

namespace qprism::gtk {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string kFeed = R"({"version":"9.9","url":"https://127.0.0.1/download"})";

void run(const std::string& command) {
    ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
}

// A self-signed certificate for 127.0.0.1 and localhost that is its own authority: the server
// presents it, and a client that should trust the server is handed it as the authority file.
void makeAuthority(const fs::path& dir, const std::string& name) {
    const std::string d = dir.string() + "/" + name;
    run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout " + d +
        "-server.key -out " + d + "-server.pem -days 2 -subj '/CN=" + name +
        " test server' -addext subjectAltName=DNS:localhost,IP:127.0.0.1");
    run("cp " + d + "-server.pem " + d + "-ca.pem");
}

// Where the redirecting paths send the client: a plain HTTP server's port and the HTTPS server's.
guint plainPort = 0;
guint httpsPort = 0;

void serve(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer) {
    const std::string p = path;
    const std::string target = p == "/to-http"        ? "http://127.0.0.1:" + std::to_string(plainPort) + "/updates/q-prism.json"
                               : p == "/to-localhost" ? "https://localhost:" + std::to_string(httpsPort) + "/updates/q-prism.json"
                               : p == "/to-https"     ? "https://127.0.0.1:" + std::to_string(httpsPort) + "/updates/q-prism.json"
                               : p == "/via-http"     ? "https://127.0.0.1:" + std::to_string(httpsPort) + "/to-http"
                                                      : std::string();
    if (!target.empty()) {
        soup_server_message_set_redirect(message, SOUP_STATUS_FOUND, target.c_str());
        return;
    }
    std::string body = kFeed;
    guint status = SOUP_STATUS_OK;
    if (p == "/error") status = SOUP_STATUS_INTERNAL_SERVER_ERROR;
    if (p == "/huge") body = std::string(2 * kFeedBodyLimit, ' ');
    if (p == "/limit") body = kFeed + std::string(kFeedBodyLimit - kFeed.size(), ' ');
    soup_server_message_set_status(message, status, nullptr);
    soup_server_message_set_response(message, "application/json", SOUP_MEMORY_COPY, body.data(), body.size());
}

class SoupHttpClientTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        GError* raw = nullptr;
        gchar* dir = g_dir_make_tmp("qprism-tls-XXXXXX", &raw);
        GErrorPtr error(raw);
        ASSERT_NE(dir, nullptr);
        folder = new fs::path(dir);
        g_free(dir);
        makeAuthority(*folder, "trusted");
        makeAuthority(*folder, "stranger");
    }
    static void TearDownTestSuite() {
        std::error_code ignored;
        fs::remove_all(*folder, ignored);
        delete folder;
    }

    // A plain HTTP server with the same answers; returns its port.
    guint startPlainServer() {
        plain = GObjectPtr<SoupServer>::adopt(soup_server_new(nullptr, nullptr));
        soup_server_add_handler(plain.get(), nullptr, serve, nullptr, nullptr);
        GError* raw = nullptr;
        EXPECT_TRUE(soup_server_listen_local(plain.get(), 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &raw));
        GErrorPtr error(raw);
        GSList* uris = soup_server_get_uris(plain.get());
        const guint port = static_cast<guint>(g_uri_get_port(static_cast<GUri*>(uris->data)));
        g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
        return port;
    }

    // An HTTPS server with the certificate of `authority`; returns its port.
    guint startServer(const std::string& authority) {
        const std::string d = folder->string() + "/" + authority;
        GError* raw = nullptr;
        GTlsCertificate* certificate =
            g_tls_certificate_new_from_files((d + "-server.pem").c_str(), (d + "-server.key").c_str(), &raw);
        GErrorPtr error(raw);
        EXPECT_NE(certificate, nullptr) << (error ? error->message : "");
        server = GObjectPtr<SoupServer>::adopt(soup_server_new("tls-certificate", certificate, nullptr));
        g_object_unref(certificate);
        soup_server_add_handler(server.get(), nullptr, serve, nullptr, nullptr);
        EXPECT_TRUE(soup_server_listen_local(server.get(), 0,
                                             static_cast<SoupServerListenOptions>(SOUP_SERVER_LISTEN_HTTPS |
                                                                                  SOUP_SERVER_LISTEN_IPV4_ONLY),
                                             &raw));
        GSList* uris = soup_server_get_uris(server.get());
        const guint port = static_cast<guint>(g_uri_get_port(static_cast<GUri*>(uris->data)));
        g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
        return port;
    }

    struct Outcome {
        bool answered = false;
        std::optional<std::string> body;
        double seconds = 0;
    };
    // One GET, the main context turned until the answer or `bound` seconds.
    static Outcome fetch(SoupHttpClient& client, const std::string& url, double bound = 20) {
        Outcome outcome;
        const auto start = Clock::now();
        bool insideCall = true;
        client.get(url, [&](std::optional<std::string> body) {
            EXPECT_FALSE(insideCall) << "answered inside the call";
            outcome.answered = true;
            outcome.body = std::move(body);
        });
        insideCall = false;
        // Wakes the blocking iteration now and then, so the bound holds even when nothing happens.
        const guint tick = g_timeout_add(50, +[](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
        while (!outcome.answered && std::chrono::duration<double>(Clock::now() - start).count() < bound)
            g_main_context_iteration(nullptr, TRUE);
        g_source_remove(tick);
        outcome.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        return outcome;
    }

    static std::string url(guint port, const char* path) {
        return "https://127.0.0.1:" + std::to_string(port) + path;
    }
    static fs::path authority(const std::string& name) { return *folder / (name + "-ca.pem"); }

    static fs::path* folder;
    GObjectPtr<SoupServer> server;
    GObjectPtr<SoupServer> plain;
};

fs::path* SoupHttpClientTest::folder = nullptr;

TEST_F(SoupHttpClientTest, BodiesWhateverTheStatus) {
    const guint port = startServer("trusted");
    SoupHttpClient client(kFeedBodyLimit, authority("trusted"));
    struct Case {
        const char* path;
        std::optional<std::string> body;
    };
    const std::vector<Case> cases = {
        {"/updates/q-prism.json", kFeed},
        {"/error", kFeed},
        {"/limit", kFeed + std::string(kFeedBodyLimit - kFeed.size(), ' ')},
        {"/huge", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Outcome outcome = fetch(client, url(port, c.path));
        ASSERT_TRUE(outcome.answered);
        EXPECT_EQ(outcome.body, c.body);
    }
}

TEST_F(SoupHttpClientTest, RedirectsMustStayOnHttps) {
    httpsPort = startServer("trusted");
    plainPort = startPlainServer();
    SoupHttpClient client(kFeedBodyLimit, authority("trusted"));
    struct Case {
        const char* path;
        std::optional<std::string> body;
    };
    const std::vector<Case> cases = {
        {"/to-https", kFeed},      // the same host
        {"/to-localhost", kFeed},  // another host name, still HTTPS with a valid certificate
        {"/to-http", std::nullopt},
        {"/via-http", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Outcome outcome = fetch(client, url(httpsPort, c.path));
        ASSERT_TRUE(outcome.answered);
        EXPECT_EQ(outcome.body, c.body);
    }
}

TEST_F(SoupHttpClientTest, CertificatesAreVerified) {
    const guint port = startServer("stranger");
    // A client that trusts another authority, and one with the system's store, as shipped.
    SoupHttpClient otherAuthority(kFeedBodyLimit, authority("trusted"));
    SoupHttpClient shipped(kFeedBodyLimit);
    for (SoupHttpClient* client : {&otherAuthority, &shipped}) {
        const Outcome outcome = fetch(*client, url(port, "/updates/q-prism.json"));
        ASSERT_TRUE(outcome.answered);
        EXPECT_EQ(outcome.body, std::nullopt);
    }
    // An unreadable authority file trusts no one rather than everyone.
    SoupHttpClient unreadable(kFeedBodyLimit, *folder / "missing.pem");
    const Outcome outcome = fetch(unreadable, url(port, "/updates/q-prism.json"));
    ASSERT_TRUE(outcome.answered);
    EXPECT_EQ(outcome.body, std::nullopt);
}

TEST_F(SoupHttpClientTest, SilentServerEndsAfterTenSeconds) {
    // Accepts connections and never says a word.
    GObjectPtr<GSocketService> silent = GObjectPtr<GSocketService>::adopt(g_socket_service_new());
    GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
    GSocketAddress* address = g_inet_socket_address_new(loopback, 0);
    GSocketAddress* bound = nullptr;
    GError* raw = nullptr;
    ASSERT_TRUE(g_socket_listener_add_address(G_SOCKET_LISTENER(silent.get()), address, G_SOCKET_TYPE_STREAM,
                                              G_SOCKET_PROTOCOL_TCP, nullptr, &bound, &raw));
    g_object_unref(address);
    g_object_unref(loopback);
    const guint port = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound));
    g_object_unref(bound);
    std::vector<GObjectPtr<GSocketConnection>> held;
    g_signal_connect(silent.get(), "incoming",
                     G_CALLBACK(+[](GSocketService*, GSocketConnection* connection, GObject*, gpointer data) {
                         static_cast<std::vector<GObjectPtr<GSocketConnection>>*>(data)->push_back(
                             GObjectPtr<GSocketConnection>::retain(connection));
                         return TRUE;
                     }),
                     &held);
    g_socket_service_start(silent.get());

    SoupHttpClient client(kFeedBodyLimit, authority("trusted"));
    const Outcome outcome = fetch(client, url(port, "/updates/q-prism.json"), 30);
    ASSERT_TRUE(outcome.answered);
    EXPECT_EQ(outcome.body, std::nullopt);
    EXPECT_FALSE(held.empty());
    EXPECT_GE(outcome.seconds, 9.0);
    EXPECT_LE(outcome.seconds, 13.0);
    g_socket_service_stop(silent.get());
}

TEST_F(SoupHttpClientTest, TricklingServerEndsAtTheDeadline) {
    // Sends the headers one byte a second: every read makes progress, so only a deadline for the
    // whole request ends it.
    GObjectPtr<GSocketService> trickle = GObjectPtr<GSocketService>::adopt(g_socket_service_new());
    GSocketAddress* bound = nullptr;
    GError* raw = nullptr;
    {
        GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
        GSocketAddress* address = g_inet_socket_address_new(loopback, 0);
        ASSERT_TRUE(g_socket_listener_add_address(G_SOCKET_LISTENER(trickle.get()), address, G_SOCKET_TYPE_STREAM,
                                                  G_SOCKET_PROTOCOL_TCP, nullptr, &bound, &raw));
        g_object_unref(address);
        g_object_unref(loopback);
    }
    const guint port = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound));
    g_object_unref(bound);
    struct Held {
        std::vector<GObjectPtr<GSocketConnection>> connections;
        std::size_t sent = 0;
    } held;
    g_signal_connect(trickle.get(), "incoming",
                     G_CALLBACK(+[](GSocketService*, GSocketConnection* connection, GObject*, gpointer data) {
                         static_cast<Held*>(data)->connections.push_back(GObjectPtr<GSocketConnection>::retain(connection));
                         return TRUE;
                     }),
                     &held);
    g_socket_service_start(trickle.get());
    const guint drip = g_timeout_add(1000, +[](gpointer data) -> gboolean {
        auto* h = static_cast<Held*>(data);
        static const std::string headers = "HTTP/1.1 200 OK\r\nX-Padding: " + std::string(200, 'a');
        for (auto& c : h->connections) {
            GOutputStream* out = g_io_stream_get_output_stream(G_IO_STREAM(c.get()));
            g_output_stream_write(out, headers.data() + (h->sent % headers.size()), 1, nullptr, nullptr);
        }
        ++h->sent;
        return G_SOURCE_CONTINUE;
    }, &held);

    SoupHttpClient client(kFeedBodyLimit, std::nullopt, std::chrono::seconds(4));
    const Outcome outcome = fetch(client, "http://127.0.0.1:" + std::to_string(port) + "/updates/q-prism.json", 20);
    g_source_remove(drip);
    ASSERT_TRUE(outcome.answered) << "still open after " << outcome.seconds << " s";
    EXPECT_EQ(outcome.body, std::nullopt);
    EXPECT_FALSE(held.connections.empty());
    EXPECT_GE(outcome.seconds, 3.5);
    EXPECT_LE(outcome.seconds, 7.0);
    g_socket_service_stop(trickle.get());
}

TEST_F(SoupHttpClientTest, UnusableAddressesAnswerLater) {
    SoupHttpClient client(kFeedBodyLimit);
    for (const char* bad : {"", "not an address", "https://", "file:///etc/passwd"}) {
        SCOPED_TRACE(bad);
        const Outcome outcome = fetch(client, bad);
        ASSERT_TRUE(outcome.answered);
        EXPECT_EQ(outcome.body, std::nullopt);
    }
}

TEST_F(SoupHttpClientTest, NoAnswerAfterTheClientIsGone) {
    const guint port = startServer("trusted");
    bool answered = false;
    {
        SoupHttpClient client(kFeedBodyLimit, authority("trusted"));
        client.get(url(port, "/updates/q-prism.json"), [&](std::optional<std::string>) { answered = true; });
    }
    const auto start = Clock::now();
    while (Clock::now() - start < std::chrono::milliseconds(500)) g_main_context_iteration(nullptr, FALSE);
    EXPECT_FALSE(answered);
}

TEST(GlibTextNormalizer, ComposesValidTextOnly) {
    const GlibTextNormalizer text;
    EXPECT_EQ(text.composed("Cafe\xCC\x81 Manual.html"), "Caf\xC3\xA9 Manual.html");
    EXPECT_EQ(text.composed("Caf\xC3\xA9"), "Caf\xC3\xA9");
    EXPECT_EQ(text.composed("A\xCC\x8A"), "\xC3\x85");
    EXPECT_EQ(text.composed(""), "");
    EXPECT_EQ(text.composed("\xFF Manual.html"), std::nullopt);
    EXPECT_EQ(text.composed("Manual.html\xC3"), std::nullopt);
    EXPECT_EQ(text.composed(std::string_view("a\0b", 3)), std::nullopt);
}

}  // namespace
}  // namespace qprism::gtk
