#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>

#include <libsoup/soup.h>

#include "platform/gtk/gobject_ptr.h"
#include "platform/http_client.h"

namespace qprism::gtk {

// GETs over one libsoup session: 10 s without progress ends a request, no cache, no headers of
// our own, certificates always verified. Answers arrive on the thread that called `get` (the main
// thread), through its main context; none arrives after the client is destroyed.
class SoupHttpClient final : public HttpClient {
public:
    // `bodyLimit`: a longer body is dropped as soon as it grows past the limit.
    // `trustedAuthorities`: an absolute path to a PEM file whose authorities replace the system's
    // trust store. Only tests and test builds hand one in; if it cannot be read, nothing is trusted.
    // `deadline`: the longest one request may take in all, however its server trickles.
    explicit SoupHttpClient(std::size_t bodyLimit,
                            std::optional<std::filesystem::path> trustedAuthorities = std::nullopt,
                            std::chrono::milliseconds deadline = kDeadline);
    ~SoupHttpClient() override;
    SoupHttpClient(const SoupHttpClient&) = delete;
    SoupHttpClient& operator=(const SoupHttpClient&) = delete;

    void get(const std::string& url, std::function<void(std::optional<std::string>)> done) override;

    static constexpr unsigned kTimeoutSeconds = 10;
    static constexpr std::chrono::milliseconds kDeadline{30'000};

private:
    GObjectPtr<SoupSession> session_;
    GObjectPtr<GCancellable> cancellable_;
    std::size_t bodyLimit_;
    std::chrono::milliseconds deadline_;
    bool trustsNothing_ = false;
};

}  // namespace qprism::gtk
