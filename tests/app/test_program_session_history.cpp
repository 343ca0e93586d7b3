// What the program leaves behind about its runs: the run log, the status texts, the end of
// rovix.exe, and the missed scheduled windows with their opt-in catch-up, under the test
// double's clock.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <memory>

#include "app/control_values.h"
#include "app/program_session.h"
#include "core/day_number.h"
#include "platform/fake_platform.h"
#include "runlog/log_entry.h"
#include "support/session.h"
#include "support/settings_text.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

using Dir = testkit::ScopedWorkDir;

class RunHistoryTest : public ::testing::Test {
  protected:
    void Start(bool catchUp) {
        controller = testkit::StartSession(
            platform, testkit::SettingsText{.schedulerOn = true, .catchUp = catchUp});
    }
    void TickAt(int day, double seconds) { testkit::TickAt(*controller, platform, day, seconds); }
    static std::string Log() { return Dir::Read("corvanelog.txt"); }
    static bool Holds(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }

    Dir dir;
    FakePlatform platform;
    std::unique_ptr<ProgramSession> controller;
};

constexpr double kAt = 2 * 3600 + 30 * 60;

TEST_F(RunHistoryTest, ScheduledRunIsLoggedAndItsEndReachesLogAndStatus) {
    platform.SetClock(2021, 2, 20, kAt - 10);
    Start(false);
    EXPECT_EQ(controller->NextRunText(), "Next run: Sat 20 Feb 2021 02:30:00");
    QSignalSpy notices(controller.get(), &ProgramSession::notice);
    TickAt(20, kAt + 0.4);
    ASSERT_EQ(platform.starts.size(), 1u);
    EXPECT_EQ(controller->NextRunText(), "Next run: Sun 21 Feb 2021 02:30:00");
    EXPECT_EQ(Log(),
              "2021-02-20 02:30:00  scheduled run started: period 2020-12-19 to 2021-02-16 "
              "(60 days), prior years no, task 4242\r\n");
    EXPECT_EQ(controller->LastRunText().toStdString(),
              "Last run: Sat 20 Feb 2021 02:30:00, scheduled run: rovix.exe is running (task "
              "4242)");

    platform.SetClock(2021, 2, 20, kAt + 62.4);
    ASSERT_TRUE(platform.EndProgram(4242, false, 3));
    EXPECT_TRUE(Holds(Log(),
                      "2021-02-20 02:31:02  rovix.exe (task 4242) ended with exit code 3 "
                      "after 1 min 2 s\r\n"));
    EXPECT_TRUE(Holds(controller->LastRunText().toStdString(), "rovix.exe ended with exit code 3"));
    EXPECT_EQ(notices.size(), 1);
}

TEST_F(RunHistoryTest, ClockJumpOverAWindowIsLoggedAndCaughtUpOnlyWhenAskedFor) {
    for (bool catchUp : {false, true}) {
        SCOPED_TRACE(catchUp ? "catch-up on" : "catch-up off");
        Dir dir;
        platform.starts.clear();
        platform.SetClock(2021, 2, 20, kAt - 2);
        Start(catchUp);
        TickAt(20, kAt - 2);
        TickAt(20, kAt + 600);  // the computer slept through the window
        const std::string log = Log();
        EXPECT_TRUE(Holds(log,
                          "2021-02-20 02:40:00  scheduled window 02:30:00 missed (clock "
                          "jumped from 02:29:58 to 02:40:00)\r\n"))
            << log;
        EXPECT_EQ(platform.starts.size(), catchUp ? 1u : 0u);
        EXPECT_EQ(Holds(log, "catch-up run started (window 02:30:00 missed)"), catchUp);
        if (!catchUp) {
            EXPECT_EQ(controller->LastRunText().toStdString(),
                      "Missed run: Sat 20 Feb 2021 02:30:00 (the computer was asleep or the "
                      "clock was set forward)");
        }
        // Later ticks make no second run for the window.
        TickAt(20, kAt + 601);
        TickAt(20, kAt + 602);
        EXPECT_EQ(platform.starts.size(), catchUp ? 1u : 0u);
        const std::string window = "scheduled window 02:30:00 missed";
        EXPECT_EQ(Log().find(window, log.find(window) + 1), std::string::npos) << Log();
        // Without catch-up no file is written, and the settings never are.
        EXPECT_EQ(Dir::Exists("cvrt.txt"), catchUp);
        EXPECT_EQ(Dir::Exists("rovixjob.txt"), catchUp);
        EXPECT_EQ(Dir::Read("cvrtinit.txt"),
                  (testkit::SettingsText{.schedulerOn = true, .catchUp = catchUp}.Bytes()));
    }
}

