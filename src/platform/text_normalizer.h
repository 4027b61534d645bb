#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qprism {

// Unicode text services the portable code cannot carry itself.
class TextNormalizer {
public:
    virtual ~TextNormalizer() = default;
    // The canonically composed (NFC) form of `utf8`, or nothing when it is not valid UTF-8.
    virtual std::optional<std::string> composed(std::string_view utf8) const = 0;
};

}  // namespace qprism
