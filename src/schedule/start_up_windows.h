#pragma once
// What start-up owes the scheduled windows of the last 24 hours, from what the run log tells of
// them and the program's note of the last window that had its run: which passed unrecorded (to
// be logged as missed), which is the latest without its run (for a catch-up run), and whether a
// window is open at this moment without its run (to be run now).
#include <optional>
#include <vector>

#include "schedule/daily_schedule.h"
#include "schedule/fire_rule.h"
#include "schedule/missed_windows.h"
#include "schedule/wall_time.h"

namespace corvane {

// What the run log tells about the windows, as its reader finds it (runlog/log_entries.h).
struct LoggedWindows {
    std::optional<WallTime> firstStamp;  // the stamps of the log's first and last entries
    std::optional<WallTime> lastStamp;
    // The stamps of the scheduled run lines (started, could not start, not made).
    std::vector<WallTime> scheduledRuns;
    // The windows named by catch-up run lines, and the missed windows whose line says that the
    // run of another window stood for them.
    std::vector<WallTime> catchUpWindows;
    // The missed lines: one window each (count 1, first = last), or a span of several.
    std::vector<WindowSpan> missed;
    // The schedule changed lines, oldest first: the schedule from `at` on, and the one it
    // replaced.
    struct ChangeAt {
        WallTime at;
        ScheduleChange change;
    };
    std::vector<ChangeAt> scheduleChanges;
};

// The schedules in force over time as the log's schedule changed lines tell them; `controls`
// (the schedule now) when the log tells none.
ScheduleHistory HistoryInLog(const LoggedWindows& log, const ScheduleControls& controls);

// Whether the scheduled window that opens at `second` (S) on the date of `date` had its run (a
// scheduled run line on that date within [S, S + the window's length), or a catch-up run naming
// the window), and whether it was logged as missed.
struct WindowInLog {
    bool runLogged = false;
    bool missLogged = false;
};
WindowInLog FindWindowInLog(const LoggedWindows& log, const WallTime& date, double second);

struct StartUpWindows {
    // Closed windows of the last 24 hours with neither a run nor a missed line; oldest first.
    std::vector<WallTime> unrecorded;
    // The latest closed window of the last 24 hours without its run.
    std::optional<WallTime> latestWithoutRun;
    // The window holding `now`, unless it has had its run.
    std::optional<WallTime> open;
    // Windows of the last 24 hours (the open one included) known to have had their run.
    std::vector<WallTime> ran;
    // Windows before those 24 hours that passed after the program was last known to run (the
    // log's last line or the note): a closure longer than a day. Count 0 when there are none.
    WindowSpan earlier;
    // The note of the last window, or the log's last line, when stamped after now: set aside.
    std::optional<WallTime> noteAfterNow;
    std::optional<WallTime> logAfterNow;
};

// Each window is judged by the schedule in force when it would have opened (HistoryInLog); the
// window open now by `controls`. Windows of an earlier date are owed something only when the
// program was in use before them (the log's first entry, or `lastWindow`, is older). A window has
// had its run when the log holds its run line (see FindWindowInLog) or when it is `lastWindow` or
// earlier; a window at or before `lastWindow` is never owed anything. A note or log stamp after
// `now` is set aside (and named in the answer): it silences no window.
StartUpWindows WindowsAtStartUp(const WallTime& now, const ScheduleControls& controls,
                                const LoggedWindows& log,
                                const std::optional<WallTime>& lastWindow);

}  // namespace corvane
