#pragma once
// Starting another program as a child that outlives this one, and learning of its end from the
// Qt event loop without waiting for it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace corvane {

struct SpawnResult {
    std::int64_t pid = 0;  // 0 when the start failed
    int error = 0;         // the system's error number then (0 when it gave none)
};

// Starts the program at `path` (no lookup, no shell) with `arguments`, in the working
// directory. On POSIX systems the child gets its own session, so that signals from our
// terminal do not reach it, default signal handling and no blocked signals. On Windows it is
// started by CreateProcessW with a normal window, and its process handle is kept for WatchChild.
// `path` and `arguments` are UTF-8.
SpawnResult SpawnProgram(const std::string& path, const std::vector<std::string>& arguments);

// How the end of a child is noticed (POSIX): a process descriptor per child (Linux 5.3 and
// later), or the child signal written into a pipe that the event loop watches. Automatic takes
// the process descriptor when the system has it. Windows always waits on the process handle.
enum class ChildWatchMethod { Automatic, ProcessDescriptor, ChildSignal };

// Once the child `pid` of this process has ended, collects its exit status (other children
// are left alone) and calls `onEnd` from the event loop of the thread that called this, which
// must be the thread of the QCoreApplication. `onEnd` may be empty: the child is then only
// collected. Without a QCoreApplication nothing is watched.
void WatchChild(std::int64_t pid, ProgramEndHandler onEnd,
                ChildWatchMethod method = ChildWatchMethod::Automatic);

// Whether the process `pid` is running (not ended, not a zombie) and its executable file is
// named `program` (the name alone, compared without regard to case on Windows). Where the
// system cannot tell the name (POSIX without /proc), a running process counts.
bool ProcessRunsProgram(std::int64_t pid, const std::string& program);
// Ends the process `pid` when ProcessRunsProgram holds for it (POSIX: SIGTERM; Windows:
// TerminateProcess). True when it was asked to end.
bool StopProcess(std::int64_t pid, const std::string& program);

#ifdef _WIN32
// One argument as the C runtime's command-line splitting gives it back (quotes and backslashes).
std::wstring QuoteArgument(const std::wstring& argument);

// How a process that ended with `exitCode` ended: an exception code counts as a crash, with the
// code kept as it is (0xC0000005 becomes a negative int).
ProgramEnd EndOfProcess(std::int64_t pid, unsigned long exitCode);
#endif

}  // namespace corvane
