#pragma once

// A stand-in for the toolkit's Unicode composition: validates UTF-8 like the real one and composes
// the few decomposed spellings the tests use.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/text_normalizer.h"

namespace qprism::fake {

class FakeTextNormalizer final : public TextNormalizer {
public:
    std::optional<std::string> composed(std::string_view utf8) const override {
        if (!validUtf8(utf8)) return std::nullopt;
        ++calls;
        std::string text(utf8);
        static const std::pair<std::string_view, std::string_view> compositions[] = {
            {"e\xCC\x81", "\xC3\xA9"},  // e + combining acute → é
            {"A\xCC\x8A", "\xC3\x85"},  // A + combining ring → Å
        };
        for (const auto& [decomposed, composedForm] : compositions)
            for (std::size_t at = text.find(decomposed); at != std::string::npos; at = text.find(decomposed, at))
                text.replace(at, decomposed.size(), composedForm);
        return text;
    }
    mutable int calls = 0;

private:
    static bool validUtf8(std::string_view s) {
        for (std::size_t i = 0; i < s.size();) {
            const auto b = static_cast<unsigned char>(s[i]);
            std::size_t extra = 0;
            char32_t cp = 0;
            if (b < 0x80) { ++i; continue; }
            if ((b & 0xE0) == 0xC0) { extra = 1; cp = b & 0x1Fu; }
            else if ((b & 0xF0) == 0xE0) { extra = 2; cp = b & 0x0Fu; }
            else if ((b & 0xF8) == 0xF0) { extra = 3; cp = b & 0x07u; }
            else return false;
            if (i + extra >= s.size()) return false;
            for (std::size_t k = 1; k <= extra; ++k) {
                const auto c = static_cast<unsigned char>(s[i + k]);
                if ((c & 0xC0) != 0x80) return false;
                cp = (cp << 6) | (c & 0x3Fu);
            }
            static constexpr char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
            if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
            i += extra + 1;
        }
        return true;
    }
};

}  // namespace qprism::fake
