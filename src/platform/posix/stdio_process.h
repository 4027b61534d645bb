#pragma once

#include <filesystem>
#include <string_view>

#include "platform/posix/run_record.h"
#include "platform/process.h"

namespace qprism {

// The program's own standard streams and exit. `record` is the one shared with the run's
// watchdog (superviseUnattendedRun), or null where no watchdog watches: it is told when the line
// is out and which temporary file exists. A line that cannot be written (standard output closed
// or full) ends the process with status 1 whatever status was asked, and says so on standard error.
class StdioProcess final : public Process {
public:
    explicit StdioProcess(RunRecord* record = nullptr) : record_(record) {}

    void writeStandardError(std::string_view bytes) override;
    [[noreturn]] void finish(std::string_view line, int status) override;
    void noteTemporaryFile(const std::filesystem::path& path) override;
    void forgetTemporaryFile() override;

private:
    RunRecord* record_;
};

}  // namespace qprism
