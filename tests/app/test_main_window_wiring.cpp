// The main window's links to the scheduler, the viewer buttons and the secondary windows.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QSystemTrayIcon>
#include <QTimer>
#include <memory>

#include "app/control_values.h"
#include "app/main_window.h"
#include "app/program_session.h"
#include "app/tray_icon.h"
#include "graphs/graph_window.h"
#include "info/info_windows.h"
#include "platform/fake_platform.h"
#include "support/correc_lines.h"
#include "support/settings_text.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

using Dir = testkit::ScopedWorkDir;

class WiringTest : public ::testing::Test {
  protected:
    void Start(const std::string& settings) {
        Dir::Write("cvrtinit.txt", settings);
        controller = std::make_unique<ProgramSession>(platform);
        window = std::make_unique<MainWindow>(*controller, platform);
        controller->StartUp();
    }
    QAbstractButton* Button(const QString& name) {
        return window->findChild<QAbstractButton*>(name);
    }
    bool TimerOn(const char* name) { return controller->findChild<QTimer*>(name)->isActive(); }
    // One scheduler tick at the test double's clock, and the run it made due.
    void Tick() {
        controller->Scheduler().Tick(platform.Now());
        QCoreApplication::processEvents();
    }
    void Trigger(const char* menu) {
        for (QAction* a : window->menuBar()->actions()) {
            if (a->objectName() == menu) a->trigger();
        }
    }

    Dir dir;
    FakePlatform platform;
    std::unique_ptr<ProgramSession> controller;
    std::unique_ptr<MainWindow> window;
};

TEST_F(WiringTest, SwitchRefusesStationCodesAndTurnsTheSchedulerOnAndOff) {
    Start(testkit::SettingsText{.site = "KATL"}.Bytes());
    Button(control_name::kSchedulerSwitch)->click();
    EXPECT_EQ(platform.messages,
              std::vector<std::string>{"Enter a valid site name, NOT a METAR or synoptic code."});
    EXPECT_FALSE(controller->State().schedulerOn);
    EXPECT_TRUE(TimerOn(tick_name::kClock));

    window->findChild<QLineEdit*>(control_name::kSiteName)->setText("O'Hare");
    Button(control_name::kSchedulerSwitch)->click();
    EXPECT_TRUE(controller->State().schedulerOn);
    EXPECT_TRUE(TimerOn(tick_name::kScheduler));
    EXPECT_FALSE(TimerOn(tick_name::kClock));
    EXPECT_EQ(Button(control_name::kSchedulerSwitch)->text(), "Disable Scheduler");
    EXPECT_EQ(window->findChild<QLabel*>(control_name::kSchedulerState)->text(), "Scheduler ON");

    window->findChild<QLineEdit*>(control_name::kSiteName)
        ->setText("72219");  // no test when turning off
    Button(control_name::kSchedulerSwitch)->click();
    EXPECT_FALSE(controller->State().schedulerOn);
    EXPECT_TRUE(TimerOn(tick_name::kClock));
    EXPECT_EQ(platform.messages.size(), 1u);
}

TEST_F(WiringTest, SchedulerTickRefreshesTheDateAndRunsOncePerWindow) {
    platform.SetClock(2021, 2, 20, 2 * 3600 + 30 * 60 + 0.4);  // a Saturday, 02:30:00.4
    Start(testkit::SettingsText{.schedulerOn = true}.Bytes());
    window->findChild<QLineEdit*>(control_name::kYear)->setText("1999");
    Tick();
    ASSERT_EQ(platform.starts.size(), 1u);
    EXPECT_EQ(window->findChild<QLineEdit*>(control_name::kYear)->text(), "2021");
    EXPECT_EQ(Dir::Read("cvrt.txt"), "c:\\fc\r\nAtlanta\r\n15525\r\n6793\r\n");

    // The next ticks of the same window start nothing more.
    platform.SetClock(2021, 2, 20, 2 * 3600 + 30 * 60 + 1.4);
    Tick();
    EXPECT_EQ(platform.starts.size(), 1u);

    // Sunday unchecked: no run at the same time the next day.
    Button(control_name::DayBox(6))->click();
    platform.SetClock(2021, 2, 21, 2 * 3600 + 30 * 60 + 0.4);
    Tick();
    EXPECT_EQ(platform.starts.size(), 1u);
}

TEST_F(WiringTest, ScheduledRunFallingDueDuringAnotherRunsMessageRunsAtItsTime) {
    platform.SetClock(2021, 2, 20, 2 * 3600 + 29 * 60);
    Start(testkit::SettingsText{.schedulerOn = true}.Bytes());
    platform.nextTaskId = 0;  // the clicked run shows "Cannot find rovix.exe."
    bool first = true;
    platform.onMessage = [&](const std::string&) {
        if (!first) return;
        first = false;
        // The scheduled minute begins while the message is still open: the run is made then.
        platform.nextTaskId = 4242;
        platform.SetClock(2021, 2, 20, 2 * 3600 + 30 * 60 + 0.4);
        Tick();
        EXPECT_EQ(platform.starts.size(), 2u);
    };
    Button(control_name::kRunButton)->click();
    EXPECT_EQ(platform.starts.size(), 2u);
    EXPECT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.running.size(), 1u);
}

