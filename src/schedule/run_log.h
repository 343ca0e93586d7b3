#pragma once
// The run log file: plain text, one CR LF line per event, only ever appended to. Each line is
// written and the file closed at once, so that nothing waits in a buffer when the program or
// the computer stops. Once the log holds a megabyte it is renamed to the old log (replacing
// the one before) and a new log begins. Only regular files are used: a folder or a pipe in the
// log's place is refused, never waited on.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

inline constexpr const char* kRunLogFile = "corvanelog.txt";
inline constexpr const char* kOldRunLogFile = "corvanelog.old.txt";
// 1 MB: the size from which the next line goes into a new log.
inline constexpr std::uintmax_t kRunLogLimit = 1'000'000;
// How much of the log's end start-up reads back.
inline constexpr std::size_t kRunLogTail = 64 * 1024;

struct LogWriteResult {
    bool written = false;
    // Why the line was not written, or what went wrong beside (the old log could not be
    // replaced); names the file and gives the system's reason. Empty when all went well.
    std::string problem;
};

class RunLog {
  public:
    explicit RunLog(std::string path = kRunLogFile, std::string oldPath = kOldRunLogFile,
                    std::uintmax_t limit = kRunLogLimit);

    // Appends `line` and CR LF. Never throws.
    LogWriteResult Append(std::string_view line) const;

    // The end of the log as start-up reads it back: the last kRunLogTail bytes of the log; when
    // those hold no run line, the end of the old log before them.
    std::string RecentText() const;

    const std::string& path() const { return path_; }

  private:
    std::string path_;
    std::string oldPath_;
    std::uintmax_t limit_;
};

// At most the last `maxBytes` bytes of a regular file, from the first line that begins within
// them; empty when the file is missing, not a regular file or unreadable.
std::string ReadFileTail(const std::string& path, std::size_t maxBytes = kRunLogTail);

}  // namespace corvane
