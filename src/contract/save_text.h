#pragma once

// A text the page asks the window to save (an export), as it arrived through the page's message
// handler (kSaveTextHandler), and what the window does with it. The page posts
// {name, text, length}: `length` is the text's size in UTF-8 bytes as the page counted it, so a
// text that did not cross whole is caught. The answer is {saved: path, bytes: n},
// {cancelled: true} or {error: why}.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qprism::contract {

struct SaveTextRequest {
    // The page's name for the file, when it gave a string.
    std::optional<std::string> name;
    // The text's UTF-8 bytes as the window read them, when the page gave a string.
    std::optional<std::string> text;
    // The page's own count of those bytes, when it gave a number.
    std::optional<double> length;
};

struct SaveTextDecision {
    enum class Kind {
        // Answer "cancelled" at once: the unattended modes store nothing and show no dialog.
        cancel,
        // Answer the error in `reason`; nothing is asked or written.
        refuse,
        // Ask where to save, offering `suggestedName`.
        ask,
    };
    Kind kind;
    std::string reason;
    std::string suggestedName;
    bool operator==(const SaveTextDecision&) const = default;
};

// One dialog at a time: `dialogOpen` while an earlier save's dialog is up.
SaveTextDecision decideSaveText(const SaveTextRequest& request, bool unattended, bool dialogOpen);

// The name a save dialog offers for a name the page (or a download) suggested: its last
// component alone, never a folder of the page's choice, with every control character (C0, DEL,
// C1) removed; `fallback` where nothing usable is left ("", ".", "..").
std::string suggestedFileName(std::string_view suggested, std::string_view fallback);

}  // namespace qprism::contract
