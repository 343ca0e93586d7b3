// What the program asks of the system's power management, through the test double: the
// computer kept awake while rovix.exe runs, and the opt-in wake-up timer a minute before the
// next scheduled window.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTimer>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/program_session.h"
#include "platform/fake_platform.h"
#include "support/session.h"
#include "support/settings_text.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

using Dir = testkit::ScopedWorkDir;

class PowerTest : public ::testing::Test {
  protected:
    void Start(const testkit::SettingsText& settings) {
        controller = testkit::StartSession(platform, settings);
    }
    void TickAt(int day, double seconds) { testkit::TickAt(*controller, platform, day, seconds); }
    // The wake-up timer the fake holds, as "2021-02-20 02:29:00" ("" when none).
    std::string Wake() const { return Text(platform.wakeTimer); }
    static std::string Text(const std::optional<ClockReading>& at) {
        if (!at) return "";
        char text[32];
        const int s = static_cast<int>(at->secondsOfDay);
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", at->year, at->month,
                      at->day, s / 3600, s / 60 % 60, s % 60);
        return text;
    }

    Dir dir;
    FakePlatform platform;
    std::unique_ptr<ProgramSession> controller;
};

constexpr double kAt = 2 * 3600 + 30 * 60;

// From rovix.exe's start to its end, however it ends; a start that fails asks nothing.
TEST_F(PowerTest, AwakeWhileRovixRuns) {
    const struct {
        const char* name;
        bool crashed;
        int code;
    } ends[] = {{"finished", false, 0}, {"ended with an error", false, 3}, {"crashed", true, 11}};
    for (const auto& e : ends) {
        SCOPED_TRACE(e.name);
        platform = FakePlatform{};
        platform.SetClock(2021, 2, 20, 9 * 3600);
        Start({});
        controller->Launcher().RunImmediately();
        ASSERT_EQ(platform.starts.size(), 1u);
        EXPECT_TRUE(platform.keepingAwake);
        platform.SetClock(2021, 2, 20, 9 * 3600 + 600);
        ASSERT_TRUE(platform.EndProgram(4242, e.crashed, e.code));
        QCoreApplication::processEvents();
        EXPECT_EQ(platform.keepAwakeCalls, (std::vector<bool>{true, false}));
    }

    platform = FakePlatform{};
    platform.SetClock(2021, 2, 20, 9 * 3600);
    Start({});
    platform.nextTaskId = 0;
    controller->Launcher().RunImmediately();
    ASSERT_EQ(platform.starts.size(), 1u);
    EXPECT_TRUE(platform.keepAwakeCalls.empty());
}

