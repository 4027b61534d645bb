#include <gtest/gtest.h>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <fstream>
#include <sstream>
#include <string>

#include "main/build_config.h"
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

// The icon (also the About dialog's logo) draws one corner of a cube: its top, front (left) and
// right faces must be three colours a real cube shows together, in the order it shows them, not
// their mirror image. Drawn by the toolkit's own image loader, sampled at each face's middle.
TEST(BuildFacts, IconShowsARealCubeCorner) {
    GError* error = nullptr;
    GdkPixbuf* icon = gdk_pixbuf_new_from_file_at_size(QPRISM_ICON_FILE, 128, 128, &error);
    ASSERT_NE(icon, nullptr) << (error ? error->message : "");
    struct Named {
        const char* name;
        int r, g, b;
        int normal[3];  // the face's outward direction with white up, green in front
    };
    // The usual scheme: white opposite yellow, green opposite blue, red opposite orange, and red
    // to the right of green with white on top.
    const Named colours[] = {
        {"white", 245, 245, 245, {0, 1, 0}}, {"yellow", 255, 213, 0, {0, -1, 0}},
        {"green", 0, 166, 81, {0, 0, 1}},    {"blue", 0, 81, 186, {0, 0, -1}},
        {"red", 208, 2, 27, {1, 0, 0}},      {"orange", 255, 106, 0, {-1, 0, 0}},
    };
    const auto at = [&](int x, int y) -> const Named& {
        const guchar* p = gdk_pixbuf_get_pixels(icon) + y * gdk_pixbuf_get_rowstride(icon) +
                          x * gdk_pixbuf_get_n_channels(icon);
        const Named* best = &colours[0];
        long bestDistance = -1;
        for (const Named& c : colours) {
            const long d = (p[0] - c.r) * (p[0] - c.r) + (p[1] - c.g) * (p[1] - c.g) + (p[2] - c.b) * (p[2] - c.b);
            if (bestDistance < 0 || d < bestDistance) bestDistance = d, best = &c;
        }
        return *best;
    };
    const Named& top = at(64, 38);
    const Named& front = at(41, 80);
    const Named& right = at(87, 80);
    g_object_unref(icon);
    SCOPED_TRACE(std::string(top.name) + " top, " + front.name + " front, " + right.name + " right");
    // With up = u and front = f, a real cube's right face is u × f.
    const int* u = top.normal;
    const int* f = front.normal;
    const int cross[3] = {u[1] * f[2] - u[2] * f[1], u[2] * f[0] - u[0] * f[2], u[0] * f[1] - u[1] * f[0]};
    EXPECT_TRUE(cross[0] == right.normal[0] && cross[1] == right.normal[1] && cross[2] == right.normal[2])
        << "no real cube has this corner (a mirrored one, or two faces that are opposite)";
}

}  // namespace
}  // namespace qprism
