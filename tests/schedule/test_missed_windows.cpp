// Where the scheduled windows lie: the next one to come, and the windows a clock jump stepped
// over, on the wall clock as the scheduler reads it (summer time included).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/day_number.h"
#include "schedule/missed_windows.h"
#include "support/schedule.h"
#include "support/wall_clock.h"

namespace corvane {
namespace {

using testkit::At;
using testkit::Controls;
using testkit::Reading;
using testkit::Wall;

std::string Texts(const std::vector<WallTime>& windows) {
    std::string text;
    for (const WallTime& w : windows) text += (text.empty() ? "" : ", ") + TimestampText(w);
    return text;
}

TEST(MissedWindows, StepsOverWindows) {
    // 15 December 2026 is a Tuesday.
    struct Case {
        const char* name;
        WallTime previous, current;
        ScheduleControls controls;
        const char* missed;
    };
    const ScheduleControls daily = Controls(2, "30");
    const Case cases[] = {
        {"jump across the window", At(2026, 12, 15, 2, 29, 58), At(2026, 12, 15, 2, 40, 0), daily,
         "2026-12-15 02:30:00"},
        {"jump ends just after the window", At(2026, 12, 15, 2, 29, 50), At(2026, 12, 15, 2, 30, 3),
         daily, "2026-12-15 02:30:00"},
        {"a handler held the thread 4 s", At(2026, 12, 15, 2, 29, 59.5),
         At(2026, 12, 15, 2, 30, 3.6), daily, "2026-12-15 02:30:00"},
        {"jump ends inside the window: its tick runs it", At(2026, 12, 15, 2, 29, 50),
         At(2026, 12, 15, 2, 30, 2.9), daily, ""},
        {"the previous tick was inside the window", At(2026, 12, 15, 2, 30, 0),
         At(2026, 12, 15, 2, 40, 0), daily, ""},
        {"backward step", At(2026, 12, 15, 2, 40, 0), At(2026, 12, 15, 2, 0, 0), daily, ""},
        {"across midnight, window after it", At(2026, 12, 14, 23, 59, 0),
         At(2026, 12, 15, 0, 30, 0), Controls(0, "10"), "2026-12-15 00:10:00"},
        {"across midnight, window before it", At(2026, 12, 14, 23, 0, 0),
         At(2026, 12, 15, 0, 10, 0), Controls(23, "30"), "2026-12-14 23:30:00"},
        {"across the year", At(2026, 12, 31, 22, 0, 0), At(2027, 1, 1, 8, 0, 0), Controls(2, "75"),
         "2027-01-01 03:15:00"},
        {"more than a day: only the last 24 h", At(2026, 12, 10, 10, 0, 0),
         At(2026, 12, 15, 3, 0, 0), daily, "2026-12-15 02:30:00"},
        {"more than a day, window of the day before", At(2026, 12, 10, 10, 0, 0),
         At(2026, 12, 15, 3, 0, 0), Controls(4, "30"), "2026-12-14 04:30:00"},
        {"exactly 24 h back is dropped", At(2026, 12, 10, 10, 0, 0), At(2026, 12, 15, 2, 30, 0),
         Controls(2, "30"), ""},
        {"unchecked day", At(2026, 12, 15, 2, 29, 58), At(2026, 12, 15, 2, 40, 0),
         Controls(2, "30", "x.xxxxx"), ""},
        {"a checked day", At(2026, 12, 15, 1, 0, 0), At(2026, 12, 15, 2, 40, 0),
         Controls(2, "30", ".x....."), "2026-12-15 02:30:00"},
        {"minutes 30.5", At(2026, 12, 15, 2, 30, 10), At(2026, 12, 15, 2, 31, 0),
         Controls(2, "30.5"), "2026-12-15 02:30:30"},
        {"minutes that open no window", At(2026, 12, 15, 0, 0, 0), At(2026, 12, 15, 23, 0, 0),
         Controls(2, "1e999"), ""},
        {"negative minutes", At(2026, 12, 15, 23, 0, 0), At(2026, 12, 16, 1, 0, 0),
         Controls(0, "-10"), ""},
        // Summer time begins (Europe, 28 March 2027): the wall clock goes from 01:59:59 to
        // 03:00:00 and 02:30 never comes.
        {"spring forward skips the window", At(2027, 3, 28, 1, 59, 59), At(2027, 3, 28, 3, 0, 0),
         daily, "2027-03-28 02:30:00"},
        // Summer time ends (31 October 2027): 02:59:59 is followed by 02:00:00.
        {"fall back", At(2027, 10, 31, 2, 59, 59), At(2027, 10, 31, 2, 0, 0), daily, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Texts(MissedWindows(c.previous, c.current, c.controls)), c.missed) << c.name;
    }
}

TEST(MissedWindows, NormalTicksMissNothing) {
    // A day and a half of ticks 0.9 to 1.4 s apart with windows at 02:30, just before midnight
    // (cut short to 0.6 s) and just after it.
    const ScheduleControls controls[] = {Controls(2, "30"), Controls(23, "59.99"),
                                         Controls(0, "0")};
    std::uint64_t state = 7;
    for (const ScheduleControls& c : controls) {
        double wall = Wall(2026, 12, 14, 0, 0, 0.3);
        WallTime previous = At(wall);
        while (wall < Wall(2026, 12, 15, 12, 0, 0)) {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            wall += 0.9 + 0.5 * static_cast<double>(state >> 11) * 0x1.0p-53;
            const WallTime current = At(wall);
            ASSERT_TRUE(MissedWindows(previous, current, c).empty())
                << c.minutes << " at " << TimestampText(current);
            previous = current;
        }
    }
}

// Weeks of scheduler ticks on a clock with summer time (+1 h from 02:00 on 28 March 2027 to
// 03:00 on 31 October 2027), the computer asleep now and then for up to 20 hours (often just
// before the window), handlers that hold the thread for 4 s, and the aligned tick. Each tick
// does what the scheduler's tick does, in its order: it asks the gate, then accounts for the
// windows the clock stepped over (the latest is made up for by the run of the window the tick
// fires, else by a catch-up run at once), then runs the window it fires, unless a catch-up run
// for a window of the day before was made earlier that day. Every checked day's window then has
// exactly one run or stand-in, even the day whose 02:30 never came, and no day has two analyses.
class CatchUpSimulation {
  public:
    CatchUpSimulation(const ScheduleControls& controls, std::uint64_t seed)
        : controls_(controls), state_(seed) {}

