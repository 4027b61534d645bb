#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qprism {

// Far larger than any feed; a longer body counts as no feed at all.
inline constexpr std::size_t kFeedBodyLimit = 1024 * 1024;

struct FeedReading {
    // Absent when the body is not a usable feed.
    std::optional<std::string> version;
    // The feed's "url" when it may be offered (isOfferableDownload), otherwise the product page.
    std::string download;
    bool operator==(const FeedReading&) const = default;
};

// Reads a feed body: a JSON object whose values are all strings, holding a usable "version"
// (isUsableFeedVersion) and perhaps "url". Never throws; any other body reads as absent.
FeedReading readFeed(const std::optional<std::string>& body, const std::string& pageUrl);

}  // namespace qprism
