#pragma once

#include <optional>
#include <string>

namespace qprism {

enum class UpdateAction { nothing, offer, latestVersionDialog, unreachableDialog };

// What one finished check leads to. `newer`: the feed version is newer than the running one
// (looked at only when a version came); `offered`: the text last offered, if any.
UpdateAction decideUpdate(const std::optional<std::string>& feedVersion, bool newer, bool asked,
                          const std::optional<std::string>& offered);

}  // namespace qprism
