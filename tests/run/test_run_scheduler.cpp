// The scheduler alone: its ticks driven by hand at chosen moments, what it says is due or was
// missed, and its next-run text. It writes no file.
#include <gtest/gtest.h>

#include <QTimer>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/fake_platform.h"
#include "run/run_scheduler.h"
#include "support/schedule.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

constexpr double k0230 = 2 * 3600 + 30 * 60;

struct Due {
    RunKind kind;
    std::optional<WallTime> window;
};

class RunSchedulerTest : public ::testing::Test {
  protected:
    RunSchedulerTest() {
        scheduler.SetSchedule(testkit::Controls(2, "30"));
        QObject::connect(&scheduler, &RunScheduler::runDue,
                         [this](RunKind kind, const std::optional<WallTime>& window) {
                             due.push_back({kind, window});
                         });
        QObject::connect(&scheduler, &RunScheduler::windowsMissed,
                         [this](const RunRecord& span, bool caughtUp) {
                             missed.push_back(span);
                             caughtUps.push_back(caughtUp);
                         });
    }
    void TickAt(int day, double seconds) {
        platform.SetClock(2021, 2, day, seconds);
        scheduler.Tick(platform.Now());
    }
    bool TimerOn(const char* name) { return scheduler.findChild<QTimer*>(name)->isActive(); }

    testkit::ScopedWorkDir dir;
    FakePlatform platform;
    RunScheduler scheduler{platform};
    std::vector<Due> due;
    std::vector<RunRecord> missed;
    std::vector<bool> caughtUps;
};

TEST_F(RunSchedulerTest, EachWindowIsDueOnceAndOnlyWhileOn) {
    int ticks = 0;
    QObject::connect(&scheduler, &RunScheduler::ticked, [&](const ClockReading&) { ++ticks; });
    TickAt(20, k0230 + 0.4);  // OFF: the tick refreshes the date, nothing is due
    EXPECT_TRUE(due.empty());
    scheduler.Switch(true);
    TickAt(20, k0230 + 0.4);
    TickAt(20, k0230 + 1.4);
    TickAt(20, k0230 + 2.9);
    TickAt(21, k0230 + 0.1);
    EXPECT_EQ(ticks, 5);
    ASSERT_EQ(due.size(), 2u);
    EXPECT_EQ(due[0].kind, RunKind::Scheduled);
    ASSERT_TRUE(due[0].window);
    EXPECT_EQ(TimestampText(*due[0].window), "2021-02-20 02:30:00");
    EXPECT_EQ(TimestampText(*due[1].window), "2021-02-21 02:30:00");
    EXPECT_TRUE(missed.empty());
    EXPECT_TRUE(std::filesystem::is_empty("."));  // it writes nothing
}

TEST_F(RunSchedulerTest, AJumpOverAWindowIsMissedAndCaughtUpOnlyWhenAskedFor) {
    for (bool catchUp : {false, true}) {
        SCOPED_TRACE(catchUp);
        due.clear();
        missed.clear();
        caughtUps.clear();
        scheduler.SetCatchUp(catchUp);
        scheduler.Switch(true);
        TickAt(catchUp ? 22 : 20, k0230 - 2);
        TickAt(catchUp ? 22 : 20, k0230 + 600);  // asleep through the window
        TickAt(catchUp ? 22 : 20, k0230 + 601);
        ASSERT_EQ(missed.size(), 1u);
        EXPECT_EQ(missed[0].outcome, RunOutcome::Missed);
        EXPECT_EQ(missed[0].windowCount, 1);
        EXPECT_EQ(caughtUps[0], catchUp);
        ASSERT_EQ(due.size(), catchUp ? 1u : 0u);
        if (catchUp) {
            EXPECT_EQ(due[0].kind, RunKind::CatchUp);
        }
    }
    // Two days asleep: one span for the three windows, only the last caught up.
    due.clear();
    missed.clear();
    scheduler.Switch(true);  // the ticks before are forgotten
    TickAt(25, 3600);
    TickAt(27, 9 * 3600);
    ASSERT_EQ(missed.size(), 1u);
    EXPECT_EQ(missed[0].windowCount, 3);
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(TimestampText(*due[0].window), "2021-02-27 02:30:00");
}

TEST_F(RunSchedulerTest, StartUpTakesTheWindowsThatRanAndMakesTheOwedOneDue) {
    scheduler.SetCatchUp(true);
    scheduler.Switch(true);
    platform.SetClock(2021, 2, 20, k0230 + 1);
    StartUpWindows owed;
    owed.open = *ParseTimestamp("2021-02-20 02:30:00");
    scheduler.TakeStartUpWindows(WallTime::FromReading(platform.Now()), owed);
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].kind, RunKind::Scheduled);
    TickAt(20, k0230 + 2);  // the window is taken: no second run
    EXPECT_EQ(due.size(), 1u);

    due.clear();
    StartUpWindows late;
    late.latestWithoutRun = *ParseTimestamp("2021-02-21 02:30:00");
    late.ran = {*ParseTimestamp("2021-02-22 02:30:00")};
    platform.SetClock(2021, 2, 22, k0230 + 1);
    scheduler.TakeStartUpWindows(WallTime::FromReading(platform.Now()), late);
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].kind, RunKind::CatchUp);
    TickAt(22, k0230 + 2);  // the window that ran is taken too
    EXPECT_EQ(due.size(), 1u);
}

TEST_F(RunSchedulerTest, NextRunTextFollowsTheSwitchAndTheWindowsThatBegin) {
    platform.SetClock(2021, 2, 20, k0230 - 10);
    scheduler.Switch(true);
    scheduler.RefreshNextRun();
    EXPECT_EQ(scheduler.NextRunText(), "Next run: Sat 20 Feb 2021 02:30:00");
    int changes = 0;
    QObject::connect(&scheduler, &RunScheduler::nextRunTextChanged, [&] { ++changes; });
    TickAt(20, k0230 - 5);
    EXPECT_EQ(changes, 0);
    TickAt(20, k0230 + 0.5);
    EXPECT_EQ(scheduler.NextRunText(), "Next run: Sun 21 Feb 2021 02:30:00");
    EXPECT_EQ(changes, 1);
    scheduler.Switch(false);
    scheduler.RefreshNextRun();
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(scheduler.NextRunText(), "Next run: none (Scheduler OFF)");
}

TEST_F(RunSchedulerTest, OnlyOneTimerRunsAndStopEndsThemAll) {
    for (bool on : {true, false, true}) {
        scheduler.Switch(on);
        EXPECT_EQ(TimerOn(tick_name::kScheduler), on);
        EXPECT_EQ(TimerOn(tick_name::kClock), !on);
    }
    scheduler.Stop();
    for (const char* name : {tick_name::kScheduler, tick_name::kClock, tick_name::kAligned}) {
        EXPECT_FALSE(TimerOn(name)) << name;
    }
}

}  // namespace
}  // namespace corvane
