#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../fake/fake_platform.h"
#include "updates/updates.h"
#include "updates/version.h"

namespace qprism {
namespace {

TEST(Version, NewerComparesComponentByComponent) {
    struct Case {
        std::string candidate;
        std::string reference;
        bool newer;
    };
    const std::string twentyNines(20, '9');
    const std::vector<Case> cases = {
        {"1.10", "1.9", true},
        {"1.9", "1.10", false},
        {"2", "2.0", false},
        {"2.0", "2", false},
        {"2.0.0.0", "2", false},
        {"1.2.3", "1.2", true},
        {"1.2", "1.2.3", false},
        {"1.2", "1.2", false},
        {"1..2", "1.2", false},
        {"1.2", "1..2", false},
        {".5.", "5", false},
        {"...", "", false},
        {"v2", "1", false},
        {"1.2b", "1.1", false},
        {"+3", "2", true},
        {"++3", "2", false},
        {"+-3", "-4", true},  // 0 against -4: a double sign is unreadable
        {"-", "-1", true},
        {"+", "0", false},
        {"1.-1", "1", false},
        {"1", "1.-1", true},
        {" 2", "1", false},
        {"2 ", "1", false},
        {"0x10", "1", false},
        {"1e3", "1", false},
        {"\xD9\xA3", "1", false},  // ARABIC-INDIC DIGIT THREE is not an ASCII digit
        {twentyNines, "1", false},
        {"", "0", false},
        {"", "", false},
        {"3", "0", true},
        {"3", "", true},
        {"0.0.1", "", true},
        {"-1", "", false},
        // The limits of 64 bits: the extremes are read, one past them counts as 0.
        {"9223372036854775807", "9223372036854775806", true},
        {"9223372036854775808", "1", false},
        {"-9223372036854775808", "-9223372036854775807", false},
        {"-9223372036854775807", "-9223372036854775808", true},
        {"-9223372036854775809", "-1", true},
        {"0009", "8", true},
        {"1.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.1", "1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.candidate + "' newer than '" + c.reference + "'");
        EXPECT_EQ(isNewerVersion(c.candidate, c.reference), c.newer);
    }
}

TEST(Version, CurrentVersionIsTheBuildsTextOrZero) {
    fake::FakeBundle bundle;
    EXPECT_EQ(Updates::currentVersion(bundle), "0");
    bundle.version = "1.4 beta two";
    EXPECT_EQ(Updates::currentVersion(bundle), "1.4 beta two");
    bundle.version = " 2.0 ";
    EXPECT_EQ(Updates::currentVersion(bundle), " 2.0 ");
}

}  // namespace
}  // namespace qprism
