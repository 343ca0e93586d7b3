// The scheduler's fire rule: the three-second window, the weekday boxes, one run per window, the
// aligned tick and the site-name test of the scheduler switch.
#include <gtest/gtest.h>

#include <string>

#include "schedule/fire_rule.h"
#include "support/schedule.h"
#include "support/wall_clock.h"

namespace corvane {
namespace {

using testkit::Controls;
using testkit::OnWeekday;
using testkit::Reading;
using testkit::SecondsOfDay;

// 16 March 2027, a Tuesday, and the day after.
constexpr int kYear = 2027, kMonth = 3, kTuesday = 16, kWednesday = 17;

// S as the program reads the window's boxes: the hour and the minutes text's leading number.
double ScheduledSecond(int hour, const char* minutes) { return Controls(hour, minutes).Second(); }

// Whether a gate that has not fired yet starts a run on this tick.
bool FirstTickFires(const ClockReading& now, const ScheduleControls& controls) {
    FireGate gate;
    return gate.ShouldFire(now, controls);
}

TEST(ScheduledSecond, TakesTheLeadingNumberOfTheMinutesText) {
    struct Case {
        int hour;
        const char* minutes;
        double second;
    };
    const Case cases[] = {
        {2, "30", 9000.0},      {2, "30.5", 9030.0},  {2, "75", 11700.0},
        {23, "59.99", 86399.4}, {0, "", 0.0},         {4, "abc", 14400.0},
        {4, "30abc", 16200.0},  {5, " 12 ", 18720.0}, {5, "-10", 17400.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(ScheduledSecond(c.hour, c.minutes), c.second, 1e-9)
            << "hour " << c.hour << " minutes '" << c.minutes << "'";
    }
}

TEST(FireWindow, WorkedExamples) {
    struct Case {
        int hour;
        const char* minutes;
        double clock;
        bool fires;
    };
    const Case cases[] = {
        // 2 AM, minutes 30: the three seconds from 02:30:00.
        {2, "30", SecondsOfDay(2, 30, 0.4), true},
        {2, "30", SecondsOfDay(2, 30, 1.4), true},
        {2, "30", SecondsOfDay(2, 30, 2.4), true},
        {2, "30", SecondsOfDay(2, 30, 0.0), true},
        {2, "30", SecondsOfDay(2, 30, 3.0), false},
        {2, "30", SecondsOfDay(2, 29, 59.9), false},
        {2, "30", SecondsOfDay(3, 30, 0.4), false},
        // Minutes 30.5 open the window half a minute later.
        {2, "30.5", SecondsOfDay(2, 30, 30.0), true},
        {2, "30.5", SecondsOfDay(2, 30, 32.9), true},
        {2, "30.5", SecondsOfDay(2, 30, 29.9), false},
        {2, "30.5", SecondsOfDay(2, 30, 0.4), false},
        // Minutes past 59 run on into the next hour.
        {2, "75", SecondsOfDay(3, 15, 0.0), true},
        {2, "75", SecondsOfDay(3, 14, 59.9), false},
        {2, "75", SecondsOfDay(2, 15, 0.5), false},
        // 11 PM and 59.99: only the part before midnight is ever seen.
        {23, "59.99", SecondsOfDay(23, 59, 59.4), true},
        {23, "59.99", SecondsOfDay(23, 59, 59.99), true},
        {23, "59.99", SecondsOfDay(23, 59, 59.3), false},
        {23, "59.99", SecondsOfDay(0, 0, 0.5), false},
        // A minutes text without a number means the top of the hour.
        {4, "soon", SecondsOfDay(4, 0, 1.0), true},
        {4, "", SecondsOfDay(4, 0, 2.9), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FirstTickFires(Reading(kYear, kMonth, kTuesday, 0, 0, c.clock),
                                 Controls(c.hour, c.minutes)),
                  c.fires)
            << "hour " << c.hour << " minutes '" << c.minutes << "' clock " << c.clock;
    }
}

TEST(FireWindow, OnlyOnCheckedWeekdaysAndSelectedHours) {
    ScheduleControls c = Controls(2, "30", ".......");
    c.dayChecked[1] = true;  // Tuesday only
    const double inside = SecondsOfDay(2, 30, 0.4);
    for (int weekday = 1; weekday <= 7; ++weekday) {
        EXPECT_EQ(
            FirstTickFires(OnWeekday(Reading(kYear, kMonth, kTuesday, 0, 0, inside), weekday), c),
            weekday == 2)
            << "weekday " << weekday;
    }
    EXPECT_FALSE(FirstTickFires(OnWeekday(Reading(kYear, kMonth, kTuesday, 0, 0, inside), 0), c))
        << "a weekday out of range never fires";

    const ScheduleControls otherHour = Controls(3, "30");
    EXPECT_FALSE(FirstTickFires(Reading(kYear, kMonth, kTuesday, 0, 0, inside), otherHour));
    EXPECT_FALSE(FirstTickFires(Reading(kYear, kMonth, kTuesday, 0, 0, inside), ScheduleControls{}))
        << "no hour selected";
}

TEST(FireGate, OneRunPerWindow) {
    FireGate gate;
    const ScheduleControls c = Controls(2, "30");

    // The three ticks of one window: only the first starts a run.
    EXPECT_FALSE(gate.ShouldFire(Reading(kYear, kMonth, kTuesday, 2, 29, 59.9), c));
    EXPECT_TRUE(gate.ShouldFire(Reading(kYear, kMonth, kTuesday, 2, 30, 0.4), c));
    EXPECT_FALSE(gate.ShouldFire(Reading(kYear, kMonth, kTuesday, 2, 30, 1.4), c));
    EXPECT_FALSE(gate.ShouldFire(Reading(kYear, kMonth, kTuesday, 2, 30, 2.4), c));
    EXPECT_FALSE(gate.ShouldFire(Reading(kYear, kMonth, kTuesday, 2, 30, 3.0), c));

    // The clock set back across the window that already fired does not fire it again.
    EXPECT_FALSE(gate.ShouldFire(Reading(kYear, kMonth, kTuesday, 2, 29, 58.0), c));
    EXPECT_FALSE(gate.ShouldFire(Reading(kYear, kMonth, kTuesday, 2, 30, 0.2), c));

    // Another time the same day still fires, once.
    const ScheduleControls later = Controls(2, "45");
    EXPECT_TRUE(gate.ShouldFire(Reading(kYear, kMonth, kTuesday, 2, 45, 1.0), later));
    EXPECT_FALSE(gate.ShouldFire(Reading(kYear, kMonth, kTuesday, 2, 45, 2.0), later));

    // The same time the next day fires again.
    EXPECT_TRUE(gate.ShouldFire(Reading(kYear, kMonth, kWednesday, 2, 30, 0.7), c));
    EXPECT_FALSE(gate.ShouldFire(Reading(kYear, kMonth, kWednesday, 2, 30, 1.7), c));
}

TEST(FireGate, LateOrUncheckedTicksLeaveTheWindowUnused) {
    FireGate gate;
    ScheduleControls c = Controls(2, "30", ".......");
    c.dayChecked[2] = true;  // Wednesday

    // A tick taken after a blocking handler, past the window, does not fire.
    EXPECT_FALSE(gate.ShouldFire(OnWeekday(Reading(kYear, kMonth, kTuesday, 2, 30, 3.2), 3), c));
    // An unchecked day does not fire and does not use up the window: checking the day box
    // while the window is still open lets the next tick fire.
    EXPECT_FALSE(gate.ShouldFire(Reading(kYear, kMonth, kTuesday, 2, 30, 0.3), c));
    c.dayChecked[1] = true;
    EXPECT_TRUE(gate.ShouldFire(Reading(kYear, kMonth, kTuesday, 2, 30, 1.3), c));
}

TEST(FireGate, RemembersRecentWindowsWhenTheMinutesChangeOften) {
    FireGate gate;
    // Several windows the same day, then the clock set back across all of them.
    const char* minutes[] = {"10", "20", "30", "40", "50"};
    for (const char* m : minutes) {
        const ScheduleControls c = Controls(2, m);
        EXPECT_TRUE(
            gate.ShouldFire(Reading(kYear, kMonth, kTuesday, 0, 0, ScheduledSecond(2, m) + 0.5), c))
            << m;
    }
    for (const char* m : minutes) {
        const ScheduleControls c = Controls(2, m);
        EXPECT_FALSE(
            gate.ShouldFire(Reading(kYear, kMonth, kTuesday, 0, 0, ScheduledSecond(2, m) + 1.5), c))
            << m;
    }
}

TEST(FireGate, AnswersAndTakesMarksOfWindowsRunLate) {
    FireGate gate;
    const ScheduleControls c = Controls(2, "30");
    const double s = ScheduledSecond(2, "30");
    EXPECT_FALSE(gate.HasFired(2027, 3, 16, s));
    ASSERT_TRUE(gate.ShouldFire(Reading(kYear, kMonth, kTuesday, 2, 30, 0.4), c));
    EXPECT_TRUE(gate.HasFired(2027, 3, 16, s));
    EXPECT_FALSE(gate.HasFired(2027, 3, 17, s)) << "another date";
    EXPECT_FALSE(gate.HasFired(2027, 3, 16, s + 60)) << "another minute";

    // A window run late (after the clock stepped over it) and marked: when the clock comes
    // back into it, the tick does not run it again. Marking twice keeps one entry.
    gate.MarkFired(2027, 3, 17, s);
    gate.MarkFired(2027, 3, 17, s);
    EXPECT_FALSE(gate.ShouldFire(Reading(kYear, kMonth, kWednesday, 2, 30, 0.4), c));
    for (int day = 18; day < 24; ++day) gate.MarkFired(2027, 3, day, s);
    EXPECT_TRUE(gate.HasFired(2027, 3, 16, s)) << "eight windows are remembered";
    gate.MarkFired(2027, 3, 24, s);
    EXPECT_FALSE(gate.HasFired(2027, 3, 16, s)) << "the oldest gives way";
}

TEST(AlignedTickDelay, LandsJustInsideAWindowOpeningSoon) {
    struct Case {
        int hour;
        const char* minutes;
        double clock;
        double delay;  // negative: no aligned tick
    };
    const Case cases[] = {
        {2, "30", SecondsOfDay(2, 29, 59.5), 0.52},
        {2, "30", SecondsOfDay(2, 29, 58.1), 1.92},
        {2, "30", SecondsOfDay(2, 29, 57.0), -1},  // too far ahead: the periodic ticks come first
        {2, "30", SecondsOfDay(2, 30, 0.5), -1},   // already open
        {23, "59.99", SecondsOfDay(23, 59, 58.5), 0.92},
        {0, "0", SecondsOfDay(23, 59, 59.0), 1.02},  // just after midnight
        {2, "-1e300", SecondsOfDay(2, 0, 0.0), -1},  // absurd minutes: no window to wait for
        {2, "-1e999", SecondsOfDay(2, 0, 0.0), -1},
        {2, "1e999", SecondsOfDay(2, 0, 0.0), -1},
    };
    for (const Case& c : cases) {
        FireGate gate;
        const auto delay = gate.AlignedTickDelay(Reading(kYear, kMonth, kTuesday, 0, 0, c.clock),
                                                 Controls(c.hour, c.minutes));
        if (c.delay < 0) {
            EXPECT_FALSE(delay.has_value()) << "clock " << c.clock;
            continue;
        }
        ASSERT_TRUE(delay.has_value()) << "clock " << c.clock;
        EXPECT_NEAR(*delay, c.delay, 1e-9) << "clock " << c.clock;
        ClockReading then = Reading(kYear, kMonth, kTuesday, 0, 0, c.clock + *delay);
        if (then.secondsOfDay >= 86400.0) then.secondsOfDay -= 86400.0;
        EXPECT_TRUE(FirstTickFires(then, Controls(c.hour, c.minutes))) << "clock " << c.clock;
    }
}

}  // namespace
}  // namespace corvane
