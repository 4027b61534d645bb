#include "contract/save_text.h"

#include <cmath>

namespace qprism::contract {

std::string suggestedFileName(std::string_view suggested, std::string_view fallback) {
    while (!suggested.empty() && suggested.back() == '/') suggested.remove_suffix(1);
    if (const std::size_t slash = suggested.rfind('/'); slash != std::string_view::npos)
        suggested.remove_prefix(slash + 1);
    std::string name;
    for (std::size_t i = 0; i < suggested.size(); ++i) {
        const auto byte = static_cast<unsigned char>(suggested[i]);
        if (byte < 0x20 || byte == 0x7F) continue;
        // U+0080 to U+009F are C2 80 to C2 9F in UTF-8.
        if (byte == 0xC2 && i + 1 < suggested.size()) {
            const auto next = static_cast<unsigned char>(suggested[i + 1]);
            if (next >= 0x80 && next <= 0x9F) {
                ++i;
                continue;
            }
        }
        name += suggested[i];
    }
    if (name.empty() || name == "." || name == "..") return std::string(fallback);
    return name;
}

SaveTextDecision decideSaveText(const SaveTextRequest& request, bool unattended, bool dialogOpen) {
    using Kind = SaveTextDecision::Kind;
    if (unattended) return {Kind::cancel, {}, {}};
    if (dialogOpen) return {Kind::refuse, "another save dialog is open", {}};
    if (!request.text) return {Kind::refuse, "there was no text to save", {}};
    const double size = static_cast<double>(request.text->size());
    if (!request.length || !std::isfinite(*request.length) || *request.length != size) {
        const std::string expected =
            request.length && std::isfinite(*request.length) ? std::to_string(static_cast<long long>(*request.length))
                                                             : std::string("an unknown number of");
        return {Kind::refuse,
                "the text did not reach the window whole (" + std::to_string(request.text->size()) + " of " + expected +
                    " bytes); nothing was saved",
                {}};
    }
    return {Kind::ask, {}, suggestedFileName(request.name.value_or(""), "export.txt")};
}

}  // namespace qprism::contract