// The status texts are labels whose accessible name is their current text; the Options menu
// holds the catch-up choice, bound to the settings both ways.
TEST_F(WiringTest, StatusLineAndOptionsMenuFollowTheSession) {
    platform.SetClock(2021, 2, 20, 9 * 3600);  // Saturday
    Start(testkit::SettingsText{.schedulerOn = true}.Bytes());
    QLabel* next = window->findChild<QLabel*>(control_name::kNextRun);
    QLabel* last = window->findChild<QLabel*>(control_name::kLastRun);
    ASSERT_TRUE(next && last);
    EXPECT_EQ(next->text(), "Next run: Sun 21 Feb 2021 02:30:00");
    EXPECT_EQ(next->accessibleName(), next->text());
    Button(control_name::DayBox(6))->click();  // Sunday off
    EXPECT_EQ(next->text(), "Next run: Mon 22 Feb 2021 02:30:00");
    Button(control_name::kSchedulerSwitch)->click();
    EXPECT_EQ(next->text(), "Next run: none (Scheduler OFF)");
    EXPECT_EQ(next->accessibleName(), "Next run: none (Scheduler OFF)");

    Button(control_name::kRunButton)->click();
    EXPECT_EQ(
        last->text(),
        "Last run: Sat 20 Feb 2021 09:00:00, immediate run: rovix.exe is running (task 4242)");
    EXPECT_EQ(last->accessibleName(), last->text());

    QAction* catchUp = window->findChild<QAction*>(control_name::kCatchUp);
    ASSERT_NE(catchUp, nullptr);
    EXPECT_FALSE(catchUp->isChecked());
    catchUp->trigger();
    EXPECT_TRUE(controller->Settings().Controls().catchUpMissedRuns);
    controller->Settings().SetCatchUpMissedRuns(false);
    EXPECT_FALSE(catchUp->isChecked());

    QAction* wake = window->findChild<QAction*>(control_name::kWakeForRuns);
    ASSERT_NE(wake, nullptr);
    EXPECT_EQ(wake->text(), "Wake the computer for the run");
    EXPECT_FALSE(wake->isChecked());
    wake->trigger();
    EXPECT_TRUE(controller->Settings().Controls().wakeForRuns);
    controller->Settings().SetWakeForRuns(false);
    EXPECT_FALSE(wake->isChecked());
}

TEST_F(WiringTest, WithoutASystemTrayTheTrayIconChangesNothing) {
    Start(testkit::SettingsText{}.Bytes());
    TrayIcon tray(*controller, *window);
    EXPECT_EQ(tray.findChild<QSystemTrayIcon*>() != nullptr,
              QSystemTrayIcon::isSystemTrayAvailable());
    Button(control_name::kRunButton)->click();
    EXPECT_EQ(platform.starts.size(), 1u);
    EXPECT_TRUE(platform.messages.empty());
}

