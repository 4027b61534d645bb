#pragma once

#include <string>
#include <string_view>

#include "platform/desktop.h"

namespace qprism {

// The maker's site as the program uses it.
struct SiteAddresses {
    std::string productPage;
    std::string feed;
};

// Both addresses on `siteHost` ("host" or "host:port"), over HTTPS.
SiteAddresses siteAddresses(std::string_view siteHost);

// The product page, to the browser.
void openProductPage(Desktop& desktop, std::string_view siteHost);

}  // namespace qprism
