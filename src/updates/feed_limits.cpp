#include "updates/feed_limits.h"

#include "updates/addresses.h"

namespace qprism {

bool isUsableFeedVersion(std::string_view version) {
    if (version.size() > kFeedVersionLimit) return false;
    for (const char c : version) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) return false;
    }
    return true;
}

bool isOfferableDownload(std::string_view address) {
    if (address.size() > kDownloadAddressLimit || !isWebAddress(address)) return false;
    // A web address: the authority follows the first "//" and ends at the first "/", "?" or "#".
    std::string_view authority = address.substr(address.find("//") + 2);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (authority.find('@') != std::string_view::npos) return false;
    if (authority.front() == '[' && (authority[1] == 'v' || authority[1] == 'V')) return false;

    const std::size_t literalEnd = authority.rfind(']');
    const std::size_t colon = authority.rfind(':');
    if (colon == std::string_view::npos || (literalEnd != std::string_view::npos && colon < literalEnd)) return true;
    const std::string_view port = authority.substr(colon + 1);
    // isWebAddress has checked that only digits follow.
    if (port.empty() || port.size() > 5) return false;
    unsigned value = 0;
    for (const char c : port) value = value * 10 + static_cast<unsigned>(c - '0');
    return value >= 1 && value <= 65535;
}

}  // namespace qprism
