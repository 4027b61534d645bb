#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/process.h"
#include "platform/web_view.h"

namespace qprism {

// Puts `bytes` at `path` whole or not at all: they go to a new file in the same folder, which then
// replaces the target in one rename. A symlink at the target is replaced, not followed; anything
// there that is neither a regular file nor a symlink (a folder, a device) is left alone and is a
// failure. The new file is noted with `process` while it exists. Returns what failed, or nothing
// when the file is in place.
std::optional<std::string> replaceFileAtomically(const std::filesystem::path& path, const PngBytes& bytes,
                                                 Process& process);

// `text` on one line: a line feed, carriage return, tab or other control character is shown as a
// C-style escape (\n, \r, \t, \xHH); everything else, a backslash included, stays as it is.
std::string oneLine(std::string_view text);

}  // namespace qprism
