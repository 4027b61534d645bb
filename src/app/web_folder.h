#pragma once

#include <filesystem>
#include <optional>

#include "platform/bundle.h"

namespace qprism {

// The folder that holds the web content: "web" in the resources folder, else "web" in the working
// directory; the first in which something named "index.html" exists.
std::optional<std::filesystem::path> webFolder(const Bundle& bundle);

}  // namespace qprism