    // Runs from local midnight of the first day until the first tick a minute after midnight
    // after the last day.
    void Run(double firstDay, double lastDay) {
        const double start = controls_.Second();
        double utc = ToUtc(firstDay * 86400.0 + 0.5);
        const double end = ToUtc((lastDay + 1) * 86400.0 + 60.0);
        std::optional<WallTime> previous;
        std::optional<WallTime> standing;  // a catch-up made today for the day before's window
        double aligned = kNever;
        while (true) {
            const double wall = utc + Offset(utc);
            const ClockReading now = Reading(wall);
            const WallTime at = At(wall);
            const bool fires = gate_.ShouldFire(now, controls_);
            if (previous) {
                const std::vector<WallTime> missed =
                    MissedWindows(*previous, at, controls_, &gate_);
                if (!missed.empty()) {
                    const WallTime& w = missed.back();
                    gate_.MarkFired(w.year, w.month, w.day, w.secondsOfDay);
                    ++madeUp_[w.DayNumber()];
                    if (!fires) {
                        ++catchUps_;
                        ++analyses_[at.DayNumber()];
                        standing.reset();
                        if (!SameDate(w, at)) standing = at;
                    }
                }
            }
            if (fires) {
                ++madeUp_[at.DayNumber()];
                if (!(standing && SameDate(*standing, at))) ++analyses_[at.DayNumber()];
                standing.reset();
            }
            previous = at;
            if (utc >= end) break;

            double next = utc + Uniform(0.9, 1.4);
            next = std::min(next, aligned);
            aligned = kNever;
            if (const auto delay = gate_.AlignedTickDelay(now, controls_)) {
                aligned = utc + *delay + Uniform(0.0, 0.3);
            }
            const double ahead = start - now.secondsOfDay;
            const bool soon = ahead > 0.0 && ahead < 1.0;
            if (soon && now.day % 3 == 0) {
                next = utc + 4.0;  // a handler holds the thread over the window
                aligned = kNever;
            } else if ((soon && now.day % 3 == 1) || Uniform(0.0, 1.0) < 1.0 / 20000.0) {
                next = utc + Uniform(60.0, 20 * 3600.0);  // asleep
                aligned = kNever;
            }
            utc = next;
        }
    }

