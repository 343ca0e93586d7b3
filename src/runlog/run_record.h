#pragma once
// The last thing that happened to a run (started, ended, not started, not made, or a scheduled
// window missed), as one small value: it renders the status line of the main window and the
// lines of the run log corvanelog.txt.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runlog/correc_change.h"
#include "schedule/wall_time.h"

namespace corvane {

enum class RunKind { Scheduled, Immediate, Request, CatchUp };

// "scheduled", "immediate", "request", "catch-up"
const char* RunKindName(RunKind kind);

enum class RunOutcome {
    Running,        // rovix.exe started and being watched
    EndNotSeen,     // rovix.exe started, its end is not known (read back from the log)
    Exited,         // rovix.exe ended with `code` (0: finished)
    Crashed,        // rovix.exe was ended by signal `code` (on Windows: by exception `code`)
    CouldNotStart,  // rovix.exe could not be started; `message` holds the reason, if known
    NotMade,        // the run stopped before starting rovix.exe; `message` is what the user saw
    Missed,         // a scheduled window passed without its run
    // What became of rovix.exe when this process did not see it end; `when` is the run's start.
    StillRunning,  // found still running (at start-up, or when the next run was due)
    LeftRunning,   // still running when the program ended
    Stopped,       // stopped for running longer than the limit; `seconds` holds the limit
    EndedUnseen,   // found ended, its exit code unknown; `correc` says what it added
};

// The analysis period a run handed to rovix.exe.
struct RunPeriodInfo {
    double startDay = 0;  // day numbers
    double endDay = 0;
    int days = 0;
    bool priorYears = false;
};

struct RunRecord {
    RunOutcome outcome = RunOutcome::Running;
    RunKind kind = RunKind::Scheduled;
    // When the run started; for Missed, when the missed window opened.
    WallTime when;
    std::int64_t task = 0;
    int code = 0;         // exit code, or the signal (exception code) when crashed
    double seconds = 0;   // how long rovix.exe ran, once ended
    std::string message;  // CouldNotStart: the reason (may be empty); NotMade: the message shown
    RunPeriodInfo period;
    // CatchUp: the missed window the run makes up for.
    std::optional<WallTime> window;
    // Missed: the clock reading before the jump that stepped over the window; empty when the
    // window passed while the program was not running.
    std::optional<WallTime> jumpedFrom;
    // Missed: how many windows the record stands for; when more than one, `when` is the last of
    // them and `firstWindow` the first.
    std::int64_t windowCount = 1;
    WallTime firstWindow;
    // Missed: the window whose scheduled run stands for the last missed window, made instead of
    // a catch-up run (the two would analyse the same period).
    std::optional<WallTime> madeUpBy;
    // Exited with code 0: what became of correc.txt, when it was looked at.
    std::optional<CorrecChange> correc;
};

RunRecord StartedRun(RunKind kind, const WallTime& when, std::int64_t task,
                     const RunPeriodInfo& period);
RunRecord FailedStart(RunKind kind, const WallTime& when, std::string reason);
RunRecord RunNotMade(RunKind kind, const WallTime& when, std::string message);
RunRecord MissedWindow(const WallTime& windowStart, std::optional<WallTime> jumpedFrom);
// `count` windows missed, the first and last given (one line in the log for all of them).
RunRecord MissedWindowSpan(const WallTime& first, const WallTime& last, std::int64_t count,
                           std::optional<WallTime> jumpedFrom);
// A watched run's end: Running becomes Exited or Crashed.
void EndRun(RunRecord& record, bool crashed, int code, double seconds);

// A line about rovix.exe of the run started `started` as task `task`, in the outcome `outcome`
// (StillRunning, LeftRunning, Stopped or EndedUnseen).
RunRecord RovixState(RunOutcome outcome, const WallTime& started, std::int64_t task);
// "rovix.exe of the run started 2026-12-14 02:30:00 (task 4242)": how lines and messages name a
// rovix.exe that runs on.
std::string RunningProgramText(const WallTime& started, std::int64_t task);
// Whether the run's end is still to come (its rovix.exe started and not known to have ended).
bool EndToCome(RunOutcome outcome);
// Whether `end` (an end line, or a line about what became of rovix.exe) belongs to `run`, whose
// end is still to come: the same task (and, for the latter, the same start).
bool EndBelongsTo(const RunRecord& run, const RunRecord& end);
// `run` as `end` leaves it.
void ApplyEnd(RunRecord& run, const RunRecord& end);

// What a run came to. A run that exited with code 0 but left correc.txt without its new line
// (CorrecProblemOf) failed; a problem is anything but a finished run or a run whose end is not
// known (still running, or the program ended before it).
enum class RunVerdict { Finished, Running, Failed, NotMade, Missed };
RunVerdict VerdictOf(const RunRecord& record);
inline bool IsProblem(const RunRecord& record) {
    const RunVerdict v = VerdictOf(record);
    return v != RunVerdict::Finished && v != RunVerdict::Running;
}
// What went wrong with correc.txt in a run that exited with code 0 (or ended unseen); null when
// nothing did (or the run did not exit with code 0).
const CorrecChange* CorrecProblemOf(const RunRecord& record);

// The status line of the main window, e.g. "Last run: Tue 15 Dec 2026 02:30:00, scheduled run:
// rovix.exe finished (exit code 0) after 14 min 2 s" or "Missed run: Tue 15 Dec 2026 02:30:00
// (the computer was asleep or the clock was set forward)".
std::string StatusText(const RunRecord& record);

// The run log line (without line end) for the record's present state, stamped `at`: the start
// line while Running, the end line once ended, and so on. One line whatever the message holds.
std::string LogLine(const RunRecord& record, const WallTime& at);

// The text on one line: every run of line breaks and other control characters becomes one blank.
std::string OneLine(std::string_view text);
// What ended a crashed rovix.exe: "signal 11" (POSIX) or "exception 0xC0000005" (Windows).
std::string CrashText(int code);

// "2026-10-12", or "day -36520" for a day number outside 1901..2099.
std::string PeriodDayText(double dayNumber);

}  // namespace corvane
