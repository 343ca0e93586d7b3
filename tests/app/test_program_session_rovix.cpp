// A rovix.exe that is still running, and the outcome of a run whose end the program did not see,
// under the test double's clock: a window or a catch-up starts no second rovix.exe, Run
// Immediately asks first, a run past the set limit is stopped, Close Program says what it leaves
// running, and the next start-up tells what became of a run (through the note corvanerun.txt).
// Durations come from the elapsed-time clock, whatever is done to the wall clock.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTimer>
#include <filesystem>
#include <memory>

#include "app/program_session.h"
#include "platform/fake_platform.h"
#include "run/rovix_watch.h"
#include "runlog/run_history.h"
#include "support/settings_text.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

using Dir = testkit::ScopedWorkDir;

constexpr double kAt = 2 * 3600 + 30 * 60;
constexpr const char* kHistoryHead = "rovix history\r\n  date  time\r\n";
// The line rovix.exe adds for the run of 2021-02-20 with a period of 60 days.
constexpr const char* kAnalysis =
    "2/20/2021  9:00:30  AM  Atlanta.nbf  7659  -  7718  58  0.01234  1.20  /  1.01  0.02  "
    "0.10  -0.05  0.50  /  3.10  F  2.90  /  3.90  /  0\r\n";

class RovixTest : public ::testing::Test {
  protected:
    void Start(testkit::SettingsText settings = {.schedulerOn = true}) {
        controller.reset();
        Dir::Write("cvrtinit.txt", settings.Bytes());
        controller = std::make_unique<ProgramSession>(platform);
        notices = std::make_unique<QSignalSpy>(controller.get(), &ProgramSession::notice);
        startUpEnded = controller->StartUp();
        QCoreApplication::processEvents();
    }
    void TickAt(int day, double seconds) {
        platform.SetClock(2021, 2, day, seconds);
        QMetaObject::invokeMethod(controller->findChild<QTimer*>(tick_name::kScheduler), "timeout");
        QCoreApplication::processEvents();
    }
    // The look the program takes now and then at the rovix.exe it watches.
    bool WatchLooks() {
        auto* timer = controller->findChild<QTimer*>(kRovixWatchTimer);
        if (!timer->isActive()) return false;
        QMetaObject::invokeMethod(timer, "timeout");
        return true;
    }
    static std::string Log() { return Dir::Read("corvanelog.txt"); }
    static bool Holds(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }
    std::string Status() const { return controller->LastRunText().toStdString(); }

    Dir dir;
    FakePlatform platform;
    std::unique_ptr<ProgramSession> controller;
    std::unique_ptr<QSignalSpy> notices;
    bool startUpEnded = false;
};

