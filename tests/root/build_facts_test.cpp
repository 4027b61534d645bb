#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/build_config.h"
#include "updates/site_addresses.h"

namespace qprism {
namespace {

TEST(BuildFacts, PackageAndMetadataNameTheProgramsProductPage) {
    const std::string page = siteAddresses(build::siteHost).productPage;
    EXPECT_EQ(page, QPRISM_PACKAGE_HOMEPAGE);
    std::ifstream metainfo(QPRISM_METAINFO_FILE);
    ASSERT_TRUE(metainfo) << QPRISM_METAINFO_FILE;
    std::stringstream text;
    text << metainfo.rdbuf();
    EXPECT_NE(text.str().find("<url type=\"homepage\">" + page + "</url>"), std::string::npos) << text.str();
}

TEST(BuildFacts, SiteAddresses) {
    const SiteAddresses addresses = siteAddresses("localhost:8443");
    EXPECT_EQ(addresses.productPage, "https://localhost:8443/apps/q-prism/");
    EXPECT_EQ(addresses.feed, "https://localhost:8443/updates/q-prism.json");
}

}  // namespace
}  // namespace qprism
