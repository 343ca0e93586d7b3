/*
 * Builds a RunRecord for each way a run can turn out and renders it two ways: StatusText for the
 * main window's status line and LogLine for one run log line stamped with a given time. The
 * factory functions set the outcome plus only the fields that outcome reads. EndRun and ApplyEnd
 * later move a record whose end is still to come to its final outcome, and EndBelongsTo decides
 * whether an end record may be applied to a run. VerdictOf and CorrecProblemOf classify a record;
 * a run that exited with code 0 but has a correc problem counts as failed.
 */
#include "runlog/run_record.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "schedule/window_length.h"

namespace corvane {

namespace {

constexpr const char* kProgram = "rovix.exe";

// A moment on a log line: the time alone when it falls on the line's date, else date and time.
std::string MomentText(const WallTime& t, const WallTime& line) {
    return SameDate(t, line) ? TimeText(t) : TimestampText(t);
}

// "scheduled run", or "catch-up run (window 02:30:00 missed)" before the colon of a log line;
// `started` puts "started" after "run".
std::string RunPhrase(const RunRecord& r, const WallTime& at, bool started) {
    std::string phrase = std::string(RunKindName(r.kind)) + " run";
    if (started) phrase += " started";
    // The window phrase needs both the CatchUp kind and a recorded window, e.g. "catch-up run
    // started (window 02:30:00 missed)". A catch-up record without a window renders as plain
    // "catch-up run".
    if (r.kind == RunKind::CatchUp && r.window) {
        phrase += " (window " + MomentText(*r.window, at) + " missed)";
    }
    return phrase;
}

std::string TaskText(std::int64_t task) { return std::to_string(task); }

std::string HoursText(double seconds) {
    // llround rounds halves away from zero, so 5400 s gives "2 hours", 3600 s gives "1 hour" and 0
    // s gives "0 hours".
    const long long hours = std::llround(seconds / 3600.0);
    return std::to_string(hours) + (hours == 1 ? " hour" : " hours");
}

// After RunningProgramText on a log line and (after "rovix.exe") in the status line.
std::string RovixStateText(const RunRecord& r) {
    // StatusText and LogLine route only StillRunning, LeftRunning, Stopped and EndedUnseen here;
    // every other outcome gets the empty text. For Stopped, `seconds` holds the time limit, not
    // how long the program ran.
    switch (r.outcome) {
        case RunOutcome::StillRunning:
            return "is still running";
        case RunOutcome::LeftRunning:
            return "was left running when the program ended";
        case RunOutcome::Stopped:
            return "was stopped: it ran longer than " + HoursText(r.seconds);
        case RunOutcome::EndedUnseen:
            return "has ended" + (r.correc ? CorrecLogText(*r.correc) : std::string());
        default:
            return {};
    }
}

std::string EndText(const RunRecord& r) {
    // Crashed is checked first, so a crash with code 0 still reads "crashed (signal 0)" and never
    // "finished".
    if (r.outcome == RunOutcome::Crashed) return "crashed (" + CrashText(r.code) + ")";
    if (r.code == 0) return "finished with exit code 0";
    return "ended with exit code " + std::to_string(r.code);
}

}  // namespace

// Windows ends a crashed program with the code of its exception, which never lies among the
// signal numbers.
std::string CrashText(int code) {
    // Codes 0 to 255 read as signal numbers. Any other value, negatives included, is printed as 32
    // hex digits' worth of bits through the unsigned cast, e.g. -1 gives "exception 0xFFFFFFFF".
    // That text is 10 characters plus the terminator, which fits the 16-byte buffer.
    if (code >= 0 && code <= 255) return "signal " + std::to_string(code);
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(code));
    return std::string("exception ") + hex;
}

const char* RunKindName(RunKind kind) {
    switch (kind) {
        case RunKind::Scheduled:
            return "scheduled";
        case RunKind::Immediate:
            return "immediate";
        case RunKind::Request:
            return "request";
        case RunKind::CatchUp:
            return "catch-up";
    }
    // Reached only by a value outside the enum, since the switch covers every enumerator and has
    // no default.
    return "scheduled";
}

