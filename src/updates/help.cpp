#include "updates/help.h"

#include "updates/addresses.h"
#include "updates/docs.h"
#include "updates/site_addresses.h"

namespace qprism {

void openManual(const Bundle& bundle, const TextNormalizer& text, Desktop& desktop) {
    if (const auto manual = Docs::find(bundle, text, "Manual.html")) desktop.openUri(fileUri(*manual));
}

void revealAIGuide(const Bundle& bundle, const TextNormalizer& text, Desktop& desktop) {
    if (const auto guide = Docs::find(bundle, text, "AI Guide.md")) desktop.showFileSelected(*guide);
}

void openProductPage(Desktop& desktop, const std::string& siteHost) {
    desktop.openUri(siteAddresses(siteHost).productPage);
}

}  // namespace qprism
