// How the main window first appears. The log-in shortcut asks for a minimised window (on Windows
// through the STARTUPINFO's show command, which the platform seam reads; anywhere through
// --minimised): the program then starts hidden in the tray where there is one, else minimised on
// the task bar, and a normal start shows the window as before.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStringList>
#include <QSystemTrayIcon>
#include <memory>

#include "app/main_window.h"
#include "app/program_session.h"
#include "app/start_up_show.h"
#include "app/tray_icon.h"
#include "platform/fake_platform.h"
#include "support/settings_text.h"
#include "support/temp_dir.h"
#include "ui/show_once.h"

namespace corvane {
namespace {

using Dir = testkit::ScopedWorkDir;

// What GetStartupInfoW gives: STARTF_USESHOWWINDOW (1) with the shortcut's show command.
TEST(StartUpShowFrom, TheMinimisedShowCommandsAskForAMinimisedWindow) {
    constexpr unsigned long kUseShowWindow = 0x1;
    const struct {
        unsigned long flags;
        unsigned short show;
        StartUpShow expected;
    } cases[] = {
        {kUseShowWindow, 7, StartUpShow::Minimised},   // SW_SHOWMINNOACTIVE: "Run: Minimised"
        {kUseShowWindow, 2, StartUpShow::Minimised},   // SW_SHOWMINIMIZED
        {kUseShowWindow, 6, StartUpShow::Minimised},   // SW_MINIMIZE
        {kUseShowWindow, 11, StartUpShow::Minimised},  // SW_FORCEMINIMIZE
        {kUseShowWindow, 1, StartUpShow::Normal},      // SW_SHOWNORMAL: "Run: Normal window"
        {kUseShowWindow, 3, StartUpShow::Normal},      // SW_SHOWMAXIMIZED
        {kUseShowWindow, 10, StartUpShow::Normal},     // SW_SHOWDEFAULT
        {0x100 | kUseShowWindow, 7, StartUpShow::Minimised},  // with STARTF_USESTDHANDLES
        {0, 7, StartUpShow::Normal},      // no show command given: wShowWindow means nothing
        {0x100, 2, StartUpShow::Normal},  // STARTF_USESTDHANDLES alone
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StartUpShowFrom(c.flags, c.show), c.expected) << c.flags << " " << c.show;
    }
}

TEST(AskedToStartMinimised, ByThePlatformOrByTheSwitch) {
    FakePlatform platform;
    const QStringList plain{"corvane"};
    EXPECT_FALSE(AskedToStartMinimised(platform, plain));
    EXPECT_FALSE(AskedToStartMinimised(platform, {"corvane", "--minimal", "minimised"}));
    EXPECT_TRUE(AskedToStartMinimised(platform, {"corvane", "--minimised"}));
    EXPECT_TRUE(AskedToStartMinimised(platform, {"corvane", "--minimized"}));
    platform.startUpShow = StartUpShow::Minimised;
    EXPECT_TRUE(AskedToStartMinimised(platform, plain));
    EXPECT_TRUE(AskedToStartMinimised(platform, {"corvane", "--minimised"}));
}

class StartUpShowTest : public ::testing::Test {
  protected:
    StartUpShowTest() {
        Dir::Write("cvrtinit.txt", testkit::SettingsText{}.Bytes());
        controller = std::make_unique<ProgramSession>(platform);
        EXPECT_FALSE(controller->StartUp());
        window = std::make_unique<MainWindow>(*controller, platform);
    }
    // As main() does it, with the tray's presence given.
    void ShowAsStarted(bool inTray) {
        ShowAtStartUp(*window, AskedToStartMinimised(platform, {"corvane"}), inTray);
        QApplication::processEvents();
    }

    Dir dir;
    FakePlatform platform;
    std::unique_ptr<ProgramSession> controller;
    std::unique_ptr<MainWindow> window;
};

TEST_F(StartUpShowTest, ANormalStartShowsTheWindow) {
    ShowAsStarted(false);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMinimized());
}

TEST_F(StartUpShowTest, AMinimisedStartWithATrayHidesTheWindowUntilShow) {
    platform.startUpShow = StartUpShow::Minimised;
    ShowAsStarted(true);
    EXPECT_FALSE(window->isVisible());
    // The tray icon's Show.
    BringToFront(*window);
    QApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMinimized());
}

TEST_F(StartUpShowTest, AMinimisedStartWithoutATrayMinimisesTheWindowOnTheTaskBar) {
    platform.startUpShow = StartUpShow::Minimised;
    ShowAsStarted(false);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isMinimized());
    BringToFront(*window);
    QApplication::processEvents();
    EXPECT_FALSE(window->isMinimized());
}

// With the real tray icon: hidden when the desktop has a tray, minimised when it has none (as
// on Qt's offscreen platform).
TEST_F(StartUpShowTest, TheTrayIconSaysWhetherTheWindowCanHideInTheTray) {
    platform.startUpShow = StartUpShow::Minimised;
    TrayIcon tray(*controller, *window);
    EXPECT_EQ(tray.InTray(), QSystemTrayIcon::isSystemTrayAvailable());
    ShowAsStarted(tray.InTray());
    EXPECT_EQ(window->isVisible(), !tray.InTray());
    if (!tray.InTray()) {
        EXPECT_TRUE(window->isMinimized());
    }
}

}  // namespace
}  // namespace corvane