RunRecord StartedRun(RunKind kind, const WallTime& when, std::int64_t task,
                     const RunPeriodInfo& period) {
    // The record starts as Running; EndRun or ApplyEnd later turns it into its end state.
    RunRecord r;
    r.outcome = RunOutcome::Running;
    r.kind = kind;
    r.when = when;
    r.task = task;
    r.period = period;
    return r;
}

// The task stays 0 because no process was started.
RunRecord FailedStart(RunKind kind, const WallTime& when, std::string reason) {
    RunRecord r;
    r.outcome = RunOutcome::CouldNotStart;
    r.kind = kind;
    r.when = when;
    r.message = std::move(reason);
    return r;
}

RunRecord RunNotMade(RunKind kind, const WallTime& when, std::string message) {
    RunRecord r;
    r.outcome = RunOutcome::NotMade;
    r.kind = kind;
    r.when = when;
    r.message = std::move(message);
    return r;
}

RunRecord MissedWindow(const WallTime& windowStart, std::optional<WallTime> jumpedFrom) {
    RunRecord r;
    r.outcome = RunOutcome::Missed;
    r.when = windowStart;
    r.jumpedFrom = std::move(jumpedFrom);
    return r;
}

RunRecord MissedWindowSpan(const WallTime& first, const WallTime& last, std::int64_t count,
                           std::optional<WallTime> jumpedFrom) {
    // `when` is the last window. With a count of 1 or less, windowCount stays 1 and firstWindow
    // stays default, so the record renders as a single missed window. A count of 3 renders as
    // "scheduled windows A to B missed (3 windows, ...".
    RunRecord r = MissedWindow(last, std::move(jumpedFrom));
    if (count > 1) {
        r.windowCount = count;
        r.firstWindow = first;
    }
    return r;
}

void EndRun(RunRecord& record, bool crashed, int code, double seconds) {
    // The record's earlier outcome is not checked; it is overwritten.
    record.outcome = crashed ? RunOutcome::Crashed : RunOutcome::Exited;
    record.code = code;
    record.seconds = seconds;
}

RunRecord RovixState(RunOutcome outcome, const WallTime& started, std::int64_t task) {
    RunRecord r;
    r.outcome = outcome;
    r.when = started;
    r.task = task;
    return r;
}

std::string RunningProgramText(const WallTime& started, std::int64_t task) {
    return std::string(kProgram) + " of the run started " + TimestampText(started) + " (task " +
           TaskText(task) + ")";
}

bool EndToCome(RunOutcome outcome) {
    return outcome == RunOutcome::Running || outcome == RunOutcome::EndNotSeen ||
           outcome == RunOutcome::StillRunning || outcome == RunOutcome::LeftRunning ||
           outcome == RunOutcome::Stopped;
}

bool EndBelongsTo(const RunRecord& run, const RunRecord& end) {
    // Exited and Crashed records match on the task alone. State records (StillRunning and the
    // like) must also name the same start, compared through their timestamp text, so two times
    // that render alike count as equal.
    if (!EndToCome(run.outcome) || run.task != end.task) return false;
    if (end.outcome == RunOutcome::Exited || end.outcome == RunOutcome::Crashed) return true;
    return TimestampText(run.when) == TimestampText(end.when);
}

void ApplyEnd(RunRecord& run, const RunRecord& end) {
    if (end.outcome == RunOutcome::Exited || end.outcome == RunOutcome::Crashed) {
        // Only Stopped carries its `seconds` (the limit) over; other state records keep the run's
        // own seconds. `correc` is copied in every case, so an end without correc clears any
        // earlier value.
        EndRun(run, end.outcome == RunOutcome::Crashed, end.code, end.seconds);
    } else {
        run.outcome = end.outcome;
        if (end.outcome == RunOutcome::Stopped) run.seconds = end.seconds;
    }
    run.correc = end.correc;
}