// Options > View Run Log: on Windows (a script host) the log opens in Notepad through the script
// host, as Test and View History open their files, not through the .txt file association.
TEST_F(WiringTest, ViewRunLogShowsTheLogAsViewHistoryShowsCorrec) {
    Start(testkit::SettingsText{}.Bytes());
    QAction* viewLog = window->findChild<QAction*>(control_name::kViewRunLog);
    ASSERT_NE(viewLog, nullptr);
    viewLog->trigger();  // no log yet
    EXPECT_EQ(platform.messages,
              std::vector<std::string>{
                  "The run log corvanelog.txt does not exist yet: it begins with the first run."});
    EXPECT_TRUE(platform.starts.empty());
    EXPECT_TRUE(platform.openedFiles.empty());

    Dir::Write("corvanelog.txt",
               "2021-02-20 09:00:00  immediate run: rovix.exe could not be "
               "started\r\n");
    platform.messages.clear();
    platform.hasScriptHost = true;
    viewLog->trigger();
    ASSERT_EQ(platform.starts.size(), 1u);
    EXPECT_EQ(platform.starts[0].program, "Wscript.exe");
    EXPECT_EQ(platform.starts[0].arguments, std::vector<std::string>{"corvanelogshow.vbs"});
    EXPECT_TRUE(platform.openedFiles.empty());
    EXPECT_EQ(platform.waits, std::vector<double>{4.0});
    EXPECT_FALSE(Dir::Exists("corvanelogshow.vbs"));
    EXPECT_TRUE(platform.messages.empty());

    // Without a script host (Linux) the system's text viewer opens the log itself.
    platform.hasScriptHost = false;
    viewLog->trigger();
    EXPECT_EQ(platform.starts.size(), 1u);
    EXPECT_EQ(platform.openedFiles, std::vector<std::string>{"corvanelog.txt"});
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(WiringTest, HourClickKeepsTheRunHourIndex) {
    Start(testkit::SettingsText{}.Bytes());
    EXPECT_EQ(controller->Settings().Controls().hour, 2);
    Button(control_name::HourButton(19))->click();
    EXPECT_EQ(controller->Settings().Controls().hour, 19);
}

TEST_F(WiringTest, ManagerButtonStartsTheForecastFileManager) {
    Start(testkit::SettingsText{}.Bytes());
    Button(control_name::kManagerButton)->click();
    ASSERT_EQ(platform.starts.size(), 1u);
    EXPECT_EQ(platform.starts[0].program, "rovixkit.exe");
}

// The Test button's pass hands the averages it formed to the runs; a pass that formed none leaves
// them as they were.
TEST_F(WiringTest, TestButtonKeepsTheAveragesAndShowsTheReport) {
    platform.SetClock(2014, 5, 17, 9 * 3600);
    Start(testkit::SettingsText{}.Bytes());
    SeasonalAverages kept{};
    kept.tpcor = 7;
    controller->Launcher().KeepSeasonalAverages(kept);
    Button(control_name::kTestButton)->click();  // no history: one message, the averages stay
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_NE(platform.messages[0].find("correc.txt"), std::string::npos);
    EXPECT_DOUBLE_EQ(controller->Launcher().Averages().tpcor, 7);
    EXPECT_EQ(platform.openedFiles, std::vector<std::string>{"cortest.txt"});

    // Five analyses of the season a year back.
    testkit::HistoryRow row = testkit::Days(4900, 4901);
    row.tp = "0.25";
    Dir::Write("correc.txt", testkit::HistoryContent(std::vector<testkit::HistoryRow>(5, row)));
    Button(control_name::kTestButton)->click();
    EXPECT_EQ(platform.messages.size(), 1u);
    EXPECT_DOUBLE_EQ(controller->Launcher().Averages().tpcor, 0.25);
}

TEST_F(WiringTest, MenuEntriesOpenOneWindowEachAndRaiseIt) {
    Start(testkit::SettingsText{}.Bytes());
    window->show();
    for (const char* menu :
         {control_name::kGraphsMenu, control_name::kHelpMenu, control_name::kAboutMenu,
          control_name::kGraphsMenu, control_name::kHelpMenu, control_name::kAboutMenu}) {
        Trigger(menu);
    }
    EXPECT_EQ(window->findChildren<GraphWindow*>().size(), 1);
    EXPECT_EQ(window->findChildren<HelpWindow*>().size(), 1);
    ASSERT_EQ(window->findChildren<AboutWindow*>().size(), 1);
    AboutWindow* about = window->findChildren<AboutWindow*>().front();
    EXPECT_TRUE(about->isVisible());
    EXPECT_TRUE(about->isWindow());

    // Closed windows are discarded; the entry then opens a new one.
    about->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window->findChildren<AboutWindow*>().empty());
    Trigger(control_name::kAboutMenu);
    EXPECT_EQ(window->findChildren<AboutWindow*>().size(), 1);

    // Closing the main window closes the others with it.
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window->findChildren<GraphWindow*>().empty());
    EXPECT_TRUE(window->findChildren<AboutWindow*>().empty());
}

// Another start in this folder handed over to the running program: with a request in imcode.txt
// its run is made here, once, and the window stays as it is; without one the window comes
// forward from the task bar or the tray; a program that is ending takes nothing.
TEST_F(WiringTest, AnotherStartRunsItsRequestOnceOrBringsTheWindowForward) {
    Start(testkit::SettingsText{}.Bytes());
    window->show();
    window->showMinimized();
    Dir::Write("corvaneopen.txt", "marker");  // written by nobody from here on
    Dir::Write("imcode.txt", "20\r\n");
    EXPECT_TRUE(window->AnswerAnotherStart());
    EXPECT_EQ(Dir::Read("imcode.txt"), " 21 \r\n");
    ASSERT_EQ(platform.starts.size(), 1u);
    EXPECT_EQ(platform.starts[0].program, "rovix.exe");
    EXPECT_NE(Dir::Read("corvanelog.txt").find("request run started"), std::string::npos)
        << Dir::Read("corvanelog.txt");
    EXPECT_TRUE(window->isMinimized());
    EXPECT_FALSE(controller->Ended());

    // The request was taken: the next start only brings the window forward.
    for (const bool inTray : {false, true}) {
        SCOPED_TRACE(inTray ? "hidden in the tray" : "minimised");
        if (inTray) {
            window->hide();
        } else {
            window->showMinimized();
        }
        EXPECT_TRUE(window->AnswerAnotherStart());
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(window->isMinimized());
        EXPECT_EQ(platform.starts.size(), 1u);
    }
    EXPECT_EQ(Dir::Read("imcode.txt"), " 21 \r\n");
    EXPECT_EQ(Dir::Read("corvaneopen.txt"), "marker");

    // Ending: the request stays for the start that comes after this program.
    Dir::Write("imcode.txt", "20\r\n");
    controller->Quit();
    EXPECT_FALSE(window->AnswerAnotherStart());
    EXPECT_EQ(Dir::Read("imcode.txt"), "20\r\n");
    EXPECT_EQ(platform.starts.size(), 1u);
}

}  // namespace
}  // namespace corvane
