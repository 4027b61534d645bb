#include "help/docs.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <vector>

#include "uri/uri_syntax.h"

namespace qprism {

std::optional<std::filesystem::path> Docs::folder(const Bundle& bundle) {
    const auto resources = bundle.resourcesFolder();
    if (!resources) return std::nullopt;
    return *resources / "Docs";
}

std::optional<std::filesystem::path> Docs::find(const Bundle& bundle, const TextNormalizer& text,
                                                std::string_view suffix) {
    const auto docs = folder(bundle);
    if (!docs) return std::nullopt;

    struct Entry {
        std::string key;
        std::string name;
    };
    std::vector<Entry> entries;
    std::error_code error;
    std::filesystem::directory_iterator it(*docs, error);
    if (error) return std::nullopt;
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error) return std::nullopt;
        std::string name = it->path().filename().native();
        // Raw bytes sort like code points for every valid part of the name.
        std::string key = text.composed(name).value_or(name);
        entries.push_back({std::move(key), std::move(name)});
    }
    if (error) return std::nullopt;

    // Byte order of UTF-8 is code point order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.key < b.key; });
    const std::string wanted = text.composed(suffix).value_or(std::string(suffix));
    for (const Entry& entry : entries)
        if (entry.key.ends_with(wanted)) return *docs / entry.name;
    return std::nullopt;
}

std::string fileUri(const std::filesystem::path& absolutePath) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const char c : absolutePath.native()) {
        if (uri::isAlpha(c) || uri::isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            uri += c;
        } else {
            const auto byte = static_cast<unsigned char>(c);
            uri += '%';
            uri += hex[byte >> 4];
            uri += hex[byte & 0x0F];
        }
    }
    return uri;
}

}  // namespace qprism
