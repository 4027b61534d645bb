#include "platform/posix/stdio_process.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace qprism {

void StdioProcess::writeStandardError(std::string_view bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
    std::fflush(stderr);
}

void StdioProcess::finish(std::string_view line, int status) {
    errno = 0;
    const bool written = std::fwrite(line.data(), 1, line.size(), stdout) == line.size() &&
                         std::fputc('\n', stdout) != EOF && std::fflush(stdout) == 0 && !std::ferror(stdout);
    // A crash in the teardown that follows must not add a second line.
    if (record_) record_->lineWritten.store(true);
    if (!written) {
        // The line is how the run reports; a run whose line is lost has not reported success.
        const int error = errno;
        const std::string why = "Q-Prism: the run's line could not be written to standard output" +
                                (error ? ": " + std::string(std::strerror(error)) : std::string()) + "\n";
        std::fwrite(why.data(), 1, why.size(), stderr);
        std::exit(1);
    }
    std::exit(status);
}

void StdioProcess::noteTemporaryFile(const std::filesystem::path& path) {
    // A name too long for the record is not noted: better a file left behind than a wrong one removed.
    if (!record_ || path.native().size() >= sizeof record_->temporary) return;
    std::memcpy(record_->temporary, path.c_str(), path.native().size() + 1);
    record_->hasTemporary.store(true);
}

void StdioProcess::forgetTemporaryFile() {
    if (record_) record_->hasTemporary.store(false);
}

}  // namespace qprism
