// The program session on its own, without any window: start-up, the scheduler's ticks, the run
// and its guard, Close Program. Ticks are driven by hand at the test double's clock.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>

#include "app/control_values.h"
#include "app/program_session.h"
#include "app/settings_file.h"
#include "platform/fake_platform.h"
#include "support/settings_text.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

using Dir = testkit::ScopedWorkDir;

constexpr double k0230 = 2 * 3600 + 30 * 60 + 0.4;

class ProgramSessionTest : public ::testing::Test {
  protected:
    bool Start(const std::string& settings) {
        Dir::Write("cvrtinit.txt", settings);
        controller = std::make_unique<ProgramSession>(platform);
        return controller->StartUp();
    }
    bool TimerOn(const char* name) { return controller->findChild<QTimer*>(name)->isActive(); }
    // One scheduler tick at the test double's clock, and the run it made due.
    void Tick() {
        controller->Scheduler().Tick(platform.Now());
        QCoreApplication::processEvents();
    }

    Dir dir;
    FakePlatform platform;
    std::unique_ptr<ProgramSession> controller;
};

// Nobody answers a message at 02:30: the scheduled runs of the next days still happen, one per
// window, and the run whose message was left open stands aside when it is finally answered.
TEST_F(ProgramSessionTest, MessageLeftOpenForDaysStopsNoScheduledRun) {
    platform.SetClock(2021, 2, 19, k0230);  // Friday
    // Prior years on, but no history: every run's seasonal pass shows a message first.
    Start(testkit::SettingsText{.schedulerOn = true, .includePriorYears = true}.Bytes());
    int depth = 0;
    std::vector<std::size_t> startsSeenInsideFirstMessage;
    platform.onMessage = [&](const std::string&) {
        if (++depth == 1) {
            for (int day : {20, 21, 22}) {
                platform.SetClock(2021, 2, day, k0230);
                const std::size_t before = platform.starts.size();
                Tick();
                EXPECT_GT(platform.starts.size(), before) << "no run on day " << day;
                platform.EndProgram(4242, false, 0);  // done before the next day's window
                // The window's later ticks start nothing more.
                platform.SetClock(2021, 2, day, k0230 + 1.5);
                Tick();
                startsSeenInsideFirstMessage.push_back(platform.starts.size());
            }
        }
        --depth;  // the later runs' messages are answered at once
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return !platform.messages.empty(); }, 3000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return depth == 0; }, 100));

    EXPECT_EQ(startsSeenInsideFirstMessage, (std::vector<std::size_t>{1, 2, 3}));
    // Answered after the others: the first run writes nothing and starts nothing.
    EXPECT_EQ(platform.starts.size(), 3u);
    EXPECT_EQ(platform.messages.size(), 4u);
    // The files are those of the last run, made on the 22nd.
    EXPECT_EQ(Dir::Read("cvrt.txt"),
              "c:\\fc\r\nAtlanta\r\n15531\r\n6793\r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n");
    EXPECT_FALSE(controller->Ended());
    // The run that stood aside left its line when the later run began.
    const std::string log = Dir::Read("corvanelog.txt");
    EXPECT_NE(log.find("2021-02-19 02:30:00  scheduled run not made: a later run began while its "
                       "message was open\r\n2021-02-20 02:30:00  scheduled run started"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("not made", log.find("not made") + 1), std::string::npos) << log;
}

// The program closed while a run's message is open (the seasonal pass's, here): when the message
// is answered the run stands aside, says so in the log in the program's own words, and writes
// and starts nothing.
TEST_F(ProgramSessionTest, ClosedWhileARunsMessageIsOpenTheRunStandsAside) {
    platform.SetClock(2021, 2, 20, 9 * 3600);
    Start(testkit::SettingsText{.includePriorYears = true}.Bytes());
    platform.onMessage = [&](const std::string&) { EXPECT_TRUE(controller->CloseProgram()); };
    controller->Launcher().RunImmediately();
    EXPECT_TRUE(controller->Ended());
    EXPECT_EQ(platform.messages.size(), 1u);
    EXPECT_TRUE(platform.starts.empty());
    EXPECT_FALSE(Dir::Exists("cvrt.txt"));
    EXPECT_FALSE(Dir::Exists("rovixjob.txt"));
    EXPECT_EQ(Dir::Read("corvanelog.txt"),
              "2021-02-20 09:00:00  immediate run not made: the program was closed while its "
              "message was open\r\n");
}

