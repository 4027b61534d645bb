#pragma once

// The Help menu's document commands. Each looks its document up afresh: one removed since the
// menu was built is simply not opened.

#include "platform/bundle.h"
#include "platform/desktop.h"
#include "platform/text_normalizer.h"

namespace qprism {

// The manual, to the desktop's handler for HTML.
void openManual(const Bundle& bundle, const TextNormalizer& text, Desktop& desktop);
// The guide for AI assistants, shown selected in the file manager.
void revealAIGuide(const Bundle& bundle, const TextNormalizer& text, Desktop& desktop);

}  // namespace qprism
