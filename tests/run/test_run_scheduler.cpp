// The scheduler alone: its ticks driven by hand at chosen moments, what it says is due or was
// missed, and its next-run text. It writes no file.
#include <gtest/gtest.h>

#include <QTimer>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/fake_platform.h"
#include "run/run_scheduler.h"
#include "runlog/run_record.h"
#include "runlog/schedule_change_line.h"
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
        QObject::connect(&scheduler, &RunScheduler::runSkipped,
                         [this](const RunRecord& record) { skipped.push_back(record); });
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
    std::vector<RunRecord> skipped;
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
    platform.SetClock(2021, 2, 22, 3600);
    scheduler.TakeStartUpWindows(WallTime::FromReading(platform.Now()), late);
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].kind, RunKind::CatchUp);

    // Today's window had its run already (the log says so): a catch-up for the day before
    // would analyse the same period again. It is not made, and the log says which run stood.
    due.clear();
    late.ran = {*ParseTimestamp("2021-02-22 02:30:00")};
    platform.SetClock(2021, 2, 22, k0230 + 1);
    scheduler.TakeStartUpWindows(WallTime::FromReading(platform.Now()), late);
    EXPECT_TRUE(due.empty());
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_EQ(LogLine(skipped[0], WallTime::FromReading(platform.Now())),
              "2021-02-22 02:30:01  catch-up run (window 2021-02-21 02:30:00 missed) not made: "
              "the run of window 02:30:00 already analysed today's period");
    TickAt(22, k0230 + 2);  // the window that ran is taken too
    EXPECT_TRUE(due.empty());
}

// However a jump lands on the day of a window (before it, inside it, after it), every window it
// passed over is logged, and with catch-up on one run is made for the day: never a catch-up and
// the day's own window both, since they would analyse the same period. The same rule holds at
// start-up (tests of WindowsAtStartUp).
TEST_F(RunSchedulerTest, AJumpOwesEveryWindowAndTheDayOneRun) {
    struct Case {
        const char* name;
        double landing;  // on Thursday 25 February, seconds of the day
        bool catchUp;
        const char* missed;  // the log line of the windows passed over
        const char* runs;    // the runs due, in order
        const char* skippedLine;
    };
    const Case cases[] = {
        {"lands one second before the window, catch-up off", k0230 - 1, false,
         "2021-02-25 02:29:59  scheduled windows 2021-02-22 02:30:00 to 2021-02-24 02:30:00 "
         "missed (3 windows, clock jumped from 2021-02-22 01:00:00 to 02:29:59)",
         "scheduled 2021-02-25 02:30:00", ""},
        {"lands one second before the window, catch-up on: the catch-up stands for it", k0230 - 1,
         true,
         "2021-02-25 02:29:59  scheduled windows 2021-02-22 02:30:00 to 2021-02-24 02:30:00 "
         "missed (3 windows, clock jumped from 2021-02-22 01:00:00 to 02:29:59)",
         "catch-up 2021-02-24 02:30:00",
         "2021-02-25 02:30:00  scheduled run not made: the catch-up run started 02:29:59 (window "
         "2021-02-24 02:30:00 missed) already analysed today's period"},
        {"lands inside the window: the days before are logged too", k0230 + 1, false,
         "2021-02-25 02:30:01  scheduled windows 2021-02-22 02:30:00 to 2021-02-24 02:30:00 "
         "missed (3 windows, clock jumped from 2021-02-22 01:00:00 to 02:30:01)",
         "scheduled 2021-02-25 02:30:00", ""},
        {"lands just after the window", k0230 + 30, true,
         "2021-02-25 02:30:30  scheduled windows 2021-02-22 02:30:00 to 02:30:00 "
         "missed (4 windows, clock jumped from 2021-02-22 01:00:00 to 02:30:30)",
         "catch-up 2021-02-25 02:30:00", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunScheduler scheduler(platform);
        ScheduleControls every0230;
        every0230.hour = 2;
        every0230.minutes = 30;
        every0230.dayChecked.fill(true);
        scheduler.SetSchedule(every0230);
        scheduler.SetCatchUp(c.catchUp);
        std::string runs;
        std::vector<std::string> lines;
        QObject::connect(&scheduler, &RunScheduler::runDue,
                         [&](RunKind kind, const std::optional<WallTime>& window) {
                             runs += (runs.empty() ? "" : ", ") + std::string(RunKindName(kind)) +
                                     " " + TimestampText(*window);
                         });
        const auto log = [&](const RunRecord& r) {
            lines.push_back(LogLine(r, WallTime::FromReading(platform.Now())));
        };
        QObject::connect(&scheduler, &RunScheduler::windowsMissed,
                         [&](const RunRecord& r, bool) { log(r); });
        QObject::connect(&scheduler, &RunScheduler::runSkipped, log);
        scheduler.Switch(true);
        platform.SetClock(2021, 2, 22, 3600);
        scheduler.Tick(platform.Now());
        platform.SetClock(2021, 2, 25, c.landing);
        scheduler.Tick(platform.Now());
        // The ticks that follow through the window, one a second.
        for (double s = std::ceil(c.landing + 0.5); s < k0230 + 60; s += 1) {
            platform.SetClock(2021, 2, 25, s);
            scheduler.Tick(platform.Now());
        }
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], c.missed);
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(lines.size() > 1 ? lines[1] : std::string(), c.skippedLine);
    }
}

// A change of the schedule is told for the log once it holds: at the next tick while ON (edits
// within a tick make one change), on switching ON after edits made while OFF, and at start-up
// when the schedule differs from the one the log last named. A change of the minutes text that
// opens the same windows is none.
TEST_F(RunSchedulerTest, AScheduleChangeIsToldOnceItHolds) {
    std::vector<std::string> changes;
    QObject::connect(&scheduler, &RunScheduler::scheduleChanged, [&](const ScheduleChange& c) {
        changes.push_back(DailyScheduleText(c.schedule) + " (was " + DailyScheduleText(c.was) +
                          ")");
    });
    ScheduleControls schedule;
    schedule.hour = 2;
    schedule.dayChecked.fill(true);
    scheduler.Switch(true);
    TickAt(20, 3600);
    EXPECT_TRUE(changes.empty());
    schedule.minutes = 4;  // typed "45" within one tick
    scheduler.SetSchedule(schedule);
    schedule.minutes = 45;
    scheduler.SetSchedule(schedule);
    TickAt(20, 3601);
    schedule.hour = 1;  // the same window: 01:00 and 105 minutes
    schedule.minutes = 105;
    scheduler.SetSchedule(schedule);
    TickAt(20, 3602);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], "02:45:00, every day (was 02:30:00, every day)");

    scheduler.Switch(false);
    schedule.dayChecked[6] = false;
    scheduler.SetSchedule(schedule);
    TickAt(20, 3603);  // OFF: nothing is told
    EXPECT_EQ(changes.size(), 1u);
    scheduler.Switch(true);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1], "02:45:00, Mon Tue Wed Thu Fri Sat (was 02:45:00, every day)");

    // Start-up: the log last named 03:00.
    ScheduleControls three;
    three.hour = 3;
    three.dayChecked.fill(true);
    scheduler.SetLoggedSchedule(DailyOf(three));
    platform.SetClock(2021, 2, 21, 3600);
    scheduler.TakeStartUpWindows(WallTime::FromReading(platform.Now()), StartUpWindows{});
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[2], "02:45:00, Mon Tue Wed Thu Fri Sat (was 03:00:00, every day)");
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