TEST_F(ProgramSessionTest, ClickedRunWaitsForItsOwnMessageButNotForAnother) {
    platform.SetClock(2021, 2, 20, 9 * 3600);
    Start(testkit::SettingsText{}.Bytes());
    platform.nextTaskId = 0;
    int clicksInside = 0;
    platform.onMessage = [&](const std::string&) {
        if (clicksInside++ == 0) controller->Launcher().RunImmediately();  // ignored: a run is open
    };
    controller->Launcher().RunImmediately();
    EXPECT_EQ(platform.starts.size(), 1u);
    EXPECT_EQ(platform.messages, std::vector<std::string>{"Cannot find rovix.exe."});
    controller->Launcher().RunImmediately();  // after OK a click runs again
    EXPECT_EQ(platform.starts.size(), 2u);
}

TEST_F(ProgramSessionTest, DisplayStateFollowsTheStoredSchedulerAndTheSwitch) {
    platform.SetClock(2021, 2, 20, 9 * 3600);
    for (int stored : {0, 1}) {
        SCOPED_TRACE(stored);
        Start(testkit::SettingsText{.schedulerOn = stored == 1}.Bytes());
        EXPECT_EQ(controller->SchedulerOn(), stored == 1);
        EXPECT_EQ(TimerOn(tick_name::kScheduler), stored == 1);
        EXPECT_EQ(TimerOn(tick_name::kClock), stored == 0);
        QSignalSpy changed(controller.get(), &ProgramSession::displayStateChanged);
        controller->SwitchScheduler();
        ASSERT_EQ(changed.size(), 1);
        EXPECT_EQ(changed[0][0].toBool(), stored == 0);
        EXPECT_EQ(TimerOn(tick_name::kScheduler), stored == 0);
        EXPECT_EQ(TimerOn(tick_name::kClock), stored == 1);
    }
}

TEST_F(ProgramSessionTest, ClockTickTouchesOnlyAClockThatChanged) {
    platform.SetClock(2021, 2, 20, 9 * 3600);
    Start(testkit::SettingsText{}.Bytes());
    QSignalSpy refreshed(&controller->Settings(), &RunSettings::dateAndClockChanged);
    QTimer* clock = controller->findChild<QTimer*>(tick_name::kClock);
    QMetaObject::invokeMethod(clock, "timeout");
    EXPECT_EQ(refreshed.size(), 0);
    platform.SetClock(2021, 2, 20, 9 * 3600 + 1);
    QMetaObject::invokeMethod(clock, "timeout");
    EXPECT_EQ(refreshed.size(), 1);
    EXPECT_EQ(controller->Settings().Controls().clockText, "9:00:01 AM");
}

TEST_F(ProgramSessionTest, ImmediateRunRequestRunsWithoutAnyWindow) {
    platform.SetClock(2021, 2, 20, 9 * 3600);
    Dir::Write("imcode.txt", "20\r\n");
    EXPECT_TRUE(Start(testkit::SettingsText{.site = "Boise"}.Bytes()));
    EXPECT_EQ(Dir::Read("cvrt.txt"), "c:\\fc\r\nBoise\r\n15525\r\n6793\r\n");
    EXPECT_EQ(Dir::Read("imcode.txt"), " 21 \r\n");
    ASSERT_EQ(platform.starts.size(), 1u);
    EXPECT_EQ(platform.running.size(), 1u);
}

