#include "app/navigation_policy.h"

#include <algorithm>

namespace qprism {
namespace {

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

}  // namespace

std::optional<std::string_view> uriScheme(std::string_view uri) {
    // scheme = ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ), then ":"
    if (uri.empty() || !isAlpha(uri.front())) return std::nullopt;
    for (std::size_t i = 1; i < uri.size(); ++i) {
        const char c = uri[i];
        if (c == ':') return uri.substr(0, i);
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
    }
    return std::nullopt;
}

NavigationDecision decideNavigation(const std::optional<std::string>& url) {
    // An empty address is no address: there is nothing to hand over.
    if (!url || url->empty()) return {NavigationPolicy::allow, false};
    const auto scheme = uriScheme(*url);
    // A file URL is recognised whatever the letter case of its scheme, as the engine does.
    if (scheme && equalsIgnoringAsciiCase(*scheme, "file")) return {NavigationPolicy::allow, false};
    if (!scheme) return {NavigationPolicy::cancel, true};
    if (*scheme == "about") return {NavigationPolicy::allow, false};
    return {NavigationPolicy::cancel, true};
}

}  // namespace qprism