std::string StatusText(const RunRecord& r) {
    // Missed is handled first because its line does not begin with "Last run:". jumpedFrom is what
    // separates a clock jump from a gap while the program was not running.
    if (r.outcome == RunOutcome::Missed) {
        const std::string which =
            r.windowCount > 1 ? "Missed runs: " + std::to_string(r.windowCount) + " windows from " +
                                    DisplayText(r.firstWindow) + " to " + DisplayText(r.when)
                              : "Missed run: " + DisplayText(r.when);
        return which + (r.jumpedFrom ? " (the computer was asleep or the clock was set forward)"
                                     : " (the program was not running)");
    }
    std::string text = "Last run: " + DisplayText(r.when) + ", " + RunKindName(r.kind) + " run";
    const std::string program = std::string(": ") + kProgram;
    switch (r.outcome) {
        case RunOutcome::Running:
            return text + program + " is running (task " + TaskText(r.task) + ")";
        case RunOutcome::EndNotSeen:
            return text + program + " was started (task " + TaskText(r.task) + ")";
        case RunOutcome::Exited:
            // A clean exit that left a correc problem still names exit code 0, then the problem,
            // with the duration moved into parentheses.
            if (const CorrecChange* problem = CorrecProblemOf(r)) {
                return text + program + " finished (exit code 0)" + CorrecProblemText(*problem) +
                       " (after " + DurationText(r.seconds) + ")";
            }
            if (r.code == 0) {
                return text + program + " finished (exit code 0) after " + DurationText(r.seconds);
            }
            return text + program + " ended with exit code " + std::to_string(r.code) + " after " +
                   DurationText(r.seconds);
        case RunOutcome::Crashed:
            return text + program + " crashed (" + CrashText(r.code) + ") after " +
                   DurationText(r.seconds);
        case RunOutcome::CouldNotStart:
            return text + program + " could not be started";
        case RunOutcome::NotMade:
            // The NotMade message is the user-facing text, flattened by OneLine; no program name
            // is given because no program was started.
            return text + " not made: " + OneLine(r.message);
        case RunOutcome::StillRunning:
        case RunOutcome::LeftRunning:
        case RunOutcome::Stopped:
            return text + program + " " + RovixStateText(r) + " (task " + TaskText(r.task) + ")";
        case RunOutcome::EndedUnseen:
            return text + program + " " + RovixStateText(r);
        case RunOutcome::Missed:
            break;
    }
    // Reached only by a value outside the enum, since Missed returned above.
    return text;
}

std::string LogLine(const RunRecord& r, const WallTime& at) {
    // Every line is the timestamp, two blanks, then the body.
    std::string line = TimestampText(at) + "  ";
    switch (r.outcome) {
        case RunOutcome::Running:
        case RunOutcome::EndNotSeen:
            // Running and EndNotSeen write the same start line, so a record read back as
            // EndNotSeen renders exactly as it was first written.
            return line + RunPhrase(r, at, true) + ": period " + PeriodDayText(r.period.startDay) +
                   " to " + PeriodDayText(r.period.endDay) + " (" + std::to_string(r.period.days) +
                   " days), prior years " + (r.period.priorYears ? "yes" : "no") + ", task " +
                   TaskText(r.task);
        case RunOutcome::Exited:
        case RunOutcome::Crashed:
            line += std::string(kProgram) + " (task " + TaskText(r.task) + ") " + EndText(r) +
                    " after " + DurationText(r.seconds);
            // correc text is added only to a clean exit (Exited with code 0), never to a crash or
            // a nonzero code.
            if (r.correc && r.outcome == RunOutcome::Exited && r.code == 0) {
                line += CorrecLogText(*r.correc);
            }
            return line;
        case RunOutcome::CouldNotStart: {
            line += RunPhrase(r, at, false) + ": " + kProgram + " could not be started";
            std::string reason = OneLine(r.message);
            // A trailing period is dropped so the reason reads well inside the parentheses:
            // "access denied." becomes "(access denied)". An empty reason gets no parentheses at
            // all.
            if (!reason.empty() && reason.back() == '.') reason.pop_back();
            return reason.empty() ? line : line + " (" + reason + ")";
        }
        case RunOutcome::NotMade:
            return line + RunPhrase(r, at, false) + " not made: " + OneLine(r.message);
        case RunOutcome::Missed:
            if (r.windowCount > 1) {
                line += "scheduled windows " + MomentText(r.firstWindow, at) + " to " +
                        MomentText(r.when, at) + " missed (" + std::to_string(r.windowCount) +
                        " windows, ";
            } else {
                line += "scheduled window " + MomentText(r.when, at) + " missed (";
            }
            if (!r.jumpedFrom) {
                line += "the program was not running)";
            } else {
                // `at` is when the jump was noticed, which is the line's own date, so it is
                // written as a time alone.
                line += "clock jumped from " + MomentText(*r.jumpedFrom, at) + " to " +
                        TimeText(at) + ")";
            }
            // When another window's scheduled run covers this miss, the line names that window.
            if (r.madeUpBy) {
                line += "; the scheduled run of window " + MomentText(*r.madeUpBy, at) +
                        " stands for it";
            }
            return line;
        case RunOutcome::StillRunning:
        case RunOutcome::LeftRunning:
        case RunOutcome::Stopped:
        case RunOutcome::EndedUnseen:
            // "rovix.exe of the run started 2026-12-14 02:30:00 (task 4242) is still running"
            return line + RunningProgramText(r.when, r.task) + " " + RovixStateText(r);
    }
    return line;
}