TEST_F(ProgramSessionTest, CloseAfterRunSavesAndEndsTheProgram) {
    platform.SetClock(2021, 2, 20, 9 * 3600);
    const std::string stored = testkit::SettingsText{.site = "Boise", .closeAfterRun = "1"}.Bytes();
    Start(stored);
    EXPECT_TRUE(controller->Settings().Controls().closeAfterRun);
    QSignalSpy ended(controller.get(), &ProgramSession::programEnded);
    QSignalSpy closeWindow(controller.get(), &ProgramSession::closeWindowRequested);
    controller->Launcher().RunImmediately();
    EXPECT_EQ(ended.size(), 1);
    EXPECT_EQ(closeWindow.size(), 1);
    EXPECT_TRUE(controller->Ended());
    EXPECT_EQ(Dir::Read("cvrtinit.txt"), stored);
    EXPECT_EQ(Dir::Read("corvaneopen.txt"), "0\r\n");
    controller->Launcher().RunImmediately();  // an ended program runs nothing
    EXPECT_EQ(platform.starts.size(), 1u);
}

TEST_F(ProgramSessionTest, CloseProgramWithABadPeriodSavesNothingAndGoesOn) {
    platform.SetClock(2021, 2, 20, 9 * 3600);
    Start(testkit::SettingsText{.site = "Boise"}.Bytes());
    for (const char* period : {"", "sixty", "40000", "1e9"}) {
        SCOPED_TRACE(period);
        platform.messages.clear();
        controller->Settings().EditControls([&](ControlValues& c) { c.periodText = period; });
        EXPECT_FALSE(controller->CloseProgram());
        EXPECT_EQ(platform.messages.size(), 1u);
        EXPECT_FALSE(controller->Ended());
        EXPECT_EQ(Dir::Read("cvrtinit.txt"), testkit::SettingsText{.site = "Boise"}.Bytes());
    }
}

// A name the system's code page cannot hold is refused by every operation that would write it,
// and nothing is written; what the code page holds is written in it.
TEST_F(ProgramSessionTest, NamesOutsideTheSystemsCodePageAreRefusedNotMangled) {
    platform.SetClock(2021, 2, 20, 9 * 3600);
    struct Case {
        int codePage;
        const char* site;
        const char* folder;
        const char* named;  // in the message
    } cases[] = {
        {1252, "Łódź", "c:\\fc", "Ł, ź"}, {1252, "Atlanta", "d:\\prognozy\\Łódź", "Ł, ź"},
        {1252, "Oslo 😀", "c:\\fc", "😀"},  {1250, "Ñuñoa", "c:\\fc", "Ñ, ñ"},
        {1250, "Oslo 😀", "c:\\fc", "😀"},  {1251, "Łódź", "c:\\fc", "Ł, ó, ź"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.codePage) + " " + c.site + " " + c.folder);
        platform.codePage = c.codePage;
        Start(testkit::SettingsText{.site = "Montr\xe9"
                                            "al"}
                  .Bytes());
        const std::string saved = Dir::Read("cvrtinit.txt");
        controller->Settings().EditControls([&](ControlValues& v) {
            v.siteName = QString::fromUtf8(c.site);
            v.folder = QString::fromUtf8(c.folder);
        });
        platform.messages.clear();
        controller->Launcher().RunImmediately();
        controller->SwitchScheduler();
        EXPECT_FALSE(controller->CloseProgram());
        ASSERT_EQ(platform.messages.size(), 3u);
        for (const std::string& m : platform.messages) {
            EXPECT_NE(m.find(std::string("cannot hold: ") + c.named + ". "), std::string::npos)
                << m;
        }
        EXPECT_TRUE(platform.starts.empty());
        EXPECT_FALSE(Dir::Exists("cvrt.txt"));
        EXPECT_FALSE(controller->SchedulerOn());
        EXPECT_EQ(Dir::Read("cvrtinit.txt"), saved);
    }
}