TEST_F(RunHistoryTest, JumpOfDaysLogsEveryWindowAndCatchesUpOnlyTheLast) {
    platform.SetClock(2021, 2, 19, 3600);
    Start(true);
    TickAt(19, 3600);
    TickAt(21, 9 * 3600);  // two days asleep
    const std::string log = Log();
    // One line for the three windows passed, the first and the last named.
    EXPECT_TRUE(Holds(log,
                      "2021-02-21 09:00:00  scheduled windows 2021-02-19 02:30:00 to 02:30:00 "
                      "missed (3 windows, clock jumped from 2021-02-19 01:00:00 to 09:00:00)"))
        << log;
    ASSERT_EQ(platform.starts.size(), 1u);
    EXPECT_TRUE(Holds(log, "2021-02-21 09:00:00  catch-up run started (window 02:30:00 missed)"));
}

// Closed for days: the windows after the last log line and before the last 24 hours are one
// line, today's window one more, and only today's is caught up.
TEST_F(RunHistoryTest, StartUpAfterAClosureOfDaysLogsEveryWindow) {
    Dir::Write("corvanelog.txt",
               "2021-02-15 02:30:00  scheduled run started: period 2020-12-13 to 2021-02-10 (60 "
               "days), prior years no, task 3\r\n");
    platform.SetClock(2021, 2, 20, 9 * 3600);
    Start(true);
    const std::string log = Log();
    EXPECT_TRUE(Holds(log,
                      "2021-02-20 09:00:00  scheduled windows 2021-02-16 02:30:00 to 2021-02-19 "
                      "02:30:00 missed (4 windows, the program was not running)"))
        << log;
    EXPECT_TRUE(Holds(log,
                      "2021-02-20 09:00:00  scheduled window 02:30:00 missed (the program was "
                      "not running)"))
        << log;
    ASSERT_EQ(platform.starts.size(), 1u);
    EXPECT_TRUE(Holds(log, "catch-up run started (window 02:30:00 missed)")) << log;
}

TEST_F(RunHistoryTest, ClockSetBackAfterARunMakesNoSecondRun) {
    platform.SetClock(2021, 2, 20, kAt - 1);
    Start(true);
    TickAt(20, kAt + 0.4);
    TickAt(20, kAt - 60);  // set back across the window
    TickAt(20, kAt + 0.4);
    TickAt(20, kAt + 3600);
    EXPECT_EQ(platform.starts.size(), 1u);
    EXPECT_FALSE(Holds(Log(), "missed"));
}

