#include "help/help.h"

#include "help/docs.h"

namespace qprism {

void openManual(const Bundle& bundle, const TextNormalizer& text, Desktop& desktop) {
    if (const auto manual = Docs::find(bundle, text, kManualSuffix)) desktop.openUri(fileUri(*manual));
}

void revealAIGuide(const Bundle& bundle, const TextNormalizer& text, Desktop& desktop) {
    if (const auto guide = Docs::find(bundle, text, kAIGuideSuffix)) desktop.showFileSelected(*guide);
}

}  // namespace qprism
