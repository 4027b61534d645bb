#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/process.h"

namespace qprism {

// What a symbolic link at the target means.
enum class AtALink {
    // The link itself is replaced by the new file (the program's own pictures).
    replaceIt,
    // The file the link ends at is replaced, beside itself (a file the user chose, which may be
    // reached through a link of theirs).
    writeWhereItLeads,
};

// Puts `bytes` at `path` whole or not at all: they go to a new file beside the final target,
// which is checked to hold exactly them and then replaces the target in one rename. The earlier
// file is never written in place, so a failure (a full disk, a folder that takes no new file)
// leaves it as it was; a second hard link to it keeps the earlier content. A replaced file keeps
// its permission bits. Anything at the target that is neither a regular file nor a link (a
// folder, a device) is left alone and is a failure. The new file is noted with `process` (if any)
// while it exists. Returns what failed ("cannot write the <what>: …"), or nothing when the file is in place.
std::optional<std::string> replaceFile(const std::filesystem::path& path, std::string_view bytes, AtALink links,
                                       Process* process, std::string_view what = "file");

}  // namespace qprism
