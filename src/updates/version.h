#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace qprism {

// The components of a dotted version text: empty pieces dropped, an unreadable piece (anything
// but an optional sign and ASCII digits that fit 64 bits) counted as 0.
std::vector<std::int64_t> versionComponents(std::string_view text);

// True exactly when `candidate` is strictly newer than `newerThan`, component by component,
// a missing component counting as 0.
bool isNewerVersion(std::string_view candidate, std::string_view newerThan);

}  // namespace qprism
