#include "app/web_folder.h"

#include <system_error>
#include <vector>

namespace qprism {

std::optional<std::filesystem::path> webFolder(const Bundle& bundle) {
    std::vector<std::filesystem::path> candidates;
    if (auto resources = bundle.resourcesFolder()) candidates.push_back(*resources / "web");
    candidates.push_back(bundle.currentDirectory() / "web");
    for (const auto& folder : candidates) {
        std::error_code ec;
        // Existence alone decides: a folder named index.html qualifies, a dangling link does not.
        if (std::filesystem::exists(folder / "index.html", ec)) return folder;
    }
    return std::nullopt;
}

}  // namespace qprism
