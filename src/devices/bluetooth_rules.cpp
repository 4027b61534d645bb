#include "devices/bluetooth_rules.h"

#include <algorithm>
#include <cctype>

namespace qprism::devices {

namespace {

bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::optional<std::string> canonicalUuid(std::string_view text) {
    if (text.size() == 36) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
            if (dash ? text[i] != '-' : !isHex(text[i])) return std::nullopt;
        }
        return lower(text);
    }
    std::string_view hex = text;
    if (hex.starts_with("0x") || hex.starts_with("0X")) hex.remove_prefix(2);
    if ((hex.size() != 4 && hex.size() != 8) || !std::all_of(hex.begin(), hex.end(), isHex)) return std::nullopt;
    return lower(std::string(8 - hex.size(), '0') + std::string(hex)) + "-0000-1000-8000-00805f9b34fb";
}

std::vector<SeenDevice> chooserRows(const std::vector<SeenDevice>& seen, const DeviceFilter& filter) {
    std::vector<SeenDevice> rows;
    for (const auto& d : seen) {
        const bool offers = std::any_of(d.uuids.begin(), d.uuids.end(), [&](const std::string& u) {
            return std::find(filter.advertised.begin(), filter.advertised.end(), u) != filter.advertised.end();
        });
        const bool named = std::any_of(filter.namePrefixes.begin(), filter.namePrefixes.end(),
                                       [&](const std::string& p) { return !p.empty() && d.name.starts_with(p); });
        if (offers || named) rows.push_back(d);
    }
    std::stable_sort(rows.begin(), rows.end(), [](const SeenDevice& a, const SeenDevice& b) {
        if (a.rssi.has_value() != b.rssi.has_value()) return a.rssi.has_value();
        if (a.rssi && *a.rssi != *b.rssi) return *a.rssi > *b.rssi;
        return a.name < b.name;
    });
    return rows;
}

std::string chooserLabel(const SeenDevice& device) {
    std::string label = device.name.empty() ? "Unnamed device" : device.name;
    if (device.rssi) label += " (signal " + std::to_string(*device.rssi) + " dBm)";
    return label;
}

bool mayUseService(const std::vector<std::string>& asked, std::string_view service) {
    return std::find(asked.begin(), asked.end(), service) != asked.end();
}

std::string unavailableMessage(Unavailable why) {
    switch (why) {
    case Unavailable::unattended:
        return "Bluetooth is never used in an unattended run";
    case Unavailable::noBus:
        return "Bluetooth cannot be reached: the system's message bus is not there";
    case Unavailable::noBluez:
        return "Bluetooth is not available: the system's Bluetooth service (BlueZ) is not running";
    case Unavailable::noAnswer:
        return "the system's Bluetooth service did not answer in time";
    case Unavailable::noPermission:
        return "Bluetooth is not available: the system does not let Q-Prism use it";
    case Unavailable::noAdapter:
        return "there is no Bluetooth adapter on this computer";
    case Unavailable::poweredOff:
        return "Bluetooth is off: switch it on in the system's settings";
    case Unavailable::badReply:
        return "the system's Bluetooth service gave an answer Q-Prism cannot read";
    }
    return "Bluetooth is not available";
}

void NotificationQueue::push(std::string value) {
    if (limit_ == 0) {
        ++dropped_;
        return;
    }
    if (items_.size() >= limit_) {
        items_.pop_front();
        ++dropped_;
    }
    items_.push_back(std::move(value));
}

std::optional<std::string> NotificationQueue::pop() {
    if (items_.empty()) return std::nullopt;
    std::string v = std::move(items_.front());
    items_.pop_front();
    return v;
}

}  // namespace qprism::devices