// Yesterday's rovix.exe hangs: today's window, or a catch-up, starts no second one on the same
// instruction files, and the log, the status line and a notice say why. Once it has ended, the
// next window runs.
TEST_F(RovixTest, AWindowWhileTheLastRunsRovixStillRunsStartsNone) {
    struct Case {
        const char* name;
        bool restarted;  // the program was started again since the hung run began
        bool catchUp;    // the window was stepped over by the clock and is caught up
        const char* line;
    } cases[] = {
        {"window, same process", false, false,
         "2021-02-21 02:30:00  scheduled run not made: rovix.exe of the run started 2021-02-20 "
         "02:30:00 (task 4242) is still running\r\n"},
        {"window, program restarted", true, false,
         "2021-02-21 02:30:00  scheduled run not made: rovix.exe of the run started 2021-02-20 "
         "02:30:00 (task 4242) is still running\r\n"},
        {"catch-up", false, true,
         "2021-02-21 02:40:00  catch-up run (window 02:30:00 missed) not made: rovix.exe of the "
         "run started 2021-02-20 02:30:00 (task 4242) is still running\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dir dir;
        platform = FakePlatform();
        Dir::Write("correc.txt", kHistoryHead);
        platform.SetClock(2021, 2, 20, kAt - 1);
        Start({.schedulerOn = true, .catchUp = c.catchUp});
        TickAt(20, kAt + 0.4);
        ASSERT_EQ(platform.starts.size(), 1u);
        if (c.restarted) {
            platform.SetClock(2021, 2, 20, 9 * 3600);
            Start();
            EXPECT_TRUE(Holds(Log(),
                              "2021-02-20 09:00:00  rovix.exe of the run started 2021-02-20 "
                              "02:30:00 (task 4242) is still running\r\n"))
                << Log();
        }
        platform.nextTaskId = 77;
        TickAt(21, kAt - 10);
        TickAt(21, c.catchUp ? kAt + 600 : kAt + 0.4);
        EXPECT_EQ(platform.starts.size(), 1u) << Log();
        EXPECT_TRUE(Holds(Log(), c.line)) << Log();
        EXPECT_TRUE(Holds(Status(),
                          "run not made: rovix.exe of the run started 2021-02-20 "
                          "02:30:00 (task 4242) is still running"))
            << Status();
        ASSERT_GE(notices->size(), 1);
        EXPECT_TRUE(notices->back()[0].toString().contains("is still running"));
        // The window's later ticks try nothing more.
        TickAt(21, kAt + 601.5);
        const std::string log = Log();
        EXPECT_EQ(log.find("not made", log.find("not made") + 1), std::string::npos) << log;

        // It ends (a child: its end is seen; else a later look finds it gone); the next day's
        // window runs.
        if (c.restarted) {
            platform.running.clear();
            EXPECT_TRUE(WatchLooks());
            EXPECT_TRUE(Holds(Log(),
                              "rovix.exe of the run started 2021-02-20 02:30:00 (task 4242) "
                              "has ended, but correc.txt gained no line\r\n"))
                << Log();
        } else {
            ASSERT_TRUE(platform.EndProgram(4242, false, 0));
        }
        TickAt(22, kAt - 1);
        TickAt(22, kAt + 0.4);
        EXPECT_EQ(platform.starts.size(), 2u) << Log();
    }
}

// Run Immediately while rovix.exe runs asks first: No starts nothing and logs why; Yes starts a
// second one. With none running there is no question.
TEST_F(RovixTest, RunImmediatelyAsksBeforeStartingASecondRovix) {
    platform.SetClock(2021, 2, 20, 9 * 3600);
    Start({});
    controller->Launcher().RunImmediately();
    ASSERT_EQ(platform.starts.size(), 1u);
    EXPECT_TRUE(platform.questions.empty());

    platform.SetClock(2021, 2, 20, 9 * 3600 + 60);
    controller->Launcher().RunImmediately();  // answered No
    ASSERT_EQ(platform.questions.size(), 1u);
    EXPECT_TRUE(Holds(platform.questions[0],
                      "rovix.exe of the run started 2021-02-20 09:00:00 (task 4242) is still "
                      "running"))
        << platform.questions[0];
    EXPECT_EQ(platform.starts.size(), 1u);
    EXPECT_TRUE(Holds(Log(),
                      "2021-02-20 09:01:00  immediate run not made: rovix.exe of the run started "
                      "2021-02-20 09:00:00 (task 4242) is still running\r\n"))
        << Log();
    EXPECT_TRUE(platform.messages.empty());

    platform.answerYes = true;
    platform.nextTaskId = 77;
    controller->Launcher().RunImmediately();
    EXPECT_EQ(platform.questions.size(), 2u);
    EXPECT_EQ(platform.starts.size(), 2u);

    // Both end: no question any more.
    ASSERT_TRUE(platform.EndProgram(4242, false, 0));
    ASSERT_TRUE(platform.EndProgram(77, false, 0));
    controller->Launcher().RunImmediately();
    EXPECT_EQ(platform.questions.size(), 2u);
    EXPECT_EQ(platform.starts.size(), 3u);
}

// Off unless set: a rovix.exe past the limit is stopped and the log says so; its end follows as
// usual. The limit is kept in a file of its own; the settings file keeps its eleven lines.
TEST_F(RovixTest, ALimitStopsARovixThatRunsTooLong) {
    platform.SetClock(2021, 2, 20, kAt - 1);
    Start();
    TickAt(20, kAt + 0.4);
    ASSERT_EQ(platform.running.size(), 1u);
    platform.SetClock(2021, 2, 24, kAt);  // four days on, no limit set
    ASSERT_TRUE(WatchLooks());
    EXPECT_TRUE(platform.stopped.empty());
    EXPECT_FALSE(Dir::Exists(kLongRunLimitFile));
    ASSERT_TRUE(platform.EndProgram(4242, false, 0));

    ASSERT_TRUE(controller->SetLongRunLimitHours(6));
    EXPECT_EQ(Dir::Read(kLongRunLimitFile), "6\r\n");
    TickAt(25, kAt - 1);
    TickAt(25, kAt + 0.4);
    ASSERT_EQ(platform.running.size(), 1u);
    platform.SetClock(2021, 2, 25, kAt + 0.4 + 6 * 3600);
    ASSERT_TRUE(WatchLooks());
    EXPECT_TRUE(platform.stopped.empty()) << "not longer than six hours yet";
    // The wall clock set back an hour does not make it run shorter.
    platform.StepClock(2021, 2, 25, kAt + 0.4 + 5 * 3600);
    platform.SetClock(2021, 2, 25, kAt + 1.4 + 5 * 3600);
    ASSERT_TRUE(WatchLooks());
    EXPECT_EQ(platform.stopped, std::vector<std::int64_t>{4242});
    EXPECT_TRUE(Holds(Log(),
                      "2021-02-25 07:30:01  rovix.exe of the run started 2021-02-25 02:30:00 "
                      "(task 4242) was stopped: it ran longer than 6 hours\r\n"))
        << Log();
    ASSERT_TRUE(WatchLooks());
    EXPECT_EQ(platform.stopped.size(), 1u) << "stopped once";
    ASSERT_TRUE(platform.EndProgram(4242, true, 15));
    EXPECT_TRUE(Holds(Log(), "rovix.exe (task 4242) crashed (signal 15) after 6 h 0 min 1 s\r\n"))
        << Log();

    ASSERT_TRUE(controller->CloseProgram());
    EXPECT_EQ(Dir::Read("cvrtinit.txt"), testkit::SettingsText{.schedulerOn = true}.Bytes());
    Start();
    EXPECT_EQ(controller->LongRunLimitHours(), 6);
    ASSERT_TRUE(controller->SetLongRunLimitHours(std::nullopt));
    EXPECT_FALSE(Dir::Exists(kLongRunLimitFile));
    for (const char* odd : {"0\r\n", "-3\r\n", "2.5\r\n", "x\r\n", "99999\r\n"}) {
        Dir::Write(kLongRunLimitFile, odd);
        Start();
        EXPECT_EQ(controller->LongRunLimitHours(), std::nullopt) << odd;
    }
}

// The program ends while rovix.exe runs (Close Program, "Close after execution", the window's
// close): the log says it was left running.
TEST_F(RovixTest, EndingTheProgramLogsTheRovixItLeavesRunning) {
    const std::string left =
        "2021-02-20 09:00:00  rovix.exe of the run started 2021-02-20 09:00:00 (task 4242) was "
        "left running when the program ended\r\n";
    for (const char* how : {"Close Program", "close after execution", "window closed"}) {
        SCOPED_TRACE(how);
        Dir dir;
        platform = FakePlatform();
        platform.SetClock(2021, 2, 20, 9 * 3600);
        Start({.closeAfterRun = how == std::string("close after execution") ? "1" : "0"});
        controller->Launcher().RunImmediately();
        ASSERT_EQ(platform.starts.size(), 1u);
        if (how == std::string("Close Program")) {
            ASSERT_TRUE(controller->CloseProgram());
        } else if (how == std::string("window closed")) {
            controller->Quit();
        }
        EXPECT_TRUE(controller->Ended());
        EXPECT_TRUE(Log().ends_with(left)) << Log();
    }
    // Nothing running: nothing said.
    Dir dir;
    platform = FakePlatform();
    platform.SetClock(2021, 2, 20, 9 * 3600);
    Start({});
    controller->Launcher().RunImmediately();
    ASSERT_TRUE(platform.EndProgram(platform.running.back().task, false, 0));
    ASSERT_TRUE(controller->CloseProgram());
    EXPECT_FALSE(Holds(Log(), "left running")) << Log();
}

// A request run ends the program as soon as rovix.exe starts (and a program that is killed sees
// no end either): the next start-up tells what became of the run, from the note kept when it
// began. The log's line, the status line and the run history agree.
TEST_F(RovixTest, TheNextStartTellsWhatBecameOfARunWhoseEndWasNotSeen) {
    struct Case {
        const char* name;
        bool killed;      // the program was killed rather than ending after a request
        bool stillRuns;   // rovix.exe still runs at the next start
        bool addsALine;   // rovix.exe added its line to correc.txt
        const char* end;  // what the log says of it at the next start
        const char* outcome;
    } cases[] = {
        {"request, added a line", false, false, true,
         "has ended, correc.txt gained 1 line (analysis 2020-12-19 to 2021-02-16, 58 forecasts)",
         "ended unseen, correc.txt gained 1 line (analysis 2020-12-19 to 2021-02-16, 58 "
         "forecasts)"},
        {"request, added nothing", false, false, false, "has ended, but correc.txt gained no line",
         "ended unseen, but correc.txt gained no line"},
        {"killed, added a line", true, false, true, "has ended, correc.txt gained 1 line",
         "ended unseen, correc.txt gained 1 line"},
        {"request, still running", false, true, false, "is still running", "still running"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dir dir;
        platform = FakePlatform();
        Dir::Write("correc.txt", kHistoryHead);
        platform.SetClock(2021, 2, 20, 9 * 3600);
        if (!c.killed) Dir::Write("imcode.txt", "20\r\n");
        Start({});
        if (c.killed) controller->Launcher().RunImmediately();
        EXPECT_EQ(startUpEnded, !c.killed);
        ASSERT_EQ(platform.starts.size(), 1u);
        EXPECT_TRUE(Dir::Exists(kRunNoteFile));
        controller.reset();  // the program is gone

        if (c.addsALine) Dir::Write("correc.txt", std::string(kHistoryHead) + kAnalysis);
        if (!c.stillRuns) platform.running.clear();
        platform.SetClock(2021, 2, 20, 10 * 3600);
        Start({});
        const std::string line = std::string(
                                     "2021-02-20 10:00:00  rovix.exe of the run started "
                                     "2021-02-20 09:00:00 (task 4242) ") +
                                 c.end;
        EXPECT_TRUE(Holds(Log(), line)) << Log();
        EXPECT_TRUE(Holds(Status(), c.end)) << Status();
        const RunHistory history = ReadRunHistory("", Log());
        EXPECT_EQ(history.unreadLines, 0);
        ASSERT_FALSE(history.rows.empty());
        EXPECT_TRUE(OutcomeText(history.rows.back().record).starts_with(c.outcome))
            << OutcomeText(history.rows.back().record);
        EXPECT_EQ(Dir::Exists(kRunNoteFile), c.stillRuns);
        // Told once: a further start says nothing more of an ended run.
        Start({});
        const std::size_t first = Log().find(c.end);
        EXPECT_EQ(Log().find(c.end, first + 1) != std::string::npos, c.stillRuns) << Log();
    }
}

// A note that is not the program's (garbled, cut, huge, a folder) is passed over: nothing is
// logged of it and the program starts as usual.
TEST_F(RovixTest, AStrangeNoteIsPassedOver) {
    platform.SetClock(2021, 2, 20, 9 * 3600);
    for (const std::string& note :
         {std::string("garbage\r\n"), std::string("2021-02-20 09:00:00  task 4242  correc.txt "),
          std::string("2021-02-20 09:00:00  task 4242  correc.txt 1 bytes 1 lines last byte 999"),
          std::string(200000, 'x')}) {
        Dir dir;
        Dir::Write(kRunNoteFile, note);
        Start({});
        EXPECT_FALSE(Holds(Log(), "rovix.exe")) << Log();
        controller->Launcher().RunImmediately();
        EXPECT_EQ(platform.questions.size(), 0u);
        ASSERT_TRUE(platform.EndProgram(platform.running.back().task, false, 0));
    }
    Dir dir;
    std::filesystem::create_directory(kRunNoteFile);
    Start({});
    controller->Launcher().RunImmediately();
    EXPECT_TRUE(Holds(notices->back()[0].toString().toStdString(), kRunNoteFile));
    EXPECT_EQ(platform.starts.size(), 5u);
}

// The wall clock stepped while rovix.exe runs (the autumn and spring changes, a correction): the
// duration is the time that really passed; the end line keeps the wall clock's stamp.
TEST_F(RovixTest, DurationAcrossAStepOfTheWallClockIsTheTimeThatPassed) {
    struct Case {
        const char* name;
        double step;        // how far the wall clock is set, in seconds
        const char* stamp;  // of the end line
    } cases[] = {
        {"set back an hour", -3600, "2021-02-20 01:31:02  "},
        {"set forward an hour", 3600, "2021-02-20 03:31:02  "},
        {"corrected by 20 s", -20, "2021-02-20 02:30:42  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dir dir;
        platform = FakePlatform();
        platform.SetClock(2021, 2, 20, kAt - 1);
        Start();
        TickAt(20, kAt + 0.4);
        ASSERT_EQ(platform.running.size(), 1u);
        platform.StepClock(2021, 2, 20, kAt + 0.4 + c.step);
        platform.SetClock(2021, 2, 20, kAt + 62.4 + c.step);  // 62 seconds pass
        ASSERT_TRUE(platform.EndProgram(4242, false, 3));
        EXPECT_TRUE(Holds(Log(), std::string(c.stamp) +
                                     "rovix.exe (task 4242) ended with exit code 3 after 1 min "
                                     "2 s\r\n"))
            << Log();
        EXPECT_TRUE(Holds(Status(), "after 1 min 2 s")) << Status();
    }
}

}  // namespace
}  // namespace corvane
