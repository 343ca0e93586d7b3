// One line of the run log read back: every line the log writes reads back as what was written;
// foreign and damaged lines are no entries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/day_number.h"
#include "runlog/log_entries.h"
#include "runlog/log_entry.h"
#include "support/wall_clock.h"

namespace corvane {
namespace {

using testkit::At;

// The period used in every round-trip case: 60 days ending 2026-12-11, prior years on.
RunPeriodInfo Period() { return {DayNumber(10, 12, 2026), DayNumber(12, 11, 2026), 60, true}; }

// Log text from lines, CR LF after each.
std::string Log(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

TEST(ParseLogLine, EveryLineTheLogWritesReadsBack) {
    const WallTime start = At(2026, 12, 15, 2, 30, 0);
    // A catch-up started on the 16th that names the 02:30 window of the 15th.
    RunRecord catchUp = StartedRun(RunKind::CatchUp, At(2026, 12, 16, 8, 0, 5), 99, Period());
    catchUp.window = start;
    RunRecord catchUpFailed = FailedStart(RunKind::CatchUp, catchUp.when, "it is a folder");
    catchUpFailed.window = start;
    RunRecord exited = StartedRun(RunKind::Scheduled, start, 4711, Period());
    // Exit code -1 after 3782 s, which is 1 h 3 min 2 s, so the end line is stamped 03:33:02.
    EndRun(exited, false, -1, 3782);
    RunRecord crashed = exited;
    EndRun(crashed, true, 11, 2);
    RunRecord crashedOnWindows = exited;  // an access violation
    // The cast makes the code a negative int, and the line must still read back the same code.
    EndRun(crashedOnWindows, true, static_cast<int>(0xC0000005u), 2);
    // What became of a rovix.exe whose end was not seen.
    RunRecord stopped = RovixState(RunOutcome::Stopped, start, 4711);
    // 6 hours, that is 21600 s.
    stopped.seconds = 6 * 3600;
    RunRecord endedWithLine = RovixState(RunOutcome::EndedUnseen, start, 4711);
    endedWithLine.correc = CorrecChange{CorrecChange::Kind::Gained, 1, "analysis 2026-10-13"};
    RunRecord endedWithout = RovixState(RunOutcome::EndedUnseen, start, 4711);
    endedWithout.correc = CorrecChange{CorrecChange::Kind::NoLine, 0, {}};
    const WallTime later = At(2026, 12, 16, 9, 0, 0);

    struct Case {
        RunRecord record;
        WallTime at;
        LogEntry::Type type;
    };
    // Together the cases cover each kind of start, failed start and run not made, normal and
    // crashed ends, single and spanned missed windows with and without a clock jump, and each
    // state of a rovix.exe whose end was not seen. The reason of the run not made holds quotes and
    // parentheses, and the whole reason must read back.
    const Case cases[] = {
        {StartedRun(RunKind::Scheduled, start, 4711, Period()), start, LogEntry::Type::RunStart},
        {StartedRun(RunKind::Request, start, 1, Period()), start, LogEntry::Type::RunStart},
        {catchUp, catchUp.when, LogEntry::Type::RunStart},
        // A catch-up run that was not told its window still reads back.
        {StartedRun(RunKind::CatchUp, start, 5, Period()), start, LogEntry::Type::RunStart},
        {catchUpFailed, catchUp.when, LogEntry::Type::RunStart},
        {FailedStart(RunKind::Immediate, start, ""), start, LogEntry::Type::RunStart},
        {RunNotMade(RunKind::Scheduled, start,
                    "The length of the analysis period (\"6o\") is not a number: (x) y"),
         start, LogEntry::Type::RunStart},
        {exited, At(2026, 12, 15, 3, 33, 2), LogEntry::Type::RunEnd},
        {crashed, At(2026, 12, 15, 2, 30, 2), LogEntry::Type::RunEnd},
        {crashedOnWindows, At(2026, 12, 15, 2, 30, 2), LogEntry::Type::RunEnd},
        {MissedWindow(At(2026, 12, 14, 23, 30, 0), At(2026, 12, 14, 23, 0, 0)),
         At(2026, 12, 15, 0, 10, 0), LogEntry::Type::Missed},
        {MissedWindow(start, std::nullopt), At(2026, 12, 15, 8, 0, 5), LogEntry::Type::Missed},
        {MissedWindowSpan(At(2026, 12, 10, 2, 30, 0), start, 6, At(2026, 12, 9, 23, 0, 0)),
         At(2026, 12, 15, 2, 40, 0), LogEntry::Type::Missed},
        {MissedWindowSpan(At(2026, 12, 14, 23, 0, 0), start, 2, std::nullopt),
         At(2026, 12, 15, 8, 0, 5), LogEntry::Type::Missed},
        {RovixState(RunOutcome::StillRunning, start, 4711), later, LogEntry::Type::RunEnd},
        {RovixState(RunOutcome::LeftRunning, start, 4711), later, LogEntry::Type::RunEnd},
        {stopped, later, LogEntry::Type::RunEnd},
        {endedWithLine, later, LogEntry::Type::RunEnd},
        {endedWithout, later, LogEntry::Type::RunEnd},
    };
    for (const Case& c : cases) {
        const std::string line = LogLine(c.record, c.at);
        SCOPED_TRACE(line);
        const std::optional<LogEntry> e = ParseLogLine(line);
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(e->type, c.type);
        // Stamps are compared as text, so the parsed time must match to the second.
        EXPECT_EQ(TimestampText(e->at), TimestampText(c.at));
        const RunRecord& r = e->record;
        // The reader does not know whether a started rovix.exe is still running.
        const RunOutcome expected =
            c.record.outcome == RunOutcome::Running ? RunOutcome::EndNotSeen : c.record.outcome;
        EXPECT_EQ(r.outcome, expected);
        EXPECT_EQ(r.task, c.record.task);
        EXPECT_EQ(r.code, c.record.code);
        EXPECT_EQ(r.seconds, c.record.seconds);
        EXPECT_EQ(r.windowCount, c.record.windowCount);
        EXPECT_EQ(r.correc, c.record.correc);
        // The line written for the entry read back is the same line.
        EXPECT_EQ(LogLine(r, e->at), line);
    }
}

// A line naming several missed windows, as the run history reads it.
TEST(ParseLogLine, ALineForSeveralMissedWindowsGivesCountFirstAndLast) {
    struct Case {
        const char* line;
        std::int64_t count;
        const char* first;
        const char* last;
        bool jumped;
    };
    const Case cases[] = {
        {"2026-12-15 02:40:00  scheduled windows 2026-12-10 02:30:00 to 02:30:00 missed (6 "
         "windows, clock jumped from 2026-12-09 23:00:00 to 02:40:00)",
         6, "2026-12-10 02:30:00", "2026-12-15 02:30:00", true},
        {"2026-12-15 08:00:05  scheduled windows 2026-12-14 23:00:00 to 2026-12-14 23:00:00 "
         "missed (2 windows, the program was not running)",
         2, "2026-12-14 23:00:00", "2026-12-14 23:00:00", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The last window and the jump target, written as time only, are read as being on the
        // line's own day, 2026-12-15.
        const std::optional<LogEntry> e = ParseLogLine(c.line);
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(e->type, LogEntry::Type::Missed);
        EXPECT_EQ(e->record.windowCount, c.count);
        EXPECT_EQ(TimestampText(e->record.firstWindow), c.first);
        EXPECT_EQ(TimestampText(e->record.when), c.last);
        EXPECT_EQ(e->record.jumpedFrom.has_value(), c.jumped);
    }
    // Rejected lines: a count of 1 on a spanned line, a span without its "to" part, and a line cut
    // before its closing parenthesis.
    for (const char* damaged : {
             "2026-12-15 02:40:00  scheduled windows 02:30:00 to 02:30:00 missed (1 windows, "
             "the program was not running)",
             "2026-12-15 02:40:00  scheduled windows 02:30:00 missed (3 windows, the program "
             "was not running)",
             "2026-12-15 02:40:00  scheduled windows 02:30:00 to 02:30:00 missed (3 windows, "
             "the program was not",
         }) {
        EXPECT_FALSE(ParseLogLine(damaged).has_value()) << damaged;
    }
    const RunRecord span =
        MissedWindowSpan(At(2026, 12, 10, 2, 30, 0), At(2026, 12, 15, 2, 30, 0), 6, std::nullopt);
    EXPECT_EQ(StatusText(span),
              "Missed runs: 6 windows from Thu 10 Dec 2026 02:30:00 to Tue 15 Dec 2026 02:30:00 "
              "(the program was not running)");
    // A missed line whose window was stood for by the run of another window: read back the same,
    // and the window counts as having had its run.
    RunRecord stoodFor = MissedWindow(At(2026, 12, 14, 2, 30, 0), At(2026, 12, 14, 1, 0, 0));
    // The window of the 14th is missed, and the run of the 15th's window stands for it.
    stoodFor.madeUpBy = At(2026, 12, 15, 2, 30, 0);
    const std::string stoodLine = LogLine(stoodFor, At(2026, 12, 15, 2, 30, 1));
    EXPECT_EQ(stoodLine,
              "2026-12-15 02:30:01  scheduled window 2026-12-14 02:30:00 missed (clock jumped from "
              "2026-12-14 01:00:00 to 02:30:01); the scheduled run of window 02:30:00 stands for "
              "it");
    const std::optional<LogEntry> read = ParseLogLine(stoodLine);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(LogLine(read->record, read->at), stoodLine);
    const LoggedWindows logged = WindowsInLog(Log({stoodLine}));
    // The window of the 14th at 02:30 counts as run through the stands-for clause, not as only
    // missed.
    EXPECT_TRUE(FindWindowInLog(logged, At(2026, 12, 14, 0, 0, 0), 9000).runLogged);
    // Extra words after the clause make the line unreadable.
    EXPECT_FALSE(ParseLogLine(stoodLine + " twice").has_value());
    // The windows between its first and last count as logged.
    const std::string text = Log({LogLine(span, At(2026, 12, 15, 8, 0, 0))});
    // The span runs from 10 to 15 December, so the 12th lies inside and is logged as missed, while
    // the 9th lies outside.
    EXPECT_TRUE(FindWindowInLog(WindowsInLog(text), At(2026, 12, 12, 0, 0, 0), 9000).missLogged);
    EXPECT_FALSE(FindWindowInLog(WindowsInLog(text), At(2026, 12, 9, 0, 0, 0), 9000).missLogged);
}

// Rejected lines include: a single blank after the stamp, an unknown run kind, a cut period, a
// task with a letter, a missing seconds part, an unclosed parenthesis, an exit code too large for
// an int, a cut jump, hour 25, a catch-up line without its day count and prior-years part, 30
// February, a two-digit year, and raw bytes.
TEST(ParseLogLine, ForeignAndDamagedLinesAreNotEntries) {
    const char* lines[] = {
        "",
        "2026-12-15 02:30:00",
        "2026-12-15 02:30:00  ",
        "2026-12-15 02:30:00 scheduled run: rovix.exe could not be started",  // one blank
        "2026-12-15 02:30:00  weekly run started: period x, task 5",
        "2026-12-15 02:30:00  scheduled run started: period 2026-10-12 to 2026-12-11 (60 d",
        "2026-12-15 02:30:00  scheduled run started: period ..., task 47x1",
        "2026-12-15 02:44:02  rovix.exe (task 4711) finished with exit code 0 after 14 min",
        "2026-12-15 02:44:02  rovix.exe (task 4711) crashed (signal 11 after 2 s",
        "2026-12-15 02:44:02  rovix.exe (task 4711) finished with exit code 99999999999 after 2 s",
        "2026-12-15 02:40:00  scheduled window 02:30:00 missed (clock jumped from 02:29:58 to",
        "2026-12-15 02:40:00  scheduled window 25:30:00 missed (the program was not running)",
        "2026-12-15 02:40:00  catch-up run started: period 2026-10-12 to 2026-12-11, task 4",
        "2026-02-30 02:30:00  scheduled run: rovix.exe could not be started",
        "26-12-15 02:30:00  scheduled run: rovix.exe could not be started",
        "\xEF\xBB\xBF\xFF\xFE garbage \x01\x02",
    };
    // Each line must give no entry at all, rather than a partly filled one.
    for (const char* line : lines) EXPECT_FALSE(ParseLogLine(line).has_value()) << line;
}

}  // namespace
}  // namespace corvane
