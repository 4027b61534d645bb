#pragma once

#include <string>
#include <string_view>

#include "platform/posix/run_record.h"

namespace qprism {

// Splits an unattended run in two before the toolkit starts: the run goes on in a child process
// and this one waits for it. Returns in the child only. The parent ends as the child did, and
// where the child could not end as a run should, it makes up for it:
// - the child ended on a signal of its own (a crash; WebKit raising SIGTRAP when its web process
//   dies at birth) before its line: "FAIL crash: …", status 1;
// - SIGTERM, SIGINT or SIGHUP (to either process): passed on, no line, and the parent ends on the
//   same signal, as the run would have alone;
// either way a temporary picture the child named in the run record is removed.
// The child is this program started afresh (the same file, arguments and environment, plus the
// run record's descriptor in QPRISM_RUN_RECORD_FD), never a bare fork: the web engine's allocator
// starts a thread while the libraries load, before `main`, and a fork taken while that thread
// holds its lock leaves the child waiting on it for ever.
// `argv` is main's. Returns, in the child, the record shared with the watchdog, for the run's
// process (StdioProcess) to write; where the split cannot be made the run goes on unguarded in
// this process and the answer is null.
// `run`, where given, is the program the child runs instead (the window program, started by the
// small launcher that loads no toolkit); the parent then never returns, except where the split
// cannot be made (null).
RunRecord* superviseUnattendedRun(char** argv, const std::string& run = {});

// `name` in the folder of the file this process runs.
std::string programBeside(std::string_view name);

}  // namespace qprism