    // The runs and stand-ins of the window of a day.
    int MadeUpOn(double dayNumber) const { return Count(madeUp_, dayNumber); }
    // The analyses made on a day, whatever window they were for.
    int AnalysesOn(double dayNumber) const { return Count(analyses_, dayNumber); }
    int catchUps() const { return catchUps_; }

  private:
    static constexpr double kNever = 1e300;

    static int Count(const std::map<double, int>& counts, double day) {
        const auto it = counts.find(day);
        return it == counts.end() ? 0 : it->second;
    }
    // "UTC" here is the standard-time wall clock; summer time adds an hour.
    static double Offset(double utc) {
        const bool summer = utc >= Wall(2027, 3, 28, 2, 0, 0) && utc < Wall(2027, 10, 31, 2, 0, 0);
        return summer ? 3600.0 : 0.0;
    }
    static double ToUtc(double wall) { return wall - Offset(wall - 3600.0); }
    double Uniform(double lo, double hi) {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return lo + (hi - lo) * (static_cast<double>(z >> 11) * 0x1.0p-53);
    }

    ScheduleControls controls_;
    std::uint64_t state_;
    FireGate gate_;
    std::map<double, int> madeUp_;    // by the day number of the window
    std::map<double, int> analyses_;  // by the day number of the tick that made the run
    int catchUps_ = 0;
};

TEST(MissedWindows, CatchingUpGivesEveryCheckedDayOneRunAcrossSummerTime) {
    struct Span {
        int month, firstDay, lastDay;
    };
    const Span spans[] = {{3, 14, 31}, {10, 20, 31}};
    const ScheduleControls schedules[] = {Controls(2, "30"), Controls(2, "30.5", ".x...xx"),
                                          Controls(23, "59.99", "xxxxx..")};
    std::uint64_t seed = 2027;
    for (const ScheduleControls& c : schedules) {
        for (const Span& span : spans) {
            SCOPED_TRACE(std::to_string(c.minutes) + " in month " + std::to_string(span.month));
            CatchUpSimulation sim(c, seed++);
            const double first = DayNumber(span.month, span.firstDay, 2027);
            const double last = DayNumber(span.month, span.lastDay, 2027);
            sim.Run(first, last);
            EXPECT_GT(sim.catchUps(), 0);
            for (double day = first; day <= last; ++day) {
                const WallTime date = *WallTime::FromWallSeconds(day * 86400.0);
                const bool checked = c.dayChecked[static_cast<std::size_t>(date.weekday - 1)];
                EXPECT_EQ(sim.MadeUpOn(day), checked ? 1 : 0) << DateText(date);
                EXPECT_LE(sim.AnalysesOn(day), 1) << DateText(date);
            }
        }
    }
}

TEST(MissedWindows, AWindowTheGateRanIsNotMissedAgain) {
    const ScheduleControls c = Controls(2, "30");
    FireGate gate;
    // The run at 02:30:00.4, then the clock set back an hour and forward again across 02:30.
    ASSERT_TRUE(gate.ShouldFire(Reading(2026, 12, 15, 2, 30, 0.4), c));
    EXPECT_TRUE(
        MissedWindows(At(2026, 12, 15, 2, 40, 0), At(2026, 12, 15, 1, 40, 0), c, &gate).empty());
    EXPECT_TRUE(
        MissedWindows(At(2026, 12, 15, 1, 40, 0), At(2026, 12, 15, 2, 40, 0), c, &gate).empty());

    // A window caught up late and marked: the same jump once more does not report it again,
    // and the tick cannot run it a second time either.
    const WallTime before = At(2026, 12, 16, 2, 29, 58);
    const WallTime after = At(2026, 12, 16, 2, 40, 0);
    const std::vector<WallTime> missed = MissedWindows(before, after, c, &gate);
    ASSERT_EQ(Texts(missed), "2026-12-16 02:30:00");
    gate.MarkFired(missed[0].year, missed[0].month, missed[0].day, missed[0].secondsOfDay);
    EXPECT_TRUE(MissedWindows(before, after, c, &gate).empty());
    EXPECT_FALSE(gate.ShouldFire(Reading(2026, 12, 16, 2, 30, 1.0), c));
}

TEST(NextScheduledWindow, TheEarliestWindowNotYetClosed) {
    struct Case {
        const char* name;
        WallTime now;
        ScheduleControls controls;
        const char* next;  // "" for none
    };
    const ScheduleControls daily = Controls(2, "30");
    const Case cases[] = {
        {"later today", At(2026, 12, 15, 1, 0, 0), daily, "2026-12-15 02:30:00"},
        {"inside the window", At(2026, 12, 15, 2, 30, 2.5), daily, "2026-12-15 02:30:00"},
        {"window closed", At(2026, 12, 15, 2, 30, 3), daily, "2026-12-16 02:30:00"},
        {"minutes past the hour", At(2026, 12, 15, 3, 0, 0), Controls(18, "150"),
         "2026-12-15 20:30:00"},
        {"next Monday", At(2026, 12, 15, 1, 0, 0), Controls(2, "30", "x......"),
         "2026-12-21 02:30:00"},
        {"a week ahead", At(2026, 12, 15, 3, 0, 0), Controls(2, "30", ".x....."),
         "2026-12-22 02:30:00"},
        {"into the new year", At(2026, 12, 31, 3, 0, 0), daily, "2027-01-01 02:30:00"},
        {"minutes 75", At(2026, 12, 15, 3, 0, 0), Controls(2, "75"), "2026-12-15 03:15:00"},
        {"minutes past the day", At(2026, 12, 15, 3, 0, 0), Controls(23, "75"), ""},
        {"minutes not finite", At(2026, 12, 15, 3, 0, 0), Controls(2, "1e999"), ""},
        {"minutes before the day", At(2026, 12, 15, 3, 0, 0), Controls(0, "-10"), ""},
        {"no day", At(2026, 12, 15, 3, 0, 0), Controls(2, "30", "......."), ""},
    };
    for (const Case& c : cases) {
        const std::optional<WallTime> next = NextScheduledWindow(c.now, c.controls);
        EXPECT_EQ(next ? TimestampText(*next) : "", c.next) << c.name;
    }

    // Once the gate ran the window, the next one is tomorrow's.
    FireGate gate;
    ASSERT_TRUE(gate.ShouldFire(Reading(2026, 12, 15, 2, 30, 0.5), daily));
    const auto next = NextScheduledWindow(At(2026, 12, 15, 2, 30, 1.5), daily, &gate);
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(TimestampText(*next), "2026-12-16 02:30:00");
}

TEST(NextRunText, StatusLineTexts) {
    const WallTime now = At(2026, 12, 14, 9, 0, 0);
    EXPECT_EQ(NextRunText(now, Controls(2, "30"), true), "Next run: Tue 15 Dec 2026 02:30:00");
    EXPECT_EQ(NextRunText(now, Controls(2, "30"), false), "Next run: none (Scheduler OFF)");
    EXPECT_EQ(NextRunText(now, Controls(2, "30", "......."), true),
              "Next run: none (no day checked)");
    EXPECT_EQ(NextRunText(now, Controls(23, "75"), true),
              "Next run: none (the hour and minutes give no time of day)");
}

TEST(WindowsOwed, TheDayBeforeStartUp) {
    // At start-up at 08:00:05 with a day looked back: yesterday's 20:30, today's 02:30.
    const WallTime now = *WallTime::FromWallSeconds(Wall(2026, 12, 15, 8, 0, 5));
    const WallTime dayBefore = *WallTime::FromWallSeconds(now.WallSeconds() - 86400.0);
    EXPECT_EQ(Texts(WindowsOwed(dayBefore, now, Controls(20, "30")).recent), "2026-12-14 20:30:00");
    EXPECT_EQ(Texts(WindowsOwed(dayBefore, now, Controls(2, "30")).recent), "2026-12-15 02:30:00");
    // The window that opened five seconds into the day looked back lies outside it; today's
    // 08:00 window closed two seconds ago.
    EXPECT_EQ(Texts(WindowsOwed(dayBefore, now, Controls(8, "0")).recent), "2026-12-15 08:00:00");
}

// Every window a long step passed over is counted, not only those of its last day.
TEST(PassedWindows, CountsEveryWindowOfAStepOverSeveralDays) {
    struct Case {
        const char* name;
        WallTime previous, current;
        ScheduleControls controls;
        std::int64_t count;
        const char* first;
        const char* last;
    };
    const Case cases[] = {
        {"five days", At(2026, 12, 10, 2, 0, 0), At(2026, 12, 15, 2, 40, 0), Controls(2, "30"), 6,
         "2026-12-10 02:30:00", "2026-12-15 02:30:00"},
        {"weekdays only", At(2026, 12, 10, 2, 0, 0), At(2026, 12, 15, 2, 40, 0),
         Controls(2, "30", "xxxxx.."), 4, "2026-12-10 02:30:00", "2026-12-15 02:30:00"},
        {"ten years", At(2016, 12, 15, 3, 0, 0), At(2026, 12, 15, 3, 0, 0), Controls(0, "0"), 3652,
         "2016-12-16 00:00:00", "2026-12-15 00:00:00"},
        {"one window", At(2026, 12, 15, 2, 29, 0), At(2026, 12, 15, 2, 40, 0), Controls(2, "30"), 1,
         "2026-12-15 02:30:00", "2026-12-15 02:30:00"},
        {"a normal tick", At(2026, 12, 15, 2, 29, 59), At(2026, 12, 15, 2, 30, 1),
         Controls(2, "30"), 0, "", ""},
        {"a step back", At(2026, 12, 15, 2, 40, 0), At(2026, 12, 10, 2, 0, 0), Controls(2, "30"), 0,
         "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowSpan span = PassedWindows(c.previous, c.current, c.controls);
        EXPECT_EQ(span.count, c.count);
        if (c.count == 0) continue;
        EXPECT_EQ(TimestampText(span.first), c.first);
        EXPECT_EQ(TimestampText(span.last), c.last);
    }
    // What the gate ran is left out.
    FireGate gate;
    gate.MarkFired(2026, 12, 15, 9000);
    EXPECT_EQ(PassedWindows(At(2026, 12, 10, 2, 0, 0), At(2026, 12, 15, 2, 40, 0),
                            Controls(2, "30"), &gate)
                  .count,
              5);
}

TEST(WindowHolding, OnlyInsideTheThreeSeconds) {
    const ScheduleControls controls = Controls(2, "30");
    for (const auto& [s, holds] : std::vector<std::pair<double, bool>>{
             {9000 - 0.01, false}, {9000, true}, {9002.99, true}, {9003, false}, {1800, false}}) {
        const WallTime now = *WallTime::FromWallSeconds(Wall(2026, 12, 15, 0, 0, s));
        EXPECT_EQ(WindowHolding(now, controls).has_value(), holds) << s;
    }
    EXPECT_FALSE(WindowHolding(*WallTime::FromWallSeconds(Wall(2026, 12, 15, 2, 30, 1)),
                               Controls(2, "30", "......."))
                     .has_value());
}

}  // namespace
}  // namespace corvane
