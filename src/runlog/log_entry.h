#pragma once
// One line of the run log read back: the run log's one reader of its lines (the log's text is
// split into lines by log_entries.h). Lines it does not know, lines cut short and garbled lines
// read as nothing.
#include <optional>
#include <string_view>

#include "runlog/run_record.h"
#include "schedule/daily_schedule.h"

namespace corvane {

// One known line of the run log.
struct LogEntry {
    enum class Type { RunStart, RunEnd, Missed, ScheduleChanged };
    Type type = Type::RunStart;
    WallTime at;  // the line's timestamp
    // RunStart: EndNotSeen, CouldNotStart or NotMade with kind, when (= at), task, window and
    // message. RunEnd: Exited or Crashed with task, code and seconds. Missed: Missed with when
    // (the window's start; the last window's for a line naming several), jumpedFrom, and
    // windowCount with firstWindow when the line names several windows.
    RunRecord record;
    // ScheduleChanged: the schedule from `at` on, and the one it replaced.
    ScheduleChange schedule;
};

// The line (without its line end) read back; empty when it is not a line the log writes.
std::optional<LogEntry> ParseLogLine(std::string_view line);

}  // namespace corvane
