#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/bundle.h"
#include "platform/text_normalizer.h"

namespace qprism {

// The endings that name the two Help documents in the folder.
inline constexpr std::string_view kManualSuffix = "Manual.html";
inline constexpr std::string_view kAIGuideSuffix = "AI Guide.md";

// The documentation folder and its files, looked up afresh on every call.
struct Docs {
    Docs() = delete;

    // "Docs" in the resources folder (not checked to exist), or nothing without a resources folder.
    static std::optional<std::filesystem::path> folder(const Bundle& bundle);

    // The first entry of the folder, by code point order of the composed names (stable), whose name
    // ends with `suffix`; sub-folders and hidden entries count like files. Nothing when the folder
    // cannot be listed or nothing matches. A name that is not UTF-8 takes part by its raw bytes.
    static std::optional<std::filesystem::path> find(const Bundle& bundle, const TextNormalizer& text,
                                                     std::string_view suffix);
};

// "file://" and the absolute path, every byte outside the unreserved set and "/" percent-encoded.
std::string fileUri(const std::filesystem::path& absolutePath);

}  // namespace qprism
