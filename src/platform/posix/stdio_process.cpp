#include "platform/posix/stdio_process.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qprism {

void StdioProcess::writeStandardError(std::string_view bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
    std::fflush(stderr);
}

void StdioProcess::finish(std::string_view line, int status) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    // A crash in the teardown that follows must not add a second line.
    if (record_) record_->lineWritten.store(true);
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
