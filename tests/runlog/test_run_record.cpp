// The last-run value: the run log lines it writes and the status line of the main window.
#include <gtest/gtest.h>

#include <string>

#include "core/day_number.h"
#include "runlog/run_record.h"
#include "support/wall_clock.h"

namespace corvane {
namespace {

using testkit::At;

// 12 October to 11 December 2026, as a run on 15 December with period 60 hands it over.
RunPeriodInfo Period(bool priorYears) {
    return {DayNumber(10, 12, 2026), DayNumber(12, 11, 2026), 60, priorYears};
}

// Takes the record by value and returns the ended copy, so a started record such as running below
// can feed several cases. The flag picks crash wording, where the code is shown as a signal or as
// a hex exception, and otherwise exit-code wording.
RunRecord Ended(RunRecord r, bool crashed, int code, double seconds) {
    EndRun(r, crashed, code, seconds);
    return r;
}

// StartedRun takes no window, so it is set afterwards. It is the time the catch-up names as
// missed, and it can lie on another date than when.
RunRecord CatchUp(const WallTime& when, const WallTime& window) {
    RunRecord r = StartedRun(RunKind::CatchUp, when, 4711, Period(false));
    r.window = window;
    return r;
}

// Every line starts with the stamp of at, two blanks, then the text. Each line must also stay a
// single line, whatever text the record carries.
TEST(RunRecordLog, EveryKindOfLine) {
    const WallTime start = At(2026, 12, 15, 2, 30, 0);
    // The window equals start. So a catch-up begun on 15 December prints the window as a bare
    // time, and one begun on 16 December prints it with its date.
    const WallTime window = start;
    // at is the stamp written on the line. For ended runs it is the end time, for example
    // 02:44:02, not the record's start.
    struct Case {
        RunRecord record;
        WallTime at;
        const char* line;
    };
    // Worked durations: 842 s is 14 min 2 s (840 + 2), and 2.6 s prints as 2 s because the
    // fraction is dropped. An empty reason adds no parentheses. A reason ending in a period loses
    // that period inside the parentheses, while a RunNotMade message keeps its own and has its
    // line breaks folded. A missed window with a previous reading names the clock jump, and
    // without one says the program was not running.
    const Case cases[] = {
        {StartedRun(RunKind::Scheduled, start, 4711, Period(true)), start,
         "2026-12-15 02:30:00  scheduled run started: period 2026-10-12 to 2026-12-11 (60 days), "
         "prior years yes, task 4711"},
        {StartedRun(RunKind::Immediate, start, 4711, Period(false)), start,
         "2026-12-15 02:30:00  immediate run started: period 2026-10-12 to 2026-12-11 (60 days), "
         "prior years no, task 4711"},
        {StartedRun(RunKind::Request, start, 12, Period(true)), start,
         "2026-12-15 02:30:00  request run started: period 2026-10-12 to 2026-12-11 (60 days), "
         "prior years yes, task 12"},
        {CatchUp(At(2026, 12, 15, 2, 40, 1), window), At(2026, 12, 15, 2, 40, 1),
         "2026-12-15 02:40:01  catch-up run started (window 02:30:00 missed): period 2026-10-12 "
         "to 2026-12-11 (60 days), prior years no, task 4711"},
        // The window of the day before carries its date.
        {CatchUp(At(2026, 12, 16, 8, 0, 5), window), At(2026, 12, 16, 8, 0, 5),
         "2026-12-16 08:00:05  catch-up run started (window 2026-12-15 02:30:00 missed): period "
         "2026-10-12 to 2026-12-11 (60 days), prior years no, task 4711"},
        {Ended(StartedRun(RunKind::Scheduled, start, 4711, Period(true)), false, 0, 842),
         At(2026, 12, 15, 2, 44, 2),
         "2026-12-15 02:44:02  rovix.exe (task 4711) finished with exit code 0 after 14 min 2 s"},
        {Ended(StartedRun(RunKind::Scheduled, start, 4711, Period(true)), false, 3, 2.6),
         At(2026, 12, 15, 2, 30, 2),
         "2026-12-15 02:30:02  rovix.exe (task 4711) ended with exit code 3 after 2 s"},
        {Ended(StartedRun(RunKind::Immediate, start, 4711, Period(true)), true, 11, 2),
         At(2026, 12, 15, 2, 30, 2),
         "2026-12-15 02:30:02  rovix.exe (task 4711) crashed (signal 11) after 2 s"},
        {Ended(StartedRun(RunKind::Immediate, start, 4711, Period(true)), true,
               static_cast<int>(0xC0000409u), 2),
         At(2026, 12, 15, 2, 30, 2),
         "2026-12-15 02:30:02  rovix.exe (task 4711) crashed (exception 0xC0000409) after 2 s"},
        {FailedStart(RunKind::Scheduled, start, ""), start,
         "2026-12-15 02:30:00  scheduled run: rovix.exe could not be started"},
        {FailedStart(RunKind::Scheduled, start,
                     "rovix.exe in the working folder cannot be started: it is a folder."),
         start,
         "2026-12-15 02:30:00  scheduled run: rovix.exe could not be started (rovix.exe in the "
         "working folder cannot be started: it is a folder)"},
        {RunNotMade(RunKind::Scheduled, start,
                    "The period box must hold a number.\r\n\r\nNothing was written.\n"),
         start,
         "2026-12-15 02:30:00  scheduled run not made: The period box must hold a number. "
         "Nothing was written."},
        {MissedWindow(window, At(2026, 12, 15, 2, 29, 58)), At(2026, 12, 15, 2, 40, 0),
         "2026-12-15 02:40:00  scheduled window 02:30:00 missed (clock jumped from 02:29:58 to "
         "02:40:00)"},
        {MissedWindow(At(2026, 12, 14, 23, 30, 0), At(2026, 12, 14, 23, 0, 0)),
         At(2026, 12, 15, 0, 10, 0),
         "2026-12-15 00:10:00  scheduled window 2026-12-14 23:30:00 missed (clock jumped from "
         "2026-12-14 23:00:00 to 00:10:00)"},
        {MissedWindow(window, std::nullopt), At(2026, 12, 15, 8, 0, 5),
         "2026-12-15 08:00:05  scheduled window 02:30:00 missed (the program was not running)"},
    };
    for (const Case& c : cases) {
        const std::string line = LogLine(c.record, c.at);
        EXPECT_EQ(line, c.line);
        // Checked apart from the exact text, so that any carriage return or line feed left in a
        // case fails on its own.
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
    }
}

// FailedStart and RunNotMade take no window either. Once it is set, the catch-up wording carries
// "(window … missed)" before the colon or before "not made".
TEST(RunRecordLog, CatchUpThatCouldNotRunNamesItsWindow) {
    RunRecord r = FailedStart(RunKind::CatchUp, At(2026, 12, 15, 2, 40, 1), "");
    r.window = At(2026, 12, 15, 2, 30, 0);
    EXPECT_EQ(LogLine(r, r.when),
              "2026-12-15 02:40:01  catch-up run (window 02:30:00 missed): rovix.exe could not be "
              "started");
    // Reuses r.when, so the second line carries the same stamp as the first.
    r = RunNotMade(RunKind::CatchUp, r.when, "cvrt.txt cannot be written.");
    r.window = At(2026, 12, 15, 2, 30, 0);
    EXPECT_EQ(LogLine(r, r.when),
              "2026-12-15 02:40:01  catch-up run (window 02:30:00 missed) not made: cvrt.txt "
              "cannot be written.");
}

// A start 59 days before the end, with 60 passed as the period, keeps the line consistent. The 60
// in the text is the field, and both ends print as day numbers.
TEST(RunRecordLog, PeriodOutsideTheCalendarIsWrittenAsDayNumbers) {
    // Date boxes without numbers give far-off day numbers; the line still says what was sent.
    const double end = DayNumber(0, 0, 0) - 4;
    RunRecord r =
        StartedRun(RunKind::Immediate, At(2026, 12, 15, 9, 0, 0), 77, {end - 59, end, 60, false});
    EXPECT_EQ(LogLine(r, r.when),
              "2026-12-15 09:00:00  immediate run started: period day -730563 to day -730504 (60 "
              "days), prior years no, task 77");
    // Dates from 1 January 1901 on print as dates. The day before it prints as the raw day number,
    // -36159, so DayNumber(1, 1, 1901) is -36158.
    EXPECT_EQ(PeriodDayText(DayNumber(1, 1, 1901)), "1901-01-01");
    EXPECT_EQ(PeriodDayText(DayNumber(1, 1, 1901) - 1), "day -36159");
    // A day number with a fraction is never written as a date.
    EXPECT_EQ(PeriodDayText(7722.5), "day 7722.5");
}

// The status line shows the start time with weekday and month names. The finished wording differs
// from the log, giving "finished (exit code 0)" rather than "finished with exit code 0".
TEST(RunRecordStatus, OneTextPerOutcome) {
    const WallTime start = At(2026, 12, 15, 2, 30, 0);
    const RunRecord running = StartedRun(RunKind::Scheduled, start, 4711, Period(true));
    // No factory yields EndNotSeen, so the outcome is set directly. The status then says the
    // program was started, not that it is running.
    RunRecord endNotSeen = running;
    endNotSeen.outcome = RunOutcome::EndNotSeen;
    struct Case {
        RunRecord record;
        const char* text;
    };
    // A FailedStart reason is left out of the status line, while a RunNotMade message is kept and
    // folded onto one line. A catch-up status does not name its window. A missed window with a
    // previous reading blames sleep or the clock being set forward.
    const Case cases[] = {
        {running,
         "Last run: Tue 15 Dec 2026 02:30:00, scheduled run: rovix.exe is running (task 4711)"},
        {endNotSeen,
         "Last run: Tue 15 Dec 2026 02:30:00, scheduled run: rovix.exe was started (task 4711)"},
        {Ended(running, false, 0, 842),
         "Last run: Tue 15 Dec 2026 02:30:00, scheduled run: rovix.exe finished (exit code 0) "
         "after 14 min 2 s"},
        {Ended(running, false, 3, 2),
         "Last run: Tue 15 Dec 2026 02:30:00, scheduled run: rovix.exe ended with exit code 3 "
         "after 2 s"},
        {Ended(running, true, 11, 2),
         "Last run: Tue 15 Dec 2026 02:30:00, scheduled run: rovix.exe crashed (signal 11) after "
         "2 s"},
        {Ended(running, true, static_cast<int>(0xC0000005u), 2),
         "Last run: Tue 15 Dec 2026 02:30:00, scheduled run: rovix.exe crashed (exception "
         "0xC0000005) after 2 s"},
        {FailedStart(RunKind::Immediate, start, "it is a folder"),
         "Last run: Tue 15 Dec 2026 02:30:00, immediate run: rovix.exe could not be started"},
        {RunNotMade(RunKind::Request, start, "The period box is empty.\nPlease correct it."),
         "Last run: Tue 15 Dec 2026 02:30:00, request run not made: The period box is empty. "
         "Please correct it."},
        {CatchUp(start, start),
         "Last run: Tue 15 Dec 2026 02:30:00, catch-up run: rovix.exe is running (task 4711)"},
        {MissedWindow(start, At(2026, 12, 15, 2, 29, 58)),
         "Missed run: Tue 15 Dec 2026 02:30:00 (the computer was asleep or the clock was set "
         "forward)"},
        {MissedWindow(start, std::nullopt),
         "Missed run: Tue 15 Dec 2026 02:30:00 (the program was not running)"},
    };
    for (const Case& c : cases) EXPECT_EQ(StatusText(c.record), c.text);
}

// Each run of CR, LF, tab or DEL becomes one blank. A run at the start or end is dropped, but
// ordinary leading spaces stay.
TEST(OneLine, LineBreaksAndControlCharactersBecomeOneBlank) {
    EXPECT_EQ(OneLine("a\r\n\r\nb\tc\n"), "a b c");
    EXPECT_EQ(OneLine("\n  indented"), "  indented");
    // The literal is split because a \x escape takes every following hex digit. Written as one
    // literal, "\x7Fb" would swallow the b.
    EXPECT_EQ(OneLine("a\x7F"
                      "b"),
              "a b");
    // Empty input gives empty output.
    EXPECT_EQ(OneLine(""), "");
}

}  // namespace
}  // namespace corvane
