#pragma once

#include "platform/text_normalizer.h"

namespace qprism::gtk {

class GlibTextNormalizer final : public TextNormalizer {
public:
    std::optional<std::string> composed(std::string_view utf8) const override;
};

}  // namespace qprism::gtk
