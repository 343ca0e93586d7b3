#pragma once
// The run log file: plain text, one CR LF line per event, only ever appended to. Each line is
// written and the file closed at once, so that nothing waits in a buffer when the program or
// the computer stops. Once the log holds a megabyte it is renamed to the old log (replacing
// the one before) and a new log begins. Only regular files are used: a link in the log's place
// (or the old log's, or the note's) is refused, never followed, and a folder or a pipe is
// refused, never waited on.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/file_io.h"
#include "schedule/wall_time.h"

namespace corvane {

inline constexpr const char* kRunLogFile = "corvanelog.txt";
inline constexpr const char* kOldRunLogFile = "corvanelog.old.txt";
// 1 MB: the size from which the next line goes into a new log.
inline constexpr std::uintmax_t kRunLogLimit = 1'000'000;
// How much of the log's end start-up reads back for the status line.
inline constexpr std::size_t kRunLogTail = 64 * 1024;
// The most of one log that is read back to reach a given time (a log that could not be renamed
// goes on growing).
inline constexpr std::size_t kRunLogReadBackLimit = 64 * 1024 * 1024;
// The program's own note of the last scheduled window that had its run (or catch-up run): one
// line, "2026-12-14 02:30:00", written atomically when the run begins. Start-up reads it so that
// a window never runs twice, whatever became of the log.
inline constexpr const char* kLastWindowFile = "corvanewindow.txt";

struct LogWriteResult {
    bool written = false;
    // Why the line was not written, or what went wrong beside (the old log could not be
    // replaced); names the file and gives the system's reason. Empty when all went well.
    std::string problem;
};

// Appends `bytes` to the file at `path` on a line of its own, never through a link; false with
// the reason in `error` when it cannot. The operating system's way of doing so is handed in.
using LineAppender = bool (*)(const std::string& path, const std::string& bytes,
                              std::string& error);

// The operating system's ways with the log's files: the append, and the question whether an
// entry is a link (asked of the log, the old log, the note and the note's temporary file before
// anything is written there). A test hands in its own answers.
struct LogFileCalls {
    LogFileCalls(LineAppender appendLine, LinkQuery linkQuery = IsLinkEntry)
        : append(appendLine), isLink(linkQuery) {}
    LineAppender append;
    LinkQuery isLink;
};

class RunLog {
  public:
    explicit RunLog(LogFileCalls calls, std::string path = kRunLogFile,
                    std::string oldPath = kOldRunLogFile, std::uintmax_t limit = kRunLogLimit,
                    std::string windowPath = kLastWindowFile);

    // Appends `line` and CR LF, on a line of its own even after a torn last line. A link under
    // the log's name is refused, never followed. Never throws.
    LogWriteResult Append(std::string_view line) const;

    // The lines of both logs (the old one first) reaching back to the first line stamped before
    // `from`, or to the beginning of the old log; each log read back at most
    // kRunLogReadBackLimit bytes.
    std::string TextSince(const WallTime& from) const;

    // The last window that had its run, as noted by RememberWindow; empty when never noted or
    // unreadable.
    std::optional<WallTime> LastWindow() const;
    // Removes the note of the last window (never what a link there points to); false when a
    // note is still there.
    bool ForgetWindow() const;
    // Notes `window` as the last window that had its run, written whole or not at all. A link
    // under the note's name (or under its temporary name) is refused, never written through.
    // Empty on success, else the problem.
    std::string RememberWindow(const WallTime& window) const;

    // The end of the log as start-up reads it back: the last kRunLogTail bytes of the log; when
    // those hold no run line, the end of the old log before them.
    std::string RecentText() const;

    const std::string& path() const { return path_; }

  private:
    LogFileCalls calls_;
    std::string path_;
    std::string oldPath_;
    std::uintmax_t limit_;
    std::string windowPath_;
};

// At most the last `maxBytes` bytes of a regular file, from the first line that begins within
// them; empty when the file is missing, not a regular file or unreadable.
std::string ReadFileTail(const std::string& path, std::size_t maxBytes = kRunLogTail);

}  // namespace corvane
