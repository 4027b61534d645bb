#pragma once

#include <filesystem>
#include <string_view>

namespace qprism {

// The process's own streams and its end.
class Process {
public:
    virtual ~Process() = default;
    virtual void writeStandardError(std::string_view bytes) = 0;
    // Writes `line` and one line feed to standard output, makes sure it is out, and ends the
    // process at once with `status`, bypassing the application's quit path. Never returns in the
    // real program; a test double records and returns.
    virtual void finish(std::string_view line, int status) = 0;
    // A file of ours that exists only while it is being written (a picture before its rename):
    // a run ended by a signal meanwhile would leave it in the user's folder, so whoever
    // supervises the run removes the one noted last unless it was forgotten first.
    virtual void noteTemporaryFile(const std::filesystem::path& path) = 0;
    virtual void forgetTemporaryFile() = 0;
};

}  // namespace qprism
