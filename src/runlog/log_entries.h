#pragma once
// The run log read one way: its text split into entries, for start-up, the status line and the
// run history alike. Lines end at CR, LF or CR LF; blank lines are passed over. A line glued onto
// the end of another (a line torn by a crash or a full disk, and the next line written after it)
// is read from its timestamp on. Lines the log never writes are passed over by all readers.
#include <functional>
#include <optional>
#include <string_view>

#include "runlog/log_entry.h"
#include "schedule/start_up_windows.h"

namespace corvane {

// One non-blank line of a log text as read.
struct LogLineRead {
    std::optional<LogEntry> entry;  // empty for a line the log never writes
    bool torn = false;              // a leading torn part was passed over to read `entry`
};

// Calls visit(line) for every non-blank line of the text, in order, until it returns false.
void ForEachLogLine(std::string_view text, const std::function<bool(const LogLineRead&)>& visit);

// The last run of the text (its start line, completed by the end line of its task when one
// follows), or the last missed window when its line comes later. Empty when there is neither.
std::optional<RunRecord> LastRunInLog(std::string_view text);

// True when the text holds a run line (a run started, not started or not made).
bool HoldsRunLine(std::string_view text);

// The timestamp of the first entry of the text; empty when it holds none.
std::optional<WallTime> FirstStampInLog(std::string_view text);

// What the text tells start-up about the scheduled windows (see LoggedWindows).
LoggedWindows WindowsInLog(std::string_view text);

}  // namespace corvane
