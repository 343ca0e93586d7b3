// A whole year of scheduler ticks in Central European time, with both daylight-saving changes:
// ticks 0.9 to 1.4 s apart, now and then a handler that holds the thread for 4 s, and the aligned
// tick that the scheduler arms just before a window opens. Every checked day whose scheduled
// time exists and was not held up by a handler gets exactly one run; no other day gets any.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "schedule/fire_rule.h"
#include "support/schedule.h"

namespace corvane {
namespace {

constexpr double kDay = 86400.0;

// Days since 1 January 1970 of a date of the Gregorian calendar.
std::int64_t DaysFromCivil(int y, int m, int d) {
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

int IsoWeekday(std::int64_t days) { return static_cast<int>(((days + 3) % 7 + 7) % 7) + 1; }

std::int64_t LastSunday(int year, int month) {
    std::int64_t last =
        DaysFromCivil(month == 12 ? year + 1 : year, month == 12 ? 1 : month + 1, 1) - 1;
    while (IsoWeekday(last) != 7) --last;
    return last;
}

// Central European Time by the EU rule: summer time from 01:00 UTC on the last Sunday of March
// to 01:00 UTC on the last Sunday of October. Times are UTC seconds since 1970.
struct EuropeanZone {
    double summerStart;
    double summerEnd;
    explicit EuropeanZone(int year)
        : summerStart(static_cast<double>(LastSunday(year, 3)) * kDay + 3600.0),
          summerEnd(static_cast<double>(LastSunday(year, 10)) * kDay + 3600.0) {}
    double Offset(double utc) const {
        return utc >= summerStart && utc < summerEnd ? 7200.0 : 3600.0;
    }
};

// The local clock as the scheduler reads it, from a simulated UTC time.
class SimulatedClock {
  public:
    explicit SimulatedClock(const EuropeanZone& zone) : zone_(zone) {}
    const ClockReading& Read(double utc) {
        const double wall = utc + zone_.Offset(utc);
        const auto days = static_cast<std::int64_t>(std::floor(wall / kDay));
        if (days != days_) {
            days_ = days;
            CivilFromDays(days, reading_.year, reading_.month, reading_.day);
            reading_.weekday = IsoWeekday(days);
        }
        reading_.secondsOfDay = wall - static_cast<double>(days) * kDay;
        return reading_;
    }
    std::int64_t Days() const { return days_; }

  private:
    const EuropeanZone& zone_;
    std::int64_t days_ = INT64_MIN;
    ClockReading reading_;
};

struct Schedule {
    const char* name;
    int hour;
    const char* minutes;
    std::array<bool, 7> days;  // Monday first
};

struct Block {
    double begin;
    double end;
};

struct DayTally {
    int runs = 0;
    int ticksInWindow = 0;
};

// One program instance with its own timers, running for the whole year.
struct Simulation {
    std::vector<DayTally> days;  // by local day since the first one
    std::vector<Block> blocks;   // sorted by begin
    int runsOutsideWindow = 0;
    std::int64_t ticks = 0;
};

Simulation Simulate(const Schedule& schedule, const EuropeanZone& zone, double fromUtc,
                    double toUtc, std::int64_t firstDay, std::uint64_t seed) {
    // splitmix64: small, fast and the same on every platform.
    std::uint64_t state = seed;
    auto uniform = [&state](double lo, double hi) {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return lo + (hi - lo) * (static_cast<double>(z >> 11) * 0x1.0p-53);
    };

    ScheduleControls controls = testkit::Controls(schedule.hour, schedule.minutes);
    controls.dayChecked = schedule.days;
    const double start = controls.Second();

    Simulation sim;
    sim.days.resize(400);
    SimulatedClock clock(zone);
    FireGate gate;

    double regularDue = fromUtc + uniform(0.0, 1.0);
    std::optional<double> alignedDue;
    while (true) {
        double tick;
        if (alignedDue && *alignedDue <= regularDue) {
            tick = *alignedDue;
            alignedDue.reset();
        } else {
            tick = regularDue;
            regularDue = tick + uniform(0.9, 1.4);  // the periodic tick, jittered
        }
        if (tick >= toUtc) break;
        ++sim.ticks;

        // The scheduler tick: decide, run, arm the aligned tick for a window about to open.
        const ClockReading& now = clock.Read(tick);
        DayTally& today = sim.days[static_cast<std::size_t>(clock.Days() - firstDay)];
        // The window as the test sees it: [S, S + 3) of the wall clock on a checked day.
        const bool inWindow = controls.dayChecked[static_cast<std::size_t>(now.weekday - 1)] &&
                              now.secondsOfDay >= start && now.secondsOfDay < start + 3.0;
        if (inWindow) ++today.ticksInWindow;
        if (gate.ShouldFire(now, controls)) {
            ++today.runs;
            if (!inWindow) ++sim.runsOutsideWindow;
        }
        if (const auto delay = gate.AlignedTickDelay(now, controls)) {
            alignedDue = tick + *delay + uniform(0.0, 0.3);
        }

        // Another handler now and then holds the thread for four seconds; on the 10th of each
        // month one is placed just before the window so that it is surely held up.
        const double ahead = start - now.secondsOfDay;
        const bool placed = now.day == 10 && ahead > 0.0 && ahead < 0.8;
        if (placed || uniform(0.0, 1.0) < 1.0 / 3000.0) {
            const double end = tick + 4.0;
            sim.blocks.push_back({tick, end});
            regularDue = std::max(regularDue, end);
            if (alignedDue && *alignedDue < end) alignedDue = end;
        }
    }
    return sim;
}

// The UTC intervals in which the local wall clock shows [S, S + 3) of a local day, cut at
// midnight: none on the day summer time skips the hour, two on the day the hour repeats.
std::vector<Block> WindowOccurrences(const EuropeanZone& zone, std::int64_t localDay, double s) {
    std::vector<Block> found;
    const double length = std::min(3.0, kDay - s);
    if (length <= 0.0) return found;
    for (double offset : {7200.0, 3600.0}) {
        const double begin = static_cast<double>(localDay) * kDay + s - offset;
        if (zone.Offset(begin) == offset && zone.Offset(begin + length - 1e-6) == offset) {
            found.push_back({begin, begin + length});
        }
    }
    return found;
}

bool HeldUp(const std::vector<Block>& blocks, const Block& window) {
    // The one handler that began last before the window and held the thread past its end.
    auto it = std::lower_bound(blocks.begin(), blocks.end(), window.begin,
                               [](const Block& b, double t) { return b.begin < t; });
    return it != blocks.begin() && std::prev(it)->end >= window.end;
}

bool Touched(const std::vector<Block>& blocks, const Block& window) {
    return std::any_of(blocks.begin(), blocks.end(), [&](const Block& b) {
        return b.begin < window.end && b.end > window.begin;
    });
}

TEST(SchedulerSoak, OneRunPerCheckedDayThroughAYearWithDaylightSaving) {
    const auto wallStart = std::chrono::steady_clock::now();
    const int year = 2027;
    const EuropeanZone zone(year);
    // The zone's changes fall where the calendar says: 28 March and 31 October 2027.
    ASSERT_EQ(LastSunday(year, 3), DaysFromCivil(2027, 3, 28));
    ASSERT_EQ(LastSunday(year, 10), DaysFromCivil(2027, 10, 31));

    const std::int64_t firstDay = DaysFromCivil(year, 1, 1);
    const std::int64_t endDay = DaysFromCivil(year + 1, 1, 1);
    const double fromUtc = static_cast<double>(firstDay) * kDay - 3600.0;  // local midnight
    const double toUtc = static_cast<double>(endDay) * kDay - 3600.0;

    const Schedule schedules[] = {
        {"every day 02:30", 2, "30", {true, true, true, true, true, true, true}},
        {"weekdays 23:59.99", 23, "59.99", {true, true, true, true, true, false, false}},
        {"minutes 75 (03:15) Mo We Fr Su", 2, "75", {true, false, true, false, true, false, true}},
        {"minutes 30.5 (02:30:30) Tu Sa Su",
         2,
         "30.5",
         {false, true, false, false, false, true, true}},
    };

    std::uint64_t seed = 20270101;
    for (const Schedule& schedule : schedules) {
        SCOPED_TRACE(schedule.name);
        const Simulation sim = Simulate(schedule, zone, fromUtc, toUtc, firstDay, seed++);
        EXPECT_EQ(sim.runsOutsideWindow, 0);

        const double s = testkit::Controls(schedule.hour, schedule.minutes).Second();
        int checkedDays = 0, runs = 0, missingTime = 0, heldUp = 0, repeatedTime = 0;
        int mismatches = 0, fewTicks = 0;
        int minTicks = 1 << 30;
        for (std::int64_t day = firstDay; day < endDay; ++day) {
            const DayTally& tally = sim.days[static_cast<std::size_t>(day - firstDay)];
            const bool checked = schedule.days[static_cast<std::size_t>(IsoWeekday(day) - 1)];
            const std::vector<Block> windows = WindowOccurrences(zone, day, s);
            const bool allHeldUp = std::all_of(windows.begin(), windows.end(), [&](const Block& w) {
                return HeldUp(sim.blocks, w);
            });
            const bool expectRun = checked && !windows.empty() && !allHeldUp;
            runs += tally.runs;
            if (checked) {
                ++checkedDays;
                if (windows.empty()) ++missingTime;
                if (windows.size() > 1) ++repeatedTime;
                if (!windows.empty() && allHeldUp) ++heldUp;
            }
            if (tally.runs != (expectRun ? 1 : 0)) {
                if (++mismatches <= 5) {
                    int y, m, d;
                    CivilFromDays(day, y, m, d);
                    ADD_FAILURE() << y << "-" << m << "-" << d << ": " << tally.runs
                                  << " runs, expected " << (expectRun ? 1 : 0);
                }
            }
            // A whole window that no handler touched sees at least two ticks.
            const bool clean = std::none_of(windows.begin(), windows.end(),
                                            [&](const Block& w) { return Touched(sim.blocks, w); });
            if (checked && !windows.empty() && clean && s + 3.0 <= kDay) {
                minTicks = std::min(minTicks, tally.ticksInWindow);
                if (tally.ticksInWindow < 2 * static_cast<int>(windows.size())) ++fewTicks;
            }
        }
        EXPECT_EQ(mismatches, 0);
        EXPECT_EQ(fewTicks, 0);
        EXPECT_GT(heldUp, 0) << "the handlers placed on the 10th should hold up some windows";
        std::printf(
            "%-34s ticks %lld, checked days %d, runs %d, time missing %d, repeated %d, "
            "held up %d, handlers %zu, min ticks per window %d\n",
            schedule.name, static_cast<long long>(sim.ticks), checkedDays, runs, missingTime,
            repeatedTime, heldUp, sim.blocks.size(), minTicks == (1 << 30) ? -1 : minTicks);

        // The changeover days themselves, by name.
        const auto spring = static_cast<std::size_t>(LastSunday(year, 3) - firstDay);
        const auto autumn = static_cast<std::size_t>(LastSunday(year, 10) - firstDay);
        std::printf("%-34s runs on 28 March %d, on 31 October %d (ticks in window %d)\n", "",
                    sim.days[spring].runs, sim.days[autumn].runs, sim.days[autumn].ticksInWindow);
    }

    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::printf("simulated one year for %zu schedules in %.2f s\n", std::size(schedules), seconds);
}

}  // namespace
}  // namespace corvane
