#include "updates/version.h"

#include <algorithm>
#include <limits>

namespace qprism {
namespace {

std::int64_t component(std::string_view piece) {
    std::size_t i = 0;
    bool negative = false;
    if (piece.front() == '+' || piece.front() == '-') {
        negative = piece.front() == '-';
        i = 1;
    }
    if (i == piece.size()) return 0;
    // Accumulating towards the sign keeps the most negative value readable.
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;
    for (; i < piece.size(); ++i) {
        const char c = piece[i];
        if (c < '0' || c > '9') return 0;
        const int digit = c - '0';
        if (negative) {
            if (value < (min + digit) / 10) return 0;
            value = value * 10 - digit;
        } else {
            if (value > (max - digit) / 10) return 0;
            value = value * 10 + digit;
        }
    }
    return value;
}

}  // namespace

std::vector<std::int64_t> versionComponents(std::string_view text) {
    std::vector<std::int64_t> components;
    while (!text.empty()) {
        const std::size_t dot = text.find('.');
        const std::string_view piece = text.substr(0, dot);
        if (!piece.empty()) components.push_back(component(piece));
        if (dot == std::string_view::npos) break;
        text.remove_prefix(dot + 1);
    }
    return components;
}

bool isNewerVersion(std::string_view candidate, std::string_view newerThan) {
    const auto a = versionComponents(candidate);
    const auto b = versionComponents(newerThan);
    const std::size_t length = std::max(a.size(), b.size());
    for (std::size_t i = 0; i < length; ++i) {
        const std::int64_t x = i < a.size() ? a[i] : 0;
        const std::int64_t y = i < b.size() ? b[i] : 0;
        if (x != y) return x > y;
    }
    return false;
}

}  // namespace qprism