TEST_F(ProgramSessionTest, NamesAreWrittenInTheSystemsCodePage) {
    platform.SetClock(2021, 2, 20, 9 * 3600);
    struct Case {
        int codePage;
        const char* site;    // UTF-8
        const char* folder;  // UTF-8
        const char* bytes;   // the site name and the folder as cvrtinit.txt holds them
    } cases[] = {
        {1252, "Zürich", "c:\\fc", "Z\xfcrich\r\nc:\\fc\r\n"},
        // Refused before bytes 0x80-0x9F were read as 1252.
        {1252, "Šibenik € O’Hare", "c:\\œuvre", "\x8aibenik \x80 O\x92Hare\r\nc:\\\x9cuvre\r\n"},
        {1250, "Łódź €", "d:\\prognozy\\Łódź",
         "\xa3\xf3\x64\x9f \x80\r\nd:\\prognozy\\\xa3\xf3\x64\x9f\r\n"},
        {1251, "Москва", "c:\\fc", "\xcc\xee\xf1\xea\xe2\xe0\r\nc:\\fc\r\n"},
        {65001, "Łódź 😀", "c:\\fc", "\xc5\x81\xc3\xb3\x64\xc5\xba \xf0\x9f\x98\x80\r\nc:\\fc\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.codePage) + " " + c.site);
        platform.codePage = c.codePage;
        platform.running.clear();  // the rovix.exe of the case before has ended
        Start(testkit::SettingsText{}.Bytes());
        controller->Settings().EditControls([&](ControlValues& v) {
            v.siteName = QString::fromUtf8(c.site);
            v.folder = QString::fromUtf8(c.folder);
        });
        platform.messages.clear();
        controller->Launcher().RunImmediately();  // cvrt.txt: the folder, then the site name
        const std::string bytes = c.bytes;
        const std::size_t siteEnd = bytes.find("\r\n") + 2;
        EXPECT_EQ(Dir::Read("cvrt.txt").substr(0, bytes.size()),
                  bytes.substr(siteEnd) + bytes.substr(0, siteEnd));
        EXPECT_TRUE(controller->CloseProgram());
        EXPECT_EQ(Dir::Read("cvrtinit.txt").substr(3, bytes.size()), bytes);
        EXPECT_TRUE(platform.messages.empty());
        // Read back as they were typed.
        Start(Dir::Read("cvrtinit.txt"));
        EXPECT_EQ(controller->Settings().Controls().siteName, QString::fromUtf8(c.site));
        EXPECT_EQ(controller->Settings().Controls().folder, QString::fromUtf8(c.folder));
    }
}

// A note of the last window stamped in 2099 (a clock once set wrong) silences nothing: the user
// is told once, the note is removed, and the window open at start-up is run.
TEST_F(ProgramSessionTest, ANoteStampedAfterNowIsToldOnceAndSilencesNothing) {
    platform.SetClock(2021, 2, 19, k0230 + 0.6);
    Dir::Write("corvanewindow.txt", "2099-01-01 02:30:00\r\n");
    Start(testkit::SettingsText{.schedulerOn = true}.Bytes());
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_NE(platform.messages[0].find("corvanewindow.txt"), std::string::npos);
    EXPECT_NE(platform.messages[0].find("2099-01-01 02:30:00"), std::string::npos);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !platform.starts.empty(); }, 3000));
    EXPECT_EQ(platform.starts.size(), 1u) << "the window open at start-up";
    EXPECT_NE(Dir::Read("corvanewindow.txt").rfind("2021-02-19 02:30:00", 0), std::string::npos)
        << "the run notes its own window";

    // Started again in the same window: the run's own note now says it had its run.
    platform.EndProgram(platform.running.front().task, false, 0);
    platform.messages.clear();
    Start(testkit::SettingsText{.schedulerOn = true}.Bytes());
    QCoreApplication::processEvents();
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(platform.starts.size(), 1u);
}

}  // namespace
}  // namespace corvane
