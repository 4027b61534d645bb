#include "platform/gtk/glib_text_normalizer.h"

#include <glib.h>

#include "platform/gtk/gobject_ptr.h"

namespace qprism::gtk {

std::optional<std::string> GlibTextNormalizer::composed(std::string_view utf8) const {
    const auto length = static_cast<gssize>(utf8.size());
    // g_utf8_validate also refuses an embedded NUL, which g_utf8_normalize would stop at.
    if (!g_utf8_validate(utf8.data(), length, nullptr)) return std::nullopt;
    GCharPtr normal(g_utf8_normalize(utf8.data(), length, G_NORMALIZE_NFC));
    if (!normal) return std::nullopt;
    return std::string(normal.get());
}

}  // namespace qprism::gtk
