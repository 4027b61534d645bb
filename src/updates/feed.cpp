#include "updates/feed.h"

#include <nlohmann/json.hpp>

#include "updates/feed_limits.h"

namespace qprism {

FeedReading readFeed(const std::optional<std::string>& body, const std::string& pageUrl) {
    const FeedReading failed{std::nullopt, pageUrl};
    if (!body || body->size() > kFeedBodyLimit) return failed;
    // The parser would take a NUL as the end of the text and ignore what follows.
    if (body->find('\0') != std::string::npos) return failed;

    const nlohmann::json feed = nlohmann::json::parse(*body, nullptr, /*allow_exceptions=*/false);
    if (feed.is_discarded() || !feed.is_object() || feed.empty()) return failed;
    for (const auto& [key, value] : feed.items())
        if (!value.is_string()) return failed;

    const auto version = feed.find("version");
    if (version == feed.end() || !isUsableFeedVersion(version->get_ref<const std::string&>())) return failed;
    FeedReading reading{version->get<std::string>(), pageUrl};
    if (const auto url = feed.find("url"); url != feed.end() && isOfferableDownload(url->get_ref<const std::string&>()))
        reading.download = url->get<std::string>();
    return reading;
}

}  // namespace qprism
