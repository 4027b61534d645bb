#pragma once

#include <string>
#include <string_view>

namespace qprism {

// True when `text` is a well-formed absolute http or https address with a host (the generic
// syntax of RFC 3986, nothing trimmed, nothing repaired). Only such an address from the network
// is ever handed to the desktop.
bool isWebAddress(std::string_view text);

// The host of a web address (isWebAddress) as an opener reads it: ASCII letters in lower case, an
// IP literal with its brackets, no user information and no port.
std::string webAddressHost(std::string_view address);

}  // namespace qprism
