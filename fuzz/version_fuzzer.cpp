// Two version texts, split at the first NUL byte: isNewerVersion must behave like an order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "updates/version.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const std::string_view a = input.substr(0, split);
    const std::string_view b = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
    using qprism::isNewerVersion;
    const bool ab = isNewerVersion(a, b);
    const bool ba = isNewerVersion(b, a);
    if (ab && ba) std::abort();                      // asymmetric
    if (isNewerVersion(a, a)) std::abort();          // irreflexive
    const std::string padded = std::string(a) + ".0.";
    if (isNewerVersion(padded, a) || isNewerVersion(a, padded)) std::abort();  // trailing zeros are irrelevant
    if (isNewerVersion(padded, b) != ab) std::abort();
    return 0;
}
