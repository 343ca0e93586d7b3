#pragma once
// Reading the recent run log back at start-up: the last run for the status line, and whether a
// scheduled window already had its run. Tolerant: lines it does not know, lines cut short and
// garbled lines are passed over.
#include <optional>
#include <string_view>

#include "runlog/run_record.h"

namespace corvane {

// One known line of the run log.
struct LogEntry {
    enum class Type { RunStart, RunEnd, Missed };
    Type type = Type::RunStart;
    WallTime at;  // the line's timestamp
    // RunStart: EndNotSeen, CouldNotStart or NotMade with kind, when (= at), task, window and
    // message. RunEnd: Exited or Crashed with task, code and seconds. Missed: Missed with when
    // (the window's start; the last window's for a line naming several), jumpedFrom, and
    // windowCount with firstWindow when the line names several windows.
    RunRecord record;
};

// The line (without its line end) read back; empty when it is not a line the log writes.
std::optional<LogEntry> ParseLogLine(std::string_view line);

// The last run of the text (its start line, completed by the end line of its task when one
// follows), or the last missed window when its line comes later. Empty when there is neither.
std::optional<RunRecord> LastRunInLog(std::string_view text);

// True when the text holds a run line (a run started, not started or not made).
bool HoldsRunLine(std::string_view text);

// What the text says about the scheduled window that opens at `second` (S) on the date of
// `date`: whether its run was made (a scheduled run that started, failed to start or was not
// made on that date within [S, S + 3), or a catch-up run naming the window), and whether it was
// logged as missed.
struct WindowInLog {
    bool runLogged = false;
    bool missLogged = false;
};
WindowInLog FindWindowInLog(std::string_view text, const WallTime& date, double second);

}  // namespace corvane
