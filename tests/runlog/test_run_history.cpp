// The run history read from the run logs: one row per run (start and end joined by task),
// newest first, whatever foreign, torn or glued lines lie among them; the 30-day summary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runlog/run_history.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

// Lines as the program writes them.
const std::string kStart1 =
    "2026-12-13 02:30:00  scheduled run started: period 2026-10-10 to 2026-12-08 (60 days), "
    "prior years no, task 4700";
const std::string kEnd1 =
    "2026-12-13 02:44:02  rovix.exe (task 4700) finished with exit code 0 after 14 min 2 s";
const std::string kStart2 =
    "2026-12-14 02:30:00  scheduled run started: period 2026-10-11 to 2026-12-09 (60 days), "
    "prior years yes, task 4711";
const std::string kEnd2 =
    "2026-12-14 02:31:00  rovix.exe (task 4711) ended with exit code 3 after 1 min 0 s";
const std::string kCrashStart =
    "2026-12-14 09:00:00  immediate run started: period 2026-10-11 to 2026-12-09 (60 days), "
    "prior years no, task 5000";
const std::string kCrashEnd =
    "2026-12-14 09:00:02  rovix.exe (task 5000) crashed (signal 11) after 2 s";
const std::string kMissed =
    "2026-12-15 08:00:05  scheduled window 02:30:00 missed (the program was not running)";
const std::string kMissedJump =
    "2026-12-16 03:10:00  scheduled window 02:30:00 missed (clock jumped from 02:29:58 to "
    "03:10:00)";
const std::string kCatchUp =
    "2026-12-16 03:10:01  catch-up run started (window 02:30:00 missed): period 2026-10-13 to "
    "2026-12-11 (60 days), prior years no, task 5100";
const std::string kCatchUpEnd =
    "2026-12-16 03:25:01  rovix.exe (task 5100) finished with exit code 0 after 15 min 0 s";
const std::string kRequestFailed =
    "2026-12-16 10:00:00  request run: rovix.exe could not be started (it is a folder)";
const std::string kNotMade =
    "2026-12-16 11:00:00  immediate run not made: The period box must hold a number.";
const std::string kNoEnd =
    "2026-12-17 02:30:00  scheduled run started: period 2026-10-14 to 2026-12-12 (60 days), "
    "prior years no, task 5200";

