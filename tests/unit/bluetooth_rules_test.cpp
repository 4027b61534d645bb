#include "devices/bluetooth_rules.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <optional>
#include <string>
#include <vector>

namespace qprism::devices {
namespace {

TEST(BluetoothRules, UuidsTakeOneForm) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> rows = {
        {"0000FFF0-0000-1000-8000-00805F9B34FB", "0000fff0-0000-1000-8000-00805f9b34fb"},
        {"fff0", "0000fff0-0000-1000-8000-00805f9b34fb"},
        {"0x180F", "0000180f-0000-1000-8000-00805f9b34fb"},
        {"12345678", "12345678-0000-1000-8000-00805f9b34fb"},
        {"", std::nullopt},
        {"fff", std::nullopt},
        {"0xfffg", std::nullopt},
        {"0000fff0-0000-1000-8000-00805f9b34f", std::nullopt},
        {"0000fff0_0000-1000-8000-00805f9b34fb", std::nullopt},
        {"0000fff0-0000-1000-8000-00805f9b34fbb", std::nullopt},
        {"/org/bluez/hci0/dev_AA", std::nullopt},
    };
    for (const auto& [text, want] : rows) {
        SCOPED_TRACE(text);
        EXPECT_EQ(canonicalUuid(text), want);
    }
}

TEST(BluetoothRules, TheChooserListsWhatOffersTheServicesStrongestFirst) {
    const std::string timer = "0000fff0-0000-1000-8000-00805f9b34fb";
    const std::string other = "0000180f-0000-1000-8000-00805f9b34fb";
    const std::vector<SeenDevice> seen = {
        {"/a", "Far timer", -90, {timer}},
        {"/b", "Headphones", -40, {other}},
        {"/c", "Near timer", -50, {other, timer}},
        {"/d", "", std::nullopt, {timer}},
        {"/e", "Nothing offered", -30, {}},
        {"/f", "Another near", -50, {timer}},
    };
    std::vector<std::string> order;
    for (const auto& d : chooserRows(seen, {{timer}, {}})) order.push_back(d.path);
    EXPECT_EQ(order, (std::vector<std::string>{"/f", "/c", "/a", "/d"}));
    EXPECT_TRUE(chooserRows(seen, {}).empty());
    // By name too, for devices that advertise nothing; an empty prefix matches nothing.
    order.clear();
    for (const auto& d : chooserRows(seen, {{}, {"Nothing", "Head", ""}})) order.push_back(d.path);
    EXPECT_EQ(order, (std::vector<std::string>{"/e", "/b"}));
    EXPECT_EQ(chooserLabel(seen[0]), "Far timer (signal -90 dBm)");
    EXPECT_EQ(chooserLabel(seen[3]), "Unnamed device");
}

TEST(BluetoothRules, OnlyTheAskedServices) {
    const std::vector<std::string> asked = {"0000fff0-0000-1000-8000-00805f9b34fb"};
    EXPECT_TRUE(mayUseService(asked, "0000fff0-0000-1000-8000-00805f9b34fb"));
    EXPECT_FALSE(mayUseService(asked, "00001800-0000-1000-8000-00805f9b34fb"));
    EXPECT_FALSE(mayUseService({}, "0000fff0-0000-1000-8000-00805f9b34fb"));
}

TEST(BluetoothRules, AFloodKeepsTheNewestWithinItsBound) {
    NotificationQueue queue(3);
    for (int i = 0; i < 1000; ++i) queue.push(std::to_string(i));
    EXPECT_EQ(queue.size(), 3u);
    EXPECT_EQ(queue.dropped(), 997u);
    EXPECT_EQ(queue.pop(), "997");
    EXPECT_EQ(queue.pop(), "998");
    EXPECT_EQ(queue.pop(), "999");
    EXPECT_EQ(queue.pop(), std::nullopt);
}

// Every reason has words of its own for the page: none is left to a generic line.
TEST(BluetoothRules, EveryReasonIsSaid) {
    using U = Unavailable;
    std::vector<std::string> said;
    for (U why : {U::unattended, U::noBus, U::noBluez, U::noAnswer, U::noPermission, U::noAdapter, U::poweredOff, U::badReply}) {
        const std::string text = unavailableMessage(why);
        EXPECT_NE(text, "Bluetooth is not available");
        EXPECT_EQ(std::count(said.begin(), said.end(), text), 0) << text;
        said.push_back(text);
    }
}

}  // namespace
}  // namespace qprism::devices
