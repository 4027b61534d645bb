#include "app/launch_options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace qprism {
namespace {

LaunchOptions interactive() { return {}; }
LaunchOptions selfTestTo(std::string picture) { return {LaunchOptions::Mode::selfTest, std::move(picture)}; }
LaunchOptions tourTo(std::string folder) { return {LaunchOptions::Mode::screenshotTour, std::move(folder)}; }

struct ScanCase {
    const char* name;
    std::vector<std::string> args;
    std::optional<std::string> selfTest;
    std::optional<std::string> shots;
    LaunchOptions launch;
};

TEST(LaunchOptions, ScanAndModeFollowTheCommandLine) {
    const std::vector<ScanCase> cases = {
        {"program path only", {"q-prism"}, std::nullopt, std::nullopt, interactive()},
        {"self-test with a path", {"q-prism", "--selftest", "P"}, "P", std::nullopt, selfTestTo("P")},
        {"self-test as last argument", {"q-prism", "--selftest"}, std::nullopt, std::nullopt, interactive()},
        {"first occurrence wins", {"q-prism", "--selftest", "P", "--selftest", "Q"}, "P", std::nullopt,
         selfTestTo("P")},
        {"value that looks like the other option", {"q-prism", "--selftest", "--shots"}, "--shots", std::nullopt,
         selfTestTo("--shots")},
        {"both options, self-test wins", {"q-prism", "--shots", "P", "--selftest", "Q"}, "Q", "P", selfTestTo("Q")},
        {"tour alone", {"q-prism", "--shots", "pics"}, std::nullopt, "pics", tourTo("pics")},
        {"empty value still counts", {"q-prism", "--selftest", ""}, "", std::nullopt, selfTestTo("")},
        {"empty tour folder still counts", {"q-prism", "--shots", ""}, std::nullopt, "", tourTo("")},
        {"option with = and a path", {"q-prism", "--selftest=out.png"}, std::nullopt, std::nullopt,
         interactive()},
        {"other letter case", {"q-prism", "--SelfTest", "P", "--SHOTS", "Q"}, std::nullopt, std::nullopt,
         interactive()},
        {"single hyphen", {"q-prism", "-selftest", "P", "-shots", "Q"}, std::nullopt, std::nullopt,
         interactive()},
        {"element 0 is compared too", {"--shots", "pics"}, std::nullopt, "pics", tourTo("pics")},
        {"an option's value is still an option for the other scan", {"q-prism", "--shots", "--selftest", "x"}, "x",
         "--selftest", selfTestTo("x")},
        {"empty list", {}, std::nullopt, std::nullopt, interactive()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(scanOption(c.args, "--selftest"), c.selfTest);
        EXPECT_EQ(scanOption(c.args, "--shots"), c.shots);
        const LaunchOptions launch = LaunchOptions::fromArguments(c.args);
        EXPECT_EQ(launch.mode, c.launch.mode);
        EXPECT_EQ(launch.target, c.launch.target);
        EXPECT_EQ(launch.unattended(), c.launch.mode != LaunchOptions::Mode::interactive);
    }
}

}  // namespace
}  // namespace qprism