std::string Log(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// "2026-12-14 02:30:00 scheduled ended with code 3 60"
std::string Describe(const HistoryRow& row) {
    const RunRecord& r = row.record;
    std::string text = TimestampText(r.when) + " " + RunKindName(r.kind) + " " + OutcomeText(r);
    if (r.outcome == RunOutcome::Exited || r.outcome == RunOutcome::Crashed) {
        text += " " + std::to_string(static_cast<int>(r.seconds));
    }
    return text;
}

std::vector<std::string> Rows(const RunHistory& history) {
    std::vector<std::string> rows;
    for (const HistoryRow& row : history.rows) rows.push_back(Describe(row));
    return rows;
}

TEST(ReadRunHistory, EveryKindAndOutcomeNewestFirst) {
    const RunHistory history =
        ReadRunHistory(Log({kStart1, kEnd1, kStart2, kEnd2}),
                       Log({kCrashStart, kCrashEnd, kMissed, kMissedJump, kCatchUp, kCatchUpEnd,
                            kRequestFailed, kNotMade, kNoEnd}));
    const std::vector<std::string> expected = {
        "2026-12-17 02:30:00 scheduled end not logged",
        "2026-12-16 11:00:00 immediate not made",
        "2026-12-16 10:00:00 request could not be started",
        "2026-12-16 03:10:01 catch-up finished 900",
        "2026-12-16 02:30:00 scheduled missed",
        "2026-12-15 02:30:00 scheduled missed",
        "2026-12-14 09:00:00 immediate crashed (signal 11) 2",
        "2026-12-14 02:30:00 scheduled ended with code 3 60",
        "2026-12-13 02:30:00 scheduled finished 842",
    };
    EXPECT_EQ(Rows(history), expected);
    EXPECT_EQ(history.unreadLines, 0);
    const RunRecord& catchUp = history.rows[3].record;
    ASSERT_TRUE(catchUp.window.has_value());
    EXPECT_EQ(TimestampText(*catchUp.window), "2026-12-16 02:30:00");
    EXPECT_EQ(catchUp.period.days, 60);
    EXPECT_TRUE(history.rows[7].record.period.priorYears);
    EXPECT_EQ(history.rows[2].record.message, "it is a folder");
}

TEST(ReadRunHistory, DamagedAndForeignLinesAreCountedNotShown) {
    struct Case {
        const char* name;
        std::string oldLog;
        std::string log;
        std::vector<std::string> rows;
        int unread;
    };
    const std::string torn = kStart2.substr(0, 60);
    const Case cases[] = {
        {"empty logs", "", "", {}, 0},
        {"blank lines and LF or CR alone",
         "\n\r\n  \r",
         kStart1 + "\n" + kEnd1 + "\r",
         {"2026-12-13 02:30:00 scheduled finished 842"},
         0},
        {"foreign lines and garbage",
         "Corvane log\r\n\xEF\xBB\xBF\xFF\xFE\x01\x02\r\n",
         Log({"hello", kStart1, "2026-12-13 02:40:00  something else", kEnd1}),
         {"2026-12-13 02:30:00 scheduled finished 842"},
         4},
        {"a line torn by a crash, then the next line glued on",
         "",
         Log({torn + kCrashStart, kCrashEnd}),
         {"2026-12-14 09:00:00 immediate crashed (signal 11) 2"},
         1},
        {"a torn last line", "", torn, {}, 1},
        {"an end line whose start is in no log",
         "",
         Log({kEnd2, kStart1, kEnd1}),
         {"2026-12-13 02:30:00 scheduled finished 842"},
         1},
        {"an end seen only for the latest start of its task",
         "",
         Log({kStart1, kStart1, kEnd1}),
         {"2026-12-13 02:30:00 scheduled finished 842",
          "2026-12-13 02:30:00 scheduled end not logged"},
         0},
        {"start in the old log, end in the present one",
         Log({kStart2}),
         Log({kEnd2}),
         {"2026-12-14 02:30:00 scheduled ended with code 3 60"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunHistory history = ReadRunHistory(c.oldLog, c.log);
        EXPECT_EQ(Rows(history), c.rows);
        EXPECT_EQ(history.unreadLines, c.unread);
    }
}

TEST(Summarize, CountsTheRowsOfTheLastThirtyDays) {
    std::vector<std::string> lines;
    // 28 finished runs, one a day from 19 Nov to 16 Dec.
    for (int day = 0; day < 28; ++day) {
        const int d = 16 - day;  // 16 Dec back to 19 Nov
        const std::string date =
            d > 0 ? "2026-12-" + std::string(d < 10 ? "0" : "") + std::to_string(d)
                  : "2026-11-" + std::to_string(30 + d);
        const std::string task = std::to_string(6000 + day);
        lines.push_back(date +
                        " 02:30:00  scheduled run started: period 2026-10-10 to 2026-12-08 "
                        "(60 days), prior years no, task " +
                        task);
        lines.push_back(date + " 02:40:00  rovix.exe (task " + task +
                        ") finished with exit code 0 after 10 min 0 s");
    }
    // Outside: a run on 16 Nov, 30 days and some hours back, and one after the clock's moment.
    const std::string old = "2026-11-16 02:30:00  scheduled run: rovix.exe could not be started";
    const RunHistory history =
        ReadRunHistory(Log({old}), Log(lines) + Log({kStart2, kEnd2, kMissed, kNoEnd}));
    ASSERT_EQ(history.unreadLines, 0);
    const WallTime now = *ParseTimestamp("2026-12-16 12:00:00");
    EXPECT_EQ(SummaryText(Summarize(history.rows, now)),
              "Last 30 days: 28 runs finished, 1 failed, 1 window missed");
    EXPECT_EQ(SummaryText(Summarize(history.rows, now, 1)),
              "Last 1 day: 1 run finished, 0 failed, 0 windows missed");
    const RunHistory more =
        ReadRunHistory("", Log({kRequestFailed, kNotMade, kNoEnd, kMissed, kMissedJump}));
    EXPECT_EQ(SummaryText(Summarize(more.rows, *ParseTimestamp("2026-12-17 03:00:00"), 7)),
              "Last 7 days: 0 runs finished, 1 failed, 2 windows missed, 1 not made, 1 end not "
              "logged");
    // A line for several windows passed in one step is one row that counts each window.
    const RunHistory several = ReadRunHistory(
        "", Log({"2026-12-15 02:40:00  scheduled windows 2026-12-10 02:30:00 to 02:30:00 missed "
                 "(6 windows, clock jumped from 2026-12-10 02:29:58 to 02:40:00)"}));
    ASSERT_EQ(several.rows.size(), 1u);
    EXPECT_EQ(OutcomeText(several.rows[0].record), "missed (6 windows)");
    EXPECT_EQ(SummaryText(Summarize(several.rows, *ParseTimestamp("2026-12-16 03:00:00"))),
              "Last 30 days: 0 runs finished, 0 failed, 6 windows missed");
}

// A line for several missed windows whose span the summary's period cuts counts only the
// windows inside the period. Its windows are the checked weekdays of the schedule at that time
// of day when they account for the line; otherwise they are taken as evenly spread.
TEST(Summarize, CountsOnlyTheWindowsOfASpanInsideThePeriod) {
    // Tuesday 16 to Friday 19 February, every day.
    const std::string daily =
        "2021-02-20 09:00:00  scheduled windows 2021-02-16 02:30:00 to 2021-02-19 02:30:00 "
        "missed (4 windows, the program was not running)";
    // Thursday 11 to Tuesday 16 February on weekdays: Thu, Fri, Mon, Tue.
    const std::string weekdays =
        "2021-02-17 09:00:00  scheduled windows 2021-02-11 02:30:00 to 2021-02-16 02:30:00 "
        "missed (4 windows, the program was not running)";
    const std::array<bool, 7> mondayToFriday{true, true, true, true, true, false, false};
    const std::array<bool, 7> weekend{false, false, false, false, false, true, true};
    const struct {
        const char* name;
        const std::string& line;
        const char* now;  // the period is the 30 days up to it
        std::array<bool, 7> days;
        int missed;
    } cases[] = {
        {"period begins after 17 Feb 12:00", daily, "2021-03-19 12:00:00", kEveryDay, 2},
        {"a window at the edge is outside", daily, "2021-03-19 02:30:00", kEveryDay, 2},
        {"one second later it is inside", daily, "2021-03-19 02:29:59", kEveryDay, 3},
        {"the whole span inside", daily, "2021-02-20 09:00:00", kEveryDay, 4},
        {"only the last window inside", daily, "2021-03-21 00:00:00", kEveryDay, 1},
        {"the whole span before", daily, "2021-03-21 02:30:00", kEveryDay, 0},
        // A schedule that no longer explains the line: its windows evenly spread, which for a
        // daily line are its days.
        {"daily span, schedule changed since", daily, "2021-03-19 12:00:00", weekend, 2},
        // The period begins Friday 12 Feb 12:00: Monday and Tuesday are inside.
        {"weekdays, from the schedule", weekdays, "2021-03-14 12:00:00", mondayToFriday, 2},
        {"weekdays, period from Sunday", weekdays, "2021-03-16 12:00:00", mondayToFriday, 2},
        {"weekdays, period from Tuesday", weekdays, "2021-03-18 00:00:00", mondayToFriday, 1},
        // The schedule no longer explains the line: four windows evenly over five days, at
        // 0, 1 2/3, 3 1/3 and 5 days; the period begins at 1.4 days.
        {"weekdays, schedule changed", weekdays, "2021-03-14 12:00:00", weekend, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RunHistory history = ReadRunHistory("", Log({c.line}));
        ASSERT_EQ(history.rows.size(), 1u);
        EXPECT_EQ(Summarize(history.rows, *ParseTimestamp(c.now), 30, c.days).missed, c.missed);
    }
}

TEST(VerdictOf, ProblemsAreEverythingButFinishedAndRunning) {
    const RunHistory history =
        ReadRunHistory("", Log({kStart1, kEnd1, kStart2, kEnd2, kCrashStart, kCrashEnd, kMissed,
                                kRequestFailed, kNotMade, kNoEnd}));
    std::vector<std::string> problems;
    for (const HistoryRow& row : history.rows) {
        if (IsProblem(row.record)) problems.push_back(OutcomeText(row.record));
    }
    const std::vector<std::string> expected = {"not made", "could not be started", "missed",
                                               "crashed (signal 11)", "ended with code 3"};
    EXPECT_EQ(problems, expected);
    // On Windows a crash is told by its exception code, in the table as in the log.
    const RunHistory windows = ReadRunHistory(
        "", Log({kCrashStart,
                 "2026-12-14 09:00:02  rovix.exe (task 5000) crashed (exception 0xC0000005) "
                 "after 2 s"}));
    ASSERT_EQ(windows.rows.size(), 1u);
    EXPECT_EQ(OutcomeText(windows.rows[0].record), "crashed (exception 0xC0000005)");
}

// A run whose end a later start of the program found: the lines about its rovix.exe join its
// row; what it added to correc.txt decides whether it is a problem.
TEST(VerdictOf, AnEndFoundLaterCountsByWhatCorrecTxtGained) {
    const std::string start =
        "2026-12-14 02:30:00  request run started: period 2026-10-11 to 2026-12-10 (60 days), "
        "prior years no, task 4242";
    const std::string about = "rovix.exe of the run started 2026-12-14 02:30:00 (task 4242) ";
    struct Case {
        std::vector<std::string> later;  // the lines after its start, stamps added
        const char* outcome;
        bool problem;
    } cases[] = {
        {{"was left running when the program ended", "has ended, correc.txt gained 1 line"},
         "ended unseen, correc.txt gained 1 line",
         false},
        {{"has ended, but correc.txt gained no line"},
         "ended unseen, but correc.txt gained no line",
         true},
        {{"is still running"}, "still running", false},
        {{"was stopped: it ran longer than 6 hours"},
         "stopped: ran longer than 6 h 0 min 0 s",
         true},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = {start};
        for (const std::string& l : c.later) lines.push_back("2026-12-14 09:00:00  " + about + l);
        const RunHistory history = ReadRunHistory("", Log(lines));
        ASSERT_EQ(history.rows.size(), 1u) << c.outcome;
        EXPECT_EQ(history.unreadLines, 0) << c.outcome;
        EXPECT_EQ(OutcomeText(history.rows[0].record), c.outcome);
        EXPECT_EQ(IsProblem(history.rows[0].record), c.problem) << c.outcome;
    }
}

TEST(LoadRunHistory, ReadsBothLogsAndSaysWhichCannotBeRead) {
    testkit::ScopedWorkDir dir;
    LoadedHistory loaded = LoadRunHistory("log.txt", "old.txt");
    EXPECT_TRUE(loaded.history.rows.empty());
    EXPECT_EQ(loaded.problem,
              "The run log log.txt does not exist yet: it begins with the first run.");

    dir.Write("old.txt", Log({kStart2}));
    dir.Write("log.txt", Log({kEnd2, kStart1, kEnd1}));
    loaded = LoadRunHistory("log.txt", "old.txt");
    EXPECT_EQ(loaded.problem, "");
    EXPECT_EQ(Rows(loaded.history),
              (std::vector<std::string>{"2026-12-14 02:30:00 scheduled ended with code 3 60",
                                        "2026-12-13 02:30:00 scheduled finished 842"}));

    // Only the end of a long log is read, from the first whole line on.
    loaded = LoadRunHistory("log.txt", "missing.txt", kEnd1.size() + 4);
    EXPECT_EQ(loaded.problem, "");
    EXPECT_EQ(loaded.history.unreadLines, 1);  // the end line without its start

    std::filesystem::create_directory("folder.txt");
    loaded = LoadRunHistory("folder.txt", "old.txt");
    EXPECT_EQ(loaded.problem, "The run log folder.txt cannot be read: it is a folder.");
    EXPECT_EQ(loaded.history.rows.size(), 1u);  // the old log's run, its end unknown
}

}  // namespace
}  // namespace corvane
