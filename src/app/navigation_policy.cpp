#include "app/navigation_policy.h"

#include "uri/uri_syntax.h"

namespace qprism {

NavigationDecision decideNavigation(const std::optional<std::string>& url) {
    // An empty address is no address: there is nothing to hand over.
    if (!url || url->empty()) return {NavigationPolicy::allow, false};
    const auto scheme = uri::scheme(*url);
    // A file URL is recognised whatever the letter case of its scheme, as the engine does.
    if (scheme && uri::equalsIgnoringAsciiCase(*scheme, "file")) return {NavigationPolicy::allow, false};
    if (!scheme) return {NavigationPolicy::cancel, true};
    if (*scheme == "about") return {NavigationPolicy::allow, false};
    return {NavigationPolicy::cancel, true};
}

}  // namespace qprism
