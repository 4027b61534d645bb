#pragma once

#include <functional>
#include <optional>
#include <string>

namespace qprism {

// Plain GET. `done` arrives once, on the main thread, with the body whatever the HTTP status, or
// nothing when no body came (no connection, TLS refused, timeout, body larger than the bound).
class HttpClient {
public:
    virtual ~HttpClient() = default;
    virtual void get(const std::string& url, std::function<void(std::optional<std::string>)> done) = 0;
};

}  // namespace qprism
