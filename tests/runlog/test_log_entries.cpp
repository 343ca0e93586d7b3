// The run log read one way: lines end at CR, LF or CR LF, a line glued onto a torn one is
// recovered; the last run for the status line, the windows start-up finds run or missed, and the
// agreement of start-up and the run history, reading the same log, on every window.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/day_number.h"
#include "runlog/log_entries.h"
#include "runlog/run_history.h"
#include "runlog/schedule_change_line.h"
#include "support/schedule.h"
#include "support/wall_clock.h"

namespace corvane {
namespace {

using testkit::At;

// The analysis period in every line these tests write: 60 days ending 2026-12-11, prior years off.
RunPeriodInfo Period() { return {DayNumber(10, 12, 2026), DayNumber(12, 11, 2026), 60, false}; }

// Log text from lines, CR LF after each.
std::string Log(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// The lines as the program writes them.
std::string Started(RunKind kind, const WallTime& at, std::int64_t task) {
    // A start line stamped at the run's own start time.
    return LogLine(StartedRun(kind, at, task, Period()), at);
}
// The end line is stamped seconds after the start. For example, start 02:30:00 plus 842 s gives
// 02:44:02.
std::string Finished(const WallTime& start, std::int64_t task, double seconds) {
    RunRecord run = StartedRun(RunKind::Scheduled, start, task, Period());
    EndRun(run, false, 0, seconds);
    return LogLine(run, *WallTime::FromWallSeconds(start.WallSeconds() + seconds));
}

// In every case both lines are also read by ReadRunHistory, whose unread count must match. A torn
// "2026-12-15 02:3" on its own line gives one unread line. When a full line is glued onto a torn
// or foreign piece without a line end, the full line is still found and the piece counts once as
// unread. The garbage case gives two unread lines and no entry.
TEST(ForEachLogLine, EveryLineEndAndAGluedLine) {
    const std::string a = Started(RunKind::Scheduled, At(15, 2, 30, 0), 7);
    const std::string b = Finished(At(15, 2, 30, 0), 7, 842);
    struct Case {
        const char* name;
        std::string text;
        std::size_t entries;
        std::size_t unread;  // non-blank lines without an entry, and torn parts passed over
    };
    const Case cases[] = {
        {"CR LF", a + "\r\n" + b + "\r\n", 2, 0},
        {"LF", a + "\n" + b + "\n", 2, 0},
        {"CR", a + "\r" + b + "\r", 2, 0},
        {"no end after the last line", a + "\r\n" + b, 2, 0},
        {"blank lines", "\r\n \t\r\n" + a + "\r\n\r\n" + b, 2, 0},
        {"a torn line", "2026-12-15 02:3\r\n" + a, 1, 1},
        {"a line glued onto a torn one", "2026-12-15 02:3" + a + "\r\n" + b, 2, 1},
        {"a line glued onto a foreign one", "noise  noise" + a, 1, 1},
        {"garbage", std::string("\x01\xff\x00 2026-12-15 02:30:00  ", 25) + "\n\n\xfe", 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t entries = 0;
        std::size_t unread = 0;
        // A line counts as unread when it has no entry or when it was recovered from behind a torn
        // part. So a glued line adds one entry and one unread.
        ForEachLogLine(c.text, [&](const LogLineRead& line) {
            entries += line.entry ? 1 : 0;
            unread += !line.entry || line.torn ? 1 : 0;
            return true;
        });
        EXPECT_EQ(entries, c.entries);
        EXPECT_EQ(unread, c.unread);
        // The history counts exactly the lines the other readers pass over.
        EXPECT_EQ(ReadRunHistory("", c.text).unreadLines, static_cast<int>(c.unread));
    }
}

// The last start line is taken, with an end only of its own task logged after it. An end of an
// earlier task after it, or an end line with no start, does not count. A missed window logged
// after the run becomes the status, but one logged before it does not. A "run not made" line is a
// run of its own.
TEST(LastRunInLog, StartLineWithTheEndOfItsTaskOrALaterMissedWindow) {
    const std::string start1 =
        "2026-12-14 02:30:00  scheduled run started: period 2026-10-11 to 2026-12-10 (60 days), "
        "prior years yes, task 4700";
    const std::string end1 =
        "2026-12-14 02:31:00  rovix.exe (task 4700) ended with exit code 3 after 1 min 0 s";
    const std::string start2 =
        "2026-12-15 02:30:00  scheduled run started: period 2026-10-12 to 2026-12-11 (60 days), "
        "prior years yes, task 4711";
    const std::string end2 =
        "2026-12-15 02:44:02  rovix.exe (task 4711) finished with exit code 0 after 14 min 2 s";
    const std::string missed =
        "2026-12-16 08:00:05  scheduled window 02:30:00 missed (the program was not running)";
    const std::string notMade =
        "2026-12-16 09:00:00  immediate run not made: The period box must hold a number.";
    struct Case {
        const char* name;
        std::string text;
        const char* status;  // nullptr: no last run
    };
    const Case cases[] = {
        {"empty log", "", nullptr},
        {"only foreign lines", Log({"hello", "", end1}), nullptr},
        {"run and its end", Log({start1, end1, start2, end2}),
         "Last run: Tue 15 Dec 2026 02:30:00, scheduled run: rovix.exe finished (exit code 0) "
         "after 14 min 2 s"},
        {"end not logged", Log({start1, end1, start2}),
         "Last run: Tue 15 Dec 2026 02:30:00, scheduled run: rovix.exe was started (task 4711)"},
        {"the end of an earlier task", Log({start1, start2, end1}),
         "Last run: Tue 15 Dec 2026 02:30:00, scheduled run: rovix.exe was started (task 4711)"},
        {"missed after the run", Log({start2, end2, missed}),
         "Missed run: Wed 16 Dec 2026 02:30:00 (the program was not running)"},
        {"run after the missed window", Log({missed, start2, end2}),
         "Last run: Tue 15 Dec 2026 02:30:00, scheduled run: rovix.exe finished (exit code 0) "
         "after 14 min 2 s"},
        // The end seen by a later start of the program; a task number used again by another
        // run is not taken for this one's.
        {"end found later",
         Log({start2,
              "2026-12-15 02:30:01  rovix.exe of the run started 2026-12-15 02:30:00 (task 4711) "
              "was left running when the program ended",
              "2026-12-15 09:00:00  rovix.exe of the run started 2026-12-15 02:30:00 (task 4711) "
              "has ended, but correc.txt gained no line"}),
         "Last run: Tue 15 Dec 2026 02:30:00, scheduled run: rovix.exe has ended, but correc.txt "
         "gained no line"},
        {"end of another run with the same task",
         Log({start2,
              "2026-12-15 09:00:00  rovix.exe of the run started 2026-12-14 02:30:00 (task 4711) "
              "has ended, correc.txt gained 1 line"}),
         "Last run: Tue 15 Dec 2026 02:30:00, scheduled run: rovix.exe was started (task 4711)"},
        {"run not made", Log({start2, end2, notMade}),
         "Last run: Wed 16 Dec 2026 09:00:00, immediate run not made: The period box must hold a "
         "number."},
        // A tail cut in the middle of a line, lines with LF only, a line cut by a crash at the
        // end and garbage in between.
        {"damaged log",
         "2-15 02:30:00  scheduled run: rovix.exe could not be started\r\n" + start2 +
             "\n\x01\xFFgarbage\r\n\r\n" + end2 + "\n2026-12-16 02:30:00  scheduled run sta",
         "Last run: Tue 15 Dec 2026 02:30:00, scheduled run: rovix.exe finished (exit code 0) "
         "after 14 min 2 s"},
    };
    for (const Case& c : cases) {
        const std::optional<RunRecord> last = LastRunInLog(c.text);
        if (!c.status) {
            EXPECT_FALSE(last.has_value()) << c.name;
            continue;
        }
        ASSERT_TRUE(last.has_value()) << c.name;
        EXPECT_EQ(StatusText(*last), c.status) << c.name;
    }
    // A "run not made" line counts as a run line. Missed lines, end lines and a cut start line do
    // not.
    EXPECT_TRUE(HoldsRunLine(Log({missed, notMade})));
    EXPECT_FALSE(HoldsRunLine(Log({missed, end2, "2026-12-15 02:30:00  scheduled run sta"})));
}

// s is the window's time of day in seconds, and 9000 s is 2.5 h. A scheduled start counts for the
// window only if it is stamped on that day from 0 to 2 s after it: 02:30:02 counts, 02:30:03 and
// 02:29:59 do not. An immediate run does not count. A failed start and a run not made do count. A
// catch-up counts when it names this window, by time on the same day or by full date on the next
// day. Missed lines with trailing words are not read.
TEST(FindWindowInLog, RunsAndMissesOfOneWindow) {
    const double s = 9000.0;  // 02:30:00
    const WallTime day = At(2026, 12, 15, 0, 0, 0);
    const std::string period =
        ": period 2026-10-12 to 2026-12-11 (60 days), prior years no, task 7";
    struct Case {
        std::string line;
        bool run, miss;
    };
    const Case cases[] = {
        {"2026-12-15 02:30:00  scheduled run started" + period, true, false},
        {"2026-12-15 02:30:02  scheduled run started" + period, true, false},
        {"2026-12-15 02:30:03  scheduled run started" + period, false, false},
        {"2026-12-15 02:29:59  scheduled run started" + period, false, false},
        {"2026-12-14 02:30:00  scheduled run started" + period, false, false},
        {"2026-12-15 02:30:00  immediate run started" + period, false, false},
        {"2026-12-15 02:30:01  scheduled run: rovix.exe could not be started (busy)", true, false},
        {"2026-12-15 02:30:01  scheduled run not made: cvrt.txt cannot be written.", true, false},
        {"2026-12-15 02:40:01  catch-up run started (window 02:30:00 missed)" + period, true,
         false},
        {"2026-12-16 00:00:10  catch-up run started (window 2026-12-15 02:30:00 missed)" + period,
         true, false},
        {"2026-12-15 02:40:01  catch-up run started (window 02:31:00 missed)" + period, false,
         false},
        {"2026-12-15 02:40:00  scheduled window 02:30:00 missed (clock jumped from 02:29:58 to "
         "02:40:00)",
         false, true},
        {"2026-12-16 08:00:05  scheduled window 2026-12-15 02:30:00 missed (the program was not "
         "running)",
         false, true},
        {"2026-12-15 08:00:05  scheduled window 02:30:00 missed (the program was not running)"
         " and more",
         false, false},
    };
    for (const Case& c : cases) {
        const WindowInLog found =
            FindWindowInLog(WindowsInLog(Log({"noise", c.line, "noise"})), day, s);
        EXPECT_EQ(found.runLogged, c.run) << c.line;
        EXPECT_EQ(found.missLogged, c.miss) << c.line;
    }

    // Minutes 59.99 of 11 PM open the window at 23:59:59.4; its run is logged at 23:59:59.
    const WindowInLog late = FindWindowInLog(
        WindowsInLog(Log({"2026-12-15 23:59:59  scheduled run started" + period})), day, 86399.4);
    // The stamp drops the fraction, so a start stamped 23:59:59, 0.4 s before the window opened,
    // still counts as its run.
    EXPECT_TRUE(late.runLogged);
}

// What a window came to, told by start-up (from the log's windows) and by the run history (from
// its rows): "ran", "missed" (logged as missed) or "unrecorded".
std::string StartUpSays(const StartUpWindows& owed, const WallTime& window) {
    for (const WallTime& ran : owed.ran) {
        if (ran.WallSeconds() == window.WallSeconds()) return "ran";
    }
    for (const WallTime& passed : owed.unrecorded) {
        if (passed.WallSeconds() == window.WallSeconds()) return "unrecorded";
    }
    return "missed";
}

// A scheduled run counts for the window when its time, cut to whole seconds, is at or after the
// window and less than 3 s after it. This is the same 0 to 2 s leeway that FindWindowInLog allows.
// A "ran" row returns at once, while "missed" can still be overridden by a later row.
std::string HistorySays(const RunHistory& history, const WallTime& window) {
    const double s = window.WallSeconds();
    std::string said = "unrecorded";
    for (const HistoryRow& row : history.rows) {
        const RunRecord& r = row.record;
        if (r.outcome == RunOutcome::Missed) {
            // A span row covers every window from firstWindow to when. A single missed window
            // covers only its own time.
            const double first = (r.windowCount > 1 ? r.firstWindow : r.when).WallSeconds();
            if (first <= s && s <= r.when.WallSeconds()) said = "missed";
        } else if (r.kind == RunKind::Scheduled && std::floor(r.when.WallSeconds()) >= s &&
                   r.when.WallSeconds() < s + 3) {
            return "ran";
        } else if (r.kind == RunKind::CatchUp && r.window && r.window->WallSeconds() == s) {
            return "ran";
        }
    }
    return said;
}

TEST(LogEntries, StartUpAndRunHistoryAgreeOnEveryWindow) {
    // The window was at 02:30 every day until 12:00 on the 15th, at 14:30 since (the log's
    // schedule changed line says so); start-up at 20:00 on the 15th looks at the 02:30 and 14:30
    // windows of that day.
    const ScheduleControls controls = testkit::Controls(14, "30");
    // The change line is built from the current 14:30 schedule and the former 02:30 one, and
    // stamped 12:00 on the 15th. Each case places it before any 14:30 line.
    const std::string changed =
        ScheduleChangeLine({DailyOf(controls), DailyOf(testkit::Controls(2, "30"))},
                           At(15, 12, 0, 0)) +
        "\r\n";
    const WallTime now = At(15, 20, 0, 0);
    const WallTime early = At(15, 2, 30, 0);
    const WallTime late = At(15, 14, 30, 0);
    // Yesterday's 02:30 run opens every case's log.
    const std::string yesterday = Started(RunKind::Scheduled, At(14, 2, 30, 0), 6) + "\r\n";
    const std::string ranEarly = Started(RunKind::Scheduled, early, 7);
    // One missed line for both windows, 02:30 and 14:30, counting 2 windows, with no clock jump.
    RunRecord span = MissedWindowSpan(early, late, 2, std::nullopt);

    struct Case {
        const char* name;
        std::string log;
        const char* early;  // what the 02:30 window came to
        const char* late;   // what the 14:30 window came to
    };
    const Case cases[] = {
        {"both windows ran",
         yesterday + ranEarly + "\r\n" + Finished(early, 7, 60) + "\r\n" + changed +
             Started(RunKind::Scheduled, late, 8) + "\r\n",
         "ran", "ran"},
        {"a run line glued onto a torn line",
         yesterday + "2026-12-15 02:3" + ranEarly + "\r\n" + changed, "ran", "unrecorded"},
        {"a run line stamped two seconds into its window",
         yesterday + Started(RunKind::Scheduled, At(15, 2, 30, 2.9), 7) + "\r\n" + changed, "ran",
         "unrecorded"},
        {"a run line stamped after its window",
         yesterday + Started(RunKind::Scheduled, At(15, 2, 30, 3), 7) + "\r\n" + changed,
         "unrecorded", "unrecorded"},
        {"CR line ends",
         yesterday + ranEarly + "\r" + Finished(early, 7, 60) + "\r" +
             changed.substr(0, changed.size() - 1),
         "ran", "unrecorded"},
        {"a span of missed windows", yesterday + changed + LogLine(span, now) + "\r\n", "missed",
         "missed"},
        {"a missed window and its catch-up run",
         yesterday + LogLine(MissedWindow(early, std::nullopt), At(15, 8, 0, 0)) + "\r\n" +
             [&] {
                 // The catch-up run starts at 08:00:01 and names the 02:30 window, which makes
                 // that window ran.
                 RunRecord catchUp = StartedRun(RunKind::CatchUp, At(15, 8, 0, 1), 9, Period());
                 catchUp.window = early;
                 return LogLine(catchUp, catchUp.when);
             }() +
             "\r\n" + changed,
         "ran", "unrecorded"},
        {"garbage around a run line",
         yesterday + "\x01\xff garbage\r\n2026-12-15 02:30:00  scheduled run sta\r\n" +
             "2026-12-15 14:30:00  scheduled run started: period soon\r\n" + ranEarly +
             "\n\x7f\r\n" + changed,
         "ran", "unrecorded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Start-up looks at the windows of the day from the log alone. The history reads the same
        // text, and the two must agree on both windows.
        const StartUpWindows owed =
            WindowsAtStartUp(now, controls, WindowsInLog(c.log), std::nullopt);
        const RunHistory history = ReadRunHistory("", c.log);
        EXPECT_EQ(StartUpSays(owed, early), c.early);
        EXPECT_EQ(StartUpSays(owed, late), c.late);
        EXPECT_EQ(HistorySays(history, early), c.early);
        EXPECT_EQ(HistorySays(history, late), c.late);
        // A window without its run is the one to catch up at start-up.
        const bool owedEarly = std::string(c.early) != "ran" || std::string(c.late) != "ran";
        EXPECT_EQ(owed.latestWithoutRun.has_value(), owedEarly);
    }
}

}  // namespace
}  // namespace corvane