// Two runs overlapping: awake until the last rovix.exe ends; the program's end gives the
// request back while one still runs.
TEST_F(PowerTest, AwakeUntilTheLastRovixEndsOrTheProgramEnds) {
    platform.SetClock(2021, 2, 20, 9 * 3600);
    Start({});
    controller->Launcher().RunImmediately();
    platform.nextTaskId = 4243;
    platform.answerYes = true;  // a second rovix.exe beside the first, when asked
    controller->Launcher().RunImmediately();
    ASSERT_EQ(platform.running.size(), 2u);
    ASSERT_TRUE(platform.EndProgram(4242, false, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(platform.keepAwakeCalls, std::vector<bool>{true});
    ASSERT_TRUE(platform.EndProgram(4243, false, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(platform.keepAwakeCalls, (std::vector<bool>{true, false}));

    controller->Launcher().RunImmediately();
    EXPECT_TRUE(platform.keepingAwake);
    controller->Quit();
    EXPECT_EQ(platform.keepAwakeCalls, (std::vector<bool>{true, false, true, false}));
}

// With the choice on, the timer stands a minute before the next window: it moves with the
// schedule and after each run, and is cleared when the scheduler or the choice is turned off.
TEST_F(PowerTest, WakeTimerFollowsTheNextWindow) {
    platform.SetClock(2021, 2, 20, 1 * 3600);  // Saturday 01:00
    Start({.schedulerOn = true, .wakeForRuns = true});
    EXPECT_TRUE(controller->Settings().Controls().wakeForRuns);
    EXPECT_EQ(Wake(), "2021-02-20 02:29:00");

    controller->Settings().EditControls([](ControlValues& c) { c.hour = 5; });
    EXPECT_EQ(Wake(), "2021-02-20 05:29:00");
    controller->Settings().EditControls(
        [](ControlValues& c) { c.dayChecked[5] = false; });  // Saturday off
    EXPECT_EQ(Wake(), "2021-02-21 05:29:00");
    controller->Settings().EditControls([](ControlValues& c) { c.dayChecked[5] = true; });

    TickAt(20, 5 * 3600 + 30 * 60 + 0.4);
    ASSERT_EQ(platform.starts.size(), 1u);
    EXPECT_EQ(Wake(), "2021-02-21 05:29:00");

    controller->SwitchScheduler();  // OFF
    EXPECT_EQ(Wake(), "");
    EXPECT_EQ(Text(platform.wakeTimerCalls.back()), "");
    controller->SwitchScheduler();  // ON
    EXPECT_EQ(Wake(), "2021-02-21 05:29:00");
    controller->Settings().SetWakeForRuns(false);
    EXPECT_EQ(Wake(), "");
    const std::size_t calls = platform.wakeTimerCalls.size();
    controller->Settings().EditControls([](ControlValues& c) { c.hour = 7; });
    EXPECT_EQ(platform.wakeTimerCalls.size(), calls);  // off: nothing asked

    // Turned on again: set at once; the program's end clears it.
    controller->Settings().SetWakeForRuns(true);
    EXPECT_EQ(Wake(), "2021-02-20 07:29:00");
    controller->Quit();
    EXPECT_EQ(Wake(), "");
}

// Off by default: nothing asked of the system whatever the scheduler does, and the settings file
// keeps its eleven lines. On, it is saved as a thirteenth line.
TEST_F(PowerTest, WakeChoiceOffAsksNothingAndIsSavedOnlyWhenOn) {
    platform.SetClock(2021, 2, 20, 1 * 3600);
    Start({.schedulerOn = true});
    EXPECT_FALSE(controller->Settings().Controls().wakeForRuns);
    TickAt(20, kAt + 0.4);
    controller->SwitchScheduler();
    EXPECT_TRUE(platform.wakeTimerCalls.empty());
    ASSERT_TRUE(controller->CloseProgram());
    EXPECT_EQ(Dir::Read("cvrtinit.txt"), testkit::SettingsText{}.Bytes());

    Start({.schedulerOn = true});
    controller->Settings().SetWakeForRuns(true);
    ASSERT_TRUE(controller->CloseProgram());
    EXPECT_EQ(Dir::Read("cvrtinit.txt"),
              (testkit::SettingsText{.schedulerOn = true, .wakeForRuns = true}.Bytes()));
    EXPECT_EQ(testkit::SettingsText{.wakeForRuns = true}.Lines().size(), 13u);
}

// A system that cannot wake the computer: the user learns it once, the program goes on.
TEST_F(PowerTest, ComputerThatCannotWakeIsToldOnce) {
    platform.SetClock(2021, 2, 20, 1 * 3600);
    platform.canWake = false;
    Start({.schedulerOn = true});
    QSignalSpy notices(controller.get(), &ProgramSession::notice);
    controller->Settings().SetWakeForRuns(true);
    controller->Settings().EditControls([](ControlValues& c) { c.hour = 5; });
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0][0].toString(),
              "This computer cannot be woken for the scheduled run: it must be awake at the "
              "scheduled time.");
    EXPECT_EQ(Wake(), "");
    TickAt(20, 5 * 3600 + 30 * 60 + 0.4);
    EXPECT_EQ(platform.starts.size(), 1u);
}

}  // namespace
}  // namespace corvane
