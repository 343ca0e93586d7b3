// The settings model and the scheduler that follows it: a change of the settings reaches the
// scheduler through the model's signals alone, with nobody handing the schedule on.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/fake_platform.h"
#include "run/run_scheduler.h"
#include "run/run_settings.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

constexpr double k0230 = 2 * 3600 + 30 * 60;

class FollowedSettingsTest : public ::testing::Test {
  protected:
    FollowedSettingsTest() {
        platform.SetClock(2021, 2, 20, 9 * 3600);  // Saturday 09:00
        scheduler.Follow(settings);
        QObject::connect(
            &scheduler, &RunScheduler::runDue,
            [this](RunKind kind, const std::optional<WallTime>&) { due.push_back(kind); });
    }
    void TickAt(int day, double seconds) {
        platform.SetClock(2021, 2, day, seconds);
        scheduler.Tick(platform.Now());
    }
    // The design's settings at 02:30 every day, as start-up replaces them.
    void StartUpAt0230(bool catchUp) {
        ControlValues read;
        read.hour = 2;
        read.catchUpMissedRuns = catchUp;
        settings.ReplaceControls(read);
    }

    testkit::ScopedWorkDir dir;
    FakePlatform platform;
    RunSettings settings;
    RunScheduler scheduler{platform};
    std::vector<RunKind> due;
};

// Start-up's values are the schedule the ticks fire on; an edit of the hour or of the days
// moves the next-run text at once and the next run with it.
TEST_F(FollowedSettingsTest, TheSchedulerFiresOnTheSettingsAsTheyAreNow) {
    StartUpAt0230(false);
    scheduler.Switch(true);
    scheduler.RefreshNextRun();
    EXPECT_EQ(scheduler.NextRunText(), "Next run: Sun 21 Feb 2021 02:30:00");

    settings.SelectHour(14);
    EXPECT_EQ(scheduler.NextRunText(), "Next run: Sat 20 Feb 2021 14:30:00");
    settings.EditControls([](ControlValues& c) {
        c.dayChecked[5] = false;  // Saturday
        c.minutesText = "45";
    });
    EXPECT_EQ(scheduler.NextRunText(), "Next run: Sun 21 Feb 2021 14:45:00");

    TickAt(20, 14 * 3600 + 45 * 60 + 0.4);  // unchecked day: nothing
    TickAt(21, k0230 + 0.4);                // the old hour: nothing
    EXPECT_TRUE(due.empty());
    TickAt(21, 14 * 3600 + 45 * 60 + 0.4);
    EXPECT_EQ(due, std::vector<RunKind>{RunKind::Scheduled});
}

// The catch-up choice, from start-up or from the Options menu, decides whether a window the clock
// jumped over is made up for.
TEST_F(FollowedSettingsTest, TheCatchUpChoiceReachesTheScheduler) {
    const struct {
        const char* what;
        bool atStartUp;
        std::optional<bool> changedTo;
        bool caughtUp;
    } cases[] = {
        {"off", false, std::nullopt, false},
        {"on from the settings file", true, std::nullopt, true},
        {"turned on", false, true, true},
        {"turned off", true, false, false},
    };
    int day = 22;  // a day of its own for each case: a window is caught up only once
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        due.clear();
        StartUpAt0230(c.atStartUp);
        if (c.changedTo) settings.SetCatchUpMissedRuns(*c.changedTo);
        scheduler.Switch(true);
        TickAt(day, k0230 - 60);
        TickAt(day, k0230 + 600);  // the computer slept through the window
        EXPECT_EQ(due,
                  c.caughtUp ? std::vector<RunKind>{RunKind::CatchUp} : std::vector<RunKind>{});
        scheduler.Switch(false);
        ++day;
    }
}

}  // namespace
}  // namespace corvane
