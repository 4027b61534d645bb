#include "app/launch_options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace qprism {
namespace {

struct ScanCase {
    const char* name;
    std::vector<std::string> args;
    std::optional<std::string> selfTest;
    std::optional<std::string> shots;
    RunMode mode;
};

TEST(LaunchOptions, ScanAndModeFollowTheCommandLine) {
    const std::vector<ScanCase> cases = {
        {"program path only", {"q-prism"}, std::nullopt, std::nullopt, RunMode::interactive},
        {"self-test with a path", {"q-prism", "--selftest", "P"}, "P", std::nullopt, RunMode::selfTest},
        {"self-test as last argument", {"q-prism", "--selftest"}, std::nullopt, std::nullopt, RunMode::interactive},
        {"first occurrence wins", {"q-prism", "--selftest", "P", "--selftest", "Q"}, "P", std::nullopt,
         RunMode::selfTest},
        {"value that looks like the other option", {"q-prism", "--selftest", "--shots"}, "--shots", std::nullopt,
         RunMode::selfTest},
        {"both options, self-test wins", {"q-prism", "--shots", "P", "--selftest", "Q"}, "Q", "P", RunMode::selfTest},
        {"tour alone", {"q-prism", "--shots", "pics"}, std::nullopt, "pics", RunMode::screenshotTour},
        {"empty value still counts", {"q-prism", "--selftest", ""}, "", std::nullopt, RunMode::selfTest},
        {"option with = and a path", {"q-prism", "--selftest=out.png"}, std::nullopt, std::nullopt,
         RunMode::interactive},
        {"other letter case", {"q-prism", "--SelfTest", "P", "--SHOTS", "Q"}, std::nullopt, std::nullopt,
         RunMode::interactive},
        {"single hyphen", {"q-prism", "-selftest", "P", "-shots", "Q"}, std::nullopt, std::nullopt,
         RunMode::interactive},
        {"element 0 is compared too", {"--shots", "pics"}, std::nullopt, "pics", RunMode::screenshotTour},
        {"an option's value is still an option for the other scan", {"q-prism", "--shots", "--selftest", "x"}, "x",
         "--selftest", RunMode::selfTest},
        {"empty list", {}, std::nullopt, std::nullopt, RunMode::interactive},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto selfTest = scanOption(c.args, "--selftest");
        const auto shots = scanOption(c.args, "--shots");
        EXPECT_EQ(selfTest, c.selfTest);
        EXPECT_EQ(shots, c.shots);
        EXPECT_EQ(runModeFor(selfTest, shots), c.mode);
        EXPECT_EQ(isUnattended(runModeFor(selfTest, shots)), c.mode != RunMode::interactive);
    }
}

}  // namespace
}  // namespace qprism
