#pragma once

#include <atomic>
#include <climits>

namespace qprism {

// What a watchdog process around an unattended run must know to end the run as it should when
// the run itself cannot: whether the run's one line is out, and which temporary file of ours
// exists at the moment. It lives in memory shared with that watchdog, so it holds no pointers,
// and it is written with plain stores that a signal or a crash cannot leave half done in a way
// that matters (the name is complete before `hasTemporary` says so).
struct RunRecord {
    std::atomic<bool> lineWritten{false};
    std::atomic<bool> hasTemporary{false};
    char temporary[PATH_MAX]{};
};

}  // namespace qprism
