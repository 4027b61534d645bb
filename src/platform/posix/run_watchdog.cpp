#include "platform/posix/run_watchdog.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "platform/posix/run_record.h"

extern char** environ;

namespace qprism {
namespace {

constexpr const char* kRecordVariable = "QPRISM_RUN_RECORD_FD";
// A record of ours is a sealed memory file of exactly its size; a number that someone else put
// in the variable does not pass for one.
constexpr int kRecordSeals = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL;

volatile sig_atomic_t child = 0;
volatile sig_atomic_t passedOn = 0;

// The ways a user or a session ends a run; the run has never printed a line for them.
constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

bool isEndingSignal(int signal) {
    for (const int s : kEndingSignals)
        if (s == signal) return true;
    return false;
}

void passOn(int signal) {
    passedOn = signal;
    if (child > 0) ::kill(child, signal);
}

void writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

// In the run a watchdog started: the record it shares, or null. The variable goes either way, so
// that the web engine's helper processes never see it.
RunRecord* inheritedRecord() {
    const char* value = std::getenv(kRecordVariable);
    if (!value) return nullptr;
    const std::string text = value;
    ::unsetenv(kRecordVariable);
    int fd = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), fd);
    if (error != std::errc() || end != text.data() + text.size() || fd < 0) return nullptr;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size != static_cast<off_t>(sizeof(RunRecord)) || ::fcntl(fd, F_GET_SEALS) != kRecordSeals)
        return nullptr;
    void* shared = ::mmap(nullptr, sizeof(RunRecord), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    return shared == MAP_FAILED ? nullptr : static_cast<RunRecord*>(shared);
}

// A memory file the size of a record, sealed at that size, and the record in it; -1 if none.
int makeRecordFile(RunRecord*& record) {
    const int fd = ::memfd_create("q-prism-run-record", MFD_ALLOW_SEALING);  // inherited across exec
    if (fd < 0) return -1;
    void* shared = MAP_FAILED;
    if (::ftruncate(fd, sizeof(RunRecord)) == 0 && ::fcntl(fd, F_ADD_SEALS, kRecordSeals) == 0)
        shared = ::mmap(nullptr, sizeof(RunRecord), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (shared == MAP_FAILED) {
        ::close(fd);
        return -1;
    }
    record = new (shared) RunRecord;
    return fd;
}

// This process's environment with the variable naming the record's descriptor (and no other
// value for it).
std::vector<std::string> childEnvironment(int fd) {
    std::vector<std::string> entries;
    const std::string prefix = std::string(kRecordVariable) + "=";
    for (char** entry = environ; entry && *entry; ++entry)
        if (std::string_view(*entry).substr(0, prefix.size()) != prefix) entries.emplace_back(*entry);
    entries.push_back(prefix + std::to_string(fd));
    return entries;
}

// The file this process runs: its path where it still has one (so that the run keeps the
// program's name in process lists), else the kernel's link to it.
std::string ownProgram() {
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    const std::string_view gone = " (deleted)";
    if (n > 0) {
        const std::string_view found(path, static_cast<std::size_t>(n));
        if (found.size() < sizeof path - 1 && !found.ends_with(gone)) return std::string(found);
    }
    return "/proc/self/exe";
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (auto& text : texts) result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

}  // namespace

std::string programBeside(std::string_view name) {
    const std::string own = ownProgram();
    const std::size_t slash = own.rfind('/');
    return (slash == std::string::npos ? std::string() : own.substr(0, slash + 1)) + std::string(name);
}

RunRecord* superviseUnattendedRun(char** argv, const std::string& run) {
    if (RunRecord* inherited = inheritedRecord()) return inherited;
    RunRecord* record = nullptr;
    const int recordFd = makeRecordFile(record);
    if (recordFd < 0) return nullptr;
    // Made before the split: between fork and exec the child may only make system calls.
    std::vector<std::string> environment = childEnvironment(recordFd);
    std::vector<char*> envp = pointers(environment);
    const std::string program = run.empty() ? ownProgram() : run;
    int execFailed[2];
    if (::pipe2(execFailed, O_CLOEXEC) != 0) {
        ::munmap(record, sizeof(RunRecord));
        ::close(recordFd);
        return nullptr;
    }

    // Installed before the split, so that a signal in between is passed on rather than lost; held
    // back over the split itself, so that one the child receives before it is started afresh
    // takes effect there as it would have without the watchdog.
    struct sigaction action {};
    action.sa_handler = passOn;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigset_t ending, before;
    sigemptyset(&ending);
    for (const int s : kEndingSignals) sigaddset(&ending, s);
    ::sigprocmask(SIG_BLOCK, &ending, &before);
    struct sigaction previous[3];
    for (int i = 0; i < 3; ++i) {
        ::sigaction(kEndingSignals[i], nullptr, &previous[i]);
        // A signal the run was started ignoring (SIGINT in a background job) stays ignored.
        if (previous[i].sa_handler != SIG_IGN) ::sigaction(kEndingSignals[i], &action, nullptr);
    }
    const auto restoreSignals = [&] {
        for (int i = 0; i < 3; ++i) ::sigaction(kEndingSignals[i], &previous[i], nullptr);
        ::sigprocmask(SIG_SETMASK, &before, nullptr);
    };

    const pid_t pid = ::fork();
    if (pid == 0) {
        restoreSignals();
        ::close(execFailed[0]);
        ::execve(program.c_str(), argv, envp.data());
        const int error = errno;
        (void)!::write(execFailed[1], &error, sizeof error);
        ::_exit(127);
    }
    if (pid > 0) child = pid;
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    // The engine's allocator thread does not hold them back: one may have come in meanwhile.
    if (pid > 0 && passedOn) ::kill(pid, passedOn);
    ::close(execFailed[1]);

    int error = 0;
    ssize_t got = 0;
    if (pid > 0) {
        while ((got = ::read(execFailed[0], &error, sizeof error)) < 0 && errno == EINTR) {
        }
    }
    ::close(execFailed[0]);
    if (pid < 0 || got > 0) {
        // No child, or it could not be started afresh: the run goes on here, unguarded.
        if (pid > 0) {
            while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        child = 0;
        restoreSignals();
        ::munmap(record, sizeof(RunRecord));
        ::close(recordFd);
        if (passedOn) ::raise(passedOn);
        return nullptr;
    }
    ::close(recordFd);

    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (record->hasTemporary.load()) ::unlink(record->temporary);
    if (WIFEXITED(status)) ::_exit(WEXITSTATUS(status));

    const int signal = WIFSIGNALED(status) ? WTERMSIG(status) : SIGKILL;
    if (isEndingSignal(signal) || passedOn) {
        // Ended as asked: no line, and the same end as a run without a watchdog.
        const int same = passedOn ? static_cast<int>(passedOn) : signal;
        ::signal(same, SIG_DFL);
        ::raise(same);
        ::_exit(128 + same);
    }
    if (!record->lineWritten.load()) {
        const char* name = ::strsignal(signal);
        writeAll(STDOUT_FILENO, "FAIL crash: the run ended on signal " + std::to_string(signal) + " (" +
                                    (name ? name : "unknown") + ")\n");
    }
    ::_exit(1);
}

}  // namespace qprism
