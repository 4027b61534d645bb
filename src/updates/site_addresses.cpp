#include "updates/site_addresses.h"

namespace qprism {

SiteAddresses siteAddresses(std::string_view siteHost) {
    const std::string origin = "https://" + std::string(siteHost);
    return {origin + "/apps/q-prism/", origin + "/updates/q-prism.json"};
}

void openProductPage(Desktop& desktop, std::string_view siteHost) { desktop.openUri(siteAddresses(siteHost).productPage); }

}  // namespace qprism
