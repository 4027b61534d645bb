#include "app/hand_off_policy.h"

#include <initializer_list>
#include <string>

#include "app/navigation_policy.h"
#include "uri/uri_syntax.h"

namespace qprism {
namespace {

std::string percentDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && uri::isHex(text[i + 1]) && uri::isHex(text[i + 2])) {
            out += static_cast<char>(uri::hexValue(text[i + 1]) * 16 + uri::hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

bool asksToAttach(std::string_view mailto) {
    const auto scheme = uri::scheme(mailto);
    if (!scheme || !uri::equalsIgnoringAsciiCase(*scheme, "mailto")) return false;
    const std::size_t question = mailto.find('?');
    if (question == std::string_view::npos) return false;
    std::string_view query = mailto.substr(question + 1);
    query = query.substr(0, query.find('#'));
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view field = query.substr(0, amp);
        const std::string name = percentDecoded(field.substr(0, field.find('=')));
        // Some mail programs trim white space around a header name.
        const std::size_t first = name.find_first_not_of(" \t");
        const std::size_t last = name.find_last_not_of(" \t");
        const std::string_view trimmed =
            first == std::string::npos ? std::string_view() : std::string_view(name).substr(first, last - first + 1);
        if (uri::equalsIgnoringAsciiCase(trimmed, "attach") || uri::equalsIgnoringAsciiCase(trimmed, "attachment"))
            return true;
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return false;
}

bool mayHandOff(const NavigationRequest& request, std::optional<std::uint64_t> lastGesture) {
    if (!request.url || !request.gesture || request.gesture == lastGesture) return false;
    if (const auto scheme = uri::scheme(*request.url)) {
        for (const std::string_view refused : {"data", "blob", "javascript"})
            if (uri::equalsIgnoringAsciiCase(*scheme, refused)) return false;
    }
    return !asksToAttach(*request.url);
}

}  // namespace qprism
