// Any body from the network: the reader must neither crash nor hand on anything but a web address
// or the product page.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "updates/addresses.h"
#include "updates/feed.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string page = "https://example.com/apps/q-prism/";
    const std::string body(reinterpret_cast<const char*>(data), size);
    const qprism::FeedReading reading = qprism::readFeed(body, page);
    if (reading.download != page && !qprism::isWebAddress(reading.download)) std::abort();
    if (!reading.version && reading.download != page) std::abort();
    const auto scheme = reading.download.substr(0, reading.download.find(':'));
    if (scheme.size() != 4 && scheme.size() != 5) std::abort();
    return 0;
}