// Bytes below 0x20 and DEL are dropped. A run of them becomes one blank, but only between kept
// characters, so leading and trailing ones vanish: "a\r\n\tb\n" gives "a b". Existing blanks are
// not merged, and bytes from 0x80 up pass through unchanged.
std::string OneLine(std::string_view text) {
    std::string line;
    bool blank = false;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            blank = true;
            continue;
        }
        if (blank && !line.empty()) line += ' ';
        blank = false;
        line += c;
    }
    return line;
}

std::string PeriodDayText(double dayNumber) {
    // Only a whole, finite day number that FromWallSeconds accepts becomes a date. Fractions, NaN,
    // infinities and out-of-range days fall through, e.g. 1.5 gives "day 1.5".
    if (std::isfinite(dayNumber) && dayNumber == std::floor(dayNumber)) {
        if (const std::optional<WallTime> t =
                WallTime::FromWallSeconds(dayNumber * kSecondsPerDay)) {
            return DateText(*t);
        }
    }
    char text[64];
    std::snprintf(text, sizeof text, "day %.15g", dayNumber);
    return text;
}

RunVerdict VerdictOf(const RunRecord& r) {
    // The verdict follows the outcome alone, except for EndedUnseen and Exited, which also depend
    // on correc and, for Exited, the exit code.
    switch (r.outcome) {
        case RunOutcome::Running:
        case RunOutcome::EndNotSeen:
        case RunOutcome::StillRunning:
        case RunOutcome::LeftRunning:
            return RunVerdict::Running;
        case RunOutcome::EndedUnseen:
            return CorrecProblemOf(r) ? RunVerdict::Failed : RunVerdict::Finished;
        case RunOutcome::Stopped:
            return RunVerdict::Failed;
        case RunOutcome::Exited:
            return r.code == 0 && !CorrecProblemOf(r) ? RunVerdict::Finished : RunVerdict::Failed;
        case RunOutcome::Crashed:
        case RunOutcome::CouldNotStart:
            return RunVerdict::Failed;
        case RunOutcome::NotMade:
            return RunVerdict::NotMade;
        case RunOutcome::Missed:
            return RunVerdict::Missed;
    }
    return RunVerdict::Failed;
}

const CorrecChange* CorrecProblemOf(const RunRecord& r) {
    // Crashed or nonzero exits never report a correc problem, even when correc is set.
    const bool exitedZero =
        (r.outcome == RunOutcome::Exited && r.code == 0) || r.outcome == RunOutcome::EndedUnseen;
    return exitedZero && r.correc && IsCorrecProblem(*r.correc) ? &*r.correc : nullptr;
}

}  // namespace corvane
