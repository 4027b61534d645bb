#include "updates/update_decision.h"

namespace qprism {

UpdateAction decideUpdate(const std::optional<std::string>& feedVersion, bool newer, bool asked,
                          const std::optional<std::string>& offered) {
    if (!feedVersion) return asked ? UpdateAction::unreachableDialog : UpdateAction::nothing;
    if (!newer) return asked ? UpdateAction::latestVersionDialog : UpdateAction::nothing;
    if (!asked && offered == feedVersion) return UpdateAction::nothing;
    return UpdateAction::offer;
}

}  // namespace qprism