TEST_F(RunHistoryTest, StartUpAfterTodaysWindowCatchesUpOnceUnlessTheLogHoldsItsRun) {
    struct Case {
        const char* name;
        std::string log;
        bool catchUp;
        std::size_t runs;
    } cases[] = {
        {"no log, catch-up on", "", true, 1},
        {"no log, catch-up off", "", false, 0},
        {"the window ran",
         "2021-02-20 02:30:00  scheduled run started: period 2020-12-18 to 2021-02-16 (60 days), "
         "prior years no, task 17\r\n",
         true, 0},
        {"the window was caught up",
         "2021-02-20 07:00:01  catch-up run started (window 02:30:00 missed): period 2020-12-18 "
         "to 2021-02-16 (60 days), prior years no, task 17\r\n",
         true, 0},
        {"yesterday's window ran",
         "2021-02-19 02:30:00  scheduled run started: period 2020-12-17 to 2021-02-15 (60 days), "
         "prior years no, task 17\r\n",
         true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dir dir;
        platform.starts.clear();
        if (!c.log.empty()) Dir::Write("corvanelog.txt", c.log);
        platform.SetClock(2021, 2, 20, 8 * 3600);
        Start(c.catchUp);
        EXPECT_EQ(platform.starts.size(), c.runs);
        if (c.runs) {
            EXPECT_TRUE(Holds(Log(),
                              "scheduled window 02:30:00 missed (the program was not "
                              "running)"));
        }
        // Start-up shows the last run from the log.
        if (!c.log.empty() && !c.runs) {
            EXPECT_TRUE(Holds(controller->LastRunText().toStdString(), "task 17"));
        }
    }
}

TEST_F(RunHistoryTest, CatchUpChoiceIsSavedAsAnOptionalTwelfthLine) {
    platform.SetClock(2021, 2, 20, 9 * 3600);
    Start(false);
    ASSERT_TRUE(controller->CloseProgram());
    EXPECT_EQ(Dir::Read("cvrtinit.txt"),
              testkit::SettingsText{.schedulerOn = true}.Bytes());  // the eleven lines, unchanged

    Start(false);
    controller->Settings().SetCatchUpMissedRuns(true);
    ASSERT_TRUE(controller->CloseProgram());
    EXPECT_EQ(Dir::Read("cvrtinit.txt"),
              (testkit::SettingsText{.schedulerOn = true, .catchUp = true}.Bytes()));
    Start(true);
    EXPECT_TRUE(controller->Settings().Controls().catchUpMissedRuns);
}

TEST_F(RunHistoryTest, RetrievalThatCannotStartIsLoggedNamedAndNoticed) {
    platform.SetClock(2021, 2, 20, kAt - 1);
    Start(false);
    platform.nextTaskId = 0;
    platform.startProblem = "rovix.exe in the working folder cannot be started: it is a folder.";
    QSignalSpy notices(controller.get(), &ProgramSession::notice);
    TickAt(20, kAt + 0.4);
    EXPECT_EQ(platform.messages, std::vector<std::string>{platform.startProblem});
    EXPECT_TRUE(Holds(Log(), "2021-02-20 02:30:00  scheduled run: rovix.exe could not be started"));
    EXPECT_EQ(notices.size(), 1);
}

TEST_F(RunHistoryTest, LogThatCannotBeWrittenNeverStopsARun) {
    platform.SetClock(2021, 2, 20, 9 * 3600);
    std::filesystem::create_directory("corvanelog.txt");
    Dir::Write("cvrtinit.txt", testkit::SettingsText{.schedulerOn = true}.Bytes());
    controller = std::make_unique<ProgramSession>(platform);
    controller->StartUp();
    controller->Launcher().RunImmediately();
    ASSERT_TRUE(platform.EndProgram(4242, false, 0));
    controller->Launcher().RunImmediately();
    EXPECT_EQ(platform.starts.size(), 2u);
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_TRUE(Holds(controller->LastRunText().toStdString(), "corvanelog.txt"));
}

// Started in the last second of a window: the window runs then, once, with catch-up on or off.
TEST_F(RunHistoryTest, StartedInsideAWindowRunsItOnce) {
    for (bool catchUp : {false, true}) {
        SCOPED_TRACE(catchUp ? "catch-up on" : "catch-up off");
        Dir dir;
        platform.starts.clear();
        platform.SetClock(2021, 2, 20, kAt + 2.2);
        Start(catchUp);
        ASSERT_EQ(platform.starts.size(), 1u);
        EXPECT_TRUE(Holds(Log(), "2021-02-20 02:30:02  scheduled run started")) << Log();
        TickAt(20, kAt + 2.9);
        TickAt(20, kAt + 4);
        TickAt(20, kAt + 600);
        EXPECT_EQ(platform.starts.size(), 1u);
        EXPECT_FALSE(Holds(Log(), "missed")) << Log();
        EXPECT_EQ(Dir::Read("corvanewindow.txt"), "2021-02-20 02:30:00\r\n");
    }
}

// Restarted within the window after its run, and again after the window, with catch-up on:
// whatever became of the log (gone, renamed, torn, unwritable), the note of the last window keeps
// the window from running twice; where the log still holds the run (kept, renamed to the old
// log, torn after it), the log alone does so too, the note gone. The next day's window runs, its
// line on a line of its own.
TEST_F(RunHistoryTest, RestartInsideTheWindowAfterItsRunRunsNothing) {
    struct Fate {
        const char* name;
        std::function<void()> befall;
        bool logHoldsTheRun;
    };
    const Fate fates[] = {
        {"kept", [] {}, true},
        {"renamed to the old log",
         [] { std::filesystem::rename("corvanelog.txt", "corvanelog.old.txt"); }, true},
        {"torn after the run", [] { Dir::Write("corvanelog.txt", Log() + "2021-02-20 02:3"); },
         true},
        {"removed", [] { std::filesystem::remove("corvanelog.txt"); }, false},
        {"a folder in its place",
         [] {
             std::filesystem::remove("corvanelog.txt");
             std::filesystem::create_directory("corvanelog.txt");
         },
         false},
    };
    for (const Fate& fate : fates) {
        for (const bool noteKept : {true, false}) {
            if (!noteKept && !fate.logHoldsTheRun) continue;
            SCOPED_TRACE(std::string(fate.name) + (noteKept ? ", the note kept" : ", no note"));
            Dir dir;
            platform.starts.clear();
            platform.SetClock(2021, 2, 20, kAt - 1);
            Start(true);
            TickAt(20, kAt + 0.4);
            ASSERT_EQ(platform.starts.size(), 1u);
            controller.reset();
            platform.running.clear();  // rovix.exe has done its work meanwhile
            fate.befall();
            if (!noteKept) {
                ASSERT_TRUE(std::filesystem::remove("corvanewindow.txt"));
            }
            platform.SetClock(2021, 2, 20, kAt + 1.5);
            Start(true);
            TickAt(20, kAt + 2.5);
            EXPECT_EQ(platform.starts.size(), 1u);
            // After the window: no catch-up run either.
            controller.reset();
            platform.SetClock(2021, 2, 20, 9 * 3600);
            Start(true);
            EXPECT_EQ(platform.starts.size(), 1u);

            TickAt(21, kAt - 1);
            TickAt(21, kAt + 0.4);
            EXPECT_EQ(platform.starts.size(), 2u);
            if (!std::filesystem::is_regular_file("corvanelog.txt")) continue;
            const std::string log = Log();
            const std::size_t nextDay = log.find("2021-02-21 02:30:00  scheduled run started");
            ASSERT_NE(nextDay, std::string::npos) << log;
            EXPECT_TRUE(nextDay == 0 || log.compare(nextDay - 2, 2, "\r\n") == 0) << log;
            EXPECT_FALSE(Holds(log, "missed")) << log;
        }
    }
}

// A log that cannot be written is named in the status line once, however many lines are lost,
// and for as long as it cannot be written.
TEST_F(RunHistoryTest, ALogProblemIsShownOnceForAsLongAsItHolds) {
    platform.SetClock(2021, 2, 20, kAt - 1);
    std::filesystem::create_directory("corvanelog.txt");
    Start(false);
    QSignalSpy told(controller.get(), &ProgramSession::notice);
    TickAt(20, kAt + 0.4);
    const auto count = [&] {
        const std::string text = controller->LastRunText().toStdString();
        std::size_t n = 0;
        for (std::size_t at = text.find("corvanelog.txt"); at != std::string::npos;
             at = text.find("corvanelog.txt", at + 1)) {
            ++n;
        }
        return n;
    };
    EXPECT_EQ(count(), 1u) << controller->LastRunText().toStdString();
    TickAt(21, kAt + 600);  // a missed window logged while rovix.exe runs
    EXPECT_EQ(count(), 1u) << controller->LastRunText().toStdString();
    platform.SetClock(2021, 2, 21, kAt + 700);
    ASSERT_TRUE(platform.EndProgram(platform.running.front().task, false, 0));
    EXPECT_EQ(count(), 1u) << controller->LastRunText().toStdString();
    // The problem once, the missed window once, and the run that left correc.txt as it was
    // (the fake rovix.exe adds nothing).
    ASSERT_EQ(told.size(), 3);
    EXPECT_NE(told[2][0].toString().indexOf("correc.txt"), -1)
        << told[2][0].toString().toStdString();
    // Once the log can be written again, the problem goes.
    std::filesystem::remove("corvanelog.txt");
    controller->Launcher().RunImmediately();
    EXPECT_EQ(count(), 0u) << controller->LastRunText().toStdString();
}

// A year in one process, each day's window met another way: ticks through it, asleep across
// it, restarted inside it after its run, closed over it, started in its last second. Every
// window gets one run, or (asleep or closed, catch-up off) one missed line; none gets two.
TEST_F(RunHistoryTest, AYearOfSleepsAndRestartsGivesEveryWindowOneRunOrOneMissedLine) {
    for (bool catchUp : {false, true}) {
        SCOPED_TRACE(catchUp ? "catch-up on" : "catch-up off");
        Dir dir;
        const double first = DayNumber(1, 1, 2021);
        WallTime date;
        const auto set = [&](double seconds) {
            platform.SetClock(date.year, date.month, date.day, seconds);
        };
        const auto tick = [&](double seconds) {
            set(seconds);
            QMetaObject::invokeMethod(controller->findChild<QTimer*>(tick_name::kScheduler),
                                      "timeout");
            QCoreApplication::processEvents();
        };
        const auto restart = [&](double seconds) {
            controller.reset();
            set(seconds);
            Start(catchUp);
        };
        date = *WallTime::FromWallSeconds(first * 86400);
        set(3600);
        Start(catchUp);
        for (int d = 0; d < 365; ++d) {
            date = *WallTime::FromWallSeconds((first + d) * 86400);
            switch (d % 5) {
                case 0:
                    for (double s : {kAt - 1, kAt + 0.4, kAt + 1.4, kAt + 2.4, kAt + 3.4}) tick(s);
                    break;
                case 1:
                    tick(kAt - 10);
                    tick(kAt + 600);
                    break;
                case 2:
                    tick(kAt - 1);
                    tick(kAt + 0.4);
                    restart(kAt + 1.5);
                    tick(kAt + 2.5);
                    break;
                case 3:
                    restart(kAt + 7200);
                    break;
                case 4:
                    restart(kAt + 2.5);
                    tick(kAt + 3.5);
                    break;
            }
            tick(kAt + 3 * 3600);
            // rovix.exe has done its work before the next day's window.
            while (!platform.running.empty()) {
                platform.EndProgram(platform.running.front().task, false, 0);
            }
        }
        std::map<std::string, int> runs, missed;
        const std::string log = Log();
        for (std::size_t at = 0; at < log.size();) {
            const std::size_t end = log.find("\r\n", at);
            ASSERT_NE(end, std::string::npos);
            const std::string line = log.substr(at, end - at);
            at = end + 2;
            const std::optional<LogEntry> e = ParseLogLine(line);
            ASSERT_TRUE(e.has_value()) << line;
            const RunRecord& r = e->record;
            if (e->type == LogEntry::Type::Missed) {
                EXPECT_EQ(r.windowCount, 1);
                ++missed[DateText(r.when)];
            } else if (e->type == LogEntry::Type::RunStart) {
                EXPECT_NE(r.outcome, RunOutcome::NotMade) << line;
                ++runs[DateText(r.kind == RunKind::CatchUp ? *r.window : e->at)];
            }
        }
        for (int d = 0; d < 365; ++d) {
            const std::string day = DateText(*WallTime::FromWallSeconds((first + d) * 86400));
            const bool passedUnseen = d % 5 == 1 || d % 5 == 3;
            SCOPED_TRACE(day);
            EXPECT_EQ(runs[day], passedUnseen && !catchUp ? 0 : 1);
            EXPECT_EQ(missed[day], passedUnseen ? 1 : 0);
        }
    }
}

}  // namespace
}  // namespace corvane
