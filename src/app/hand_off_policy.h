#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/web_view.h"

namespace qprism {

// Whether an address that the navigation table sends to the desktop may really go there. Only a
// press of the user's that has not yet led to a hand-off may cause one: a page cannot open the
// browser on its own, nor a thousand times for one click. Addresses that carry the page's own
// content or code (data:, blob:, javascript:) and mail links that ask to attach a file are never
// handed over. `lastGesture` is the press that caused the previous hand-off.
bool mayHandOff(const NavigationRequest& request, std::optional<std::uint64_t> lastGesture);

// True for a mailto: address whose query names a header "attach" or "attachment" (any case,
// percent-encoded or not): mail programs take those as files to attach.
bool asksToAttach(std::string_view mailto);

}  // namespace qprism
