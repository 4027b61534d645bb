#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace qprism {

// True when `text` is a well-formed absolute http or https address with a host (the generic
// syntax of RFC 3986, nothing trimmed, nothing repaired). Only such an address from the network
// is ever handed to the desktop.
bool isWebAddress(std::string_view text);

// "file://" and the absolute path, every byte outside the unreserved set and "/" percent-encoded.
std::string fileUri(const std::filesystem::path& absolutePath);

}  // namespace qprism
