#include "contract/page_contract.h"

#include <cstdint>
#include <optional>

namespace qprism::contract {
namespace {

void appendEscape(std::string& out, std::uint32_t unit) {
    static constexpr char hex[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += hex[(unit >> shift) & 15];
}

// One UTF-8 sequence at `i`, its length in `length`; nothing for an ill-formed one.
std::optional<std::uint32_t> codePoint(std::string_view text, std::size_t i, std::size_t& length) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::uint32_t value = 0;
    std::uint32_t least = 0;
    if (lead < 0x80) {
        length = 1;
        return lead;
    }
    if ((lead & 0xE0) == 0xC0) length = 2, value = lead & 0x1F, least = 0x80;
    else if ((lead & 0xF0) == 0xE0) length = 3, value = lead & 0x0F, least = 0x800;
    else if ((lead & 0xF8) == 0xF0) length = 4, value = lead & 0x07, least = 0x10000;
    else return std::nullopt;
    if (i + length > text.size()) return std::nullopt;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return std::nullopt;
        value = (value << 6) | (byte(i + k) & 0x3F);
    }
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
    return value;
}

}  // namespace

std::string scriptString(std::string_view value) {
    std::string out = "'";
    for (std::size_t i = 0; i < value.size();) {
        std::size_t length = 1;
        const auto point = codePoint(value, i, length);
        if (!point) {
            appendEscape(out, static_cast<unsigned char>(value[i]));
            i += 1;
            continue;
        }
        const char c = value[i];
        if (c == '\'' || c == '\\') {
            out += '\\';
            out += c;
        } else if (*point < 0x20 || *point == 0x7F || *point == 0x2028 || *point == 0x2029) {
            appendEscape(out, *point);
        } else if (c == '<' && i + 1 < value.size() && value[i + 1] == '/') {
            appendEscape(out, '<');
        } else {
            out.append(value.substr(i, length));
        }
        i += length;
    }
    return out + "'";
}

std::string editScript(EditAction action) {
    const std::string hook = "globalThis." + std::string(kEditHook);
    return hook + " ? " + hook + "(" + scriptString(action == EditAction::undo ? "undo" : "redo") +
           ") === true : false";
}

void askPageToEdit(WebView& view, EditAction action, std::function<void(bool taken)> done) {
    view.evaluateJavaScript(editScript(action), [done = std::move(done)](ScriptResult result) {
        const auto* value = std::get_if<ScriptValue>(&result);
        done(value && value->kind == ScriptValue::Kind::other && value->text == "true");
    });
}

std::string storeInUseScript() { return "globalThis." + std::string(kStoreInUseFlag) + " = true;"; }

}  // namespace qprism::contract
