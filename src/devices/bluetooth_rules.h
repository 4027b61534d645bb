#pragma once

// What the Bluetooth bridge decides, apart from BlueZ and the toolkit: which addresses a page may
// name, which nearby devices its chooser lists, which services of a picked device the page may use,
// what the user is told when Bluetooth cannot be used, and how many notifications may wait for a
// busy page.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qprism::devices {

// A service or characteristic UUID in its one canonical form (36 characters, lower case), or
// nothing when `text` is no UUID. The page sends full UUIDs; a 16- or 32-bit short form ("180f",
// "0x180F") is widened on the Bluetooth base UUID, as Web Bluetooth does for numbers.
std::optional<std::string> canonicalUuid(std::string_view text);

// A device BlueZ has seen.
struct SeenDevice {
    std::string path;  // its object path; never shown to the page
    std::string name;  // empty when it sent none
    std::optional<std::int16_t> rssi;
    std::vector<std::string> uuids;  // canonical
    bool operator==(const SeenDevice&) const = default;
};

// What a page asks the chooser for: devices that advertise one of `advertised`, or whose name
// begins with one of `namePrefixes` (timers that advertise no service are found by name).
struct DeviceFilter {
    std::vector<std::string> advertised;
    std::vector<std::string> namePrefixes;
};

// The devices the chooser lists: those the filter matches, strongest signal first (those without a
// reading last), then by name.
std::vector<SeenDevice> chooserRows(const std::vector<SeenDevice>& seen, const DeviceFilter& filter);

// The text of a chooser row: the name (or "Unnamed device") and the signal strength.
std::string chooserLabel(const SeenDevice& device);

// A picked device's service is the page's only when the page asked for it.
bool mayUseService(const std::vector<std::string>& asked, std::string_view service);

// Why Bluetooth cannot be used, as the page shows it.
enum class Unavailable { unattended, noBus, noBluez, noAnswer, noPermission, noAdapter, poweredOff, badReply };
std::string unavailableMessage(Unavailable why);

// Values from a device's notifications waiting for the page. A device that sends faster than the
// page takes them loses the oldest, never the page's time: at most `limit` wait.
class NotificationQueue {
public:
    explicit NotificationQueue(std::size_t limit) : limit_(limit) {}
    void push(std::string value);
    std::optional<std::string> pop();
    std::size_t dropped() const { return dropped_; }
    std::size_t size() const { return items_.size(); }

private:
    std::size_t limit_;
    std::deque<std::string> items_;
    std::size_t dropped_ = 0;
};

}  // namespace qprism::devices
