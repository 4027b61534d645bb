#include <gtest/gtest.h>

#include <string>

#include "platform/shell.h"
#include "test_support.h"

namespace qprism {
namespace {

// The page paints its own background with a literal of its own; the two must not drift apart, or
// the page shows a seam against the window around it.
TEST(WindowBackground, ThePageUsesTheWindowsColour) {
    EXPECT_EQ(cssColor(kWindowBackground), "rgb(11, 12, 15)");
    const std::string css = testing::readText(std::string(QPRISM_SOURCE_DIR) + "/web/style.css");
    ASSERT_FALSE(css.empty());
    EXPECT_NE(css.find("--bg: " + cssColor(kWindowBackground) + ";"), std::string::npos)
        << "web/style.css sets --bg to another colour than the window's";
}

}  // namespace
}  // namespace qprism
