#pragma once
// Moments on the wall clock for the tests, written as the clock shows them:
//
//   testkit::At(2026, 12, 15, 2, 30, 0)         a WallTime
//   testkit::At(15, 2, 30, 0)                   the same: a day of December 2026
//   testkit::Reading(2026, 12, 15, 2, 30, 0.4)  a ClockReading
//   testkit::Wall(2026, 12, 15, 2, 30, 0)       on the wall-seconds scale (WallSeconds)
//
// The weekday is that of the date (0 outside 1901..2099), the seconds of the day are exactly
// 3600 h + 60 min + s; only a time outside the day carries over into the days around it.
// 15 December 2026, the day most cases are set on, is a Tuesday.
#include <optional>

#include "core/clock_reading.h"
#include "core/day_number.h"
#include "schedule/wall_time.h"

namespace corvane::testkit {

constexpr double SecondsOfDay(int h, int min, double s) { return 3600.0 * h + 60.0 * min + s; }

// Day number × 86400 + the seconds of the day.
inline double Wall(int y, int m, int d, int h, int min, double s) {
    return DayNumber(m, d, y) * 86400.0 + SecondsOfDay(h, min, s);
}

// The moment `wall` stands for; 1901..2099 only.
inline WallTime At(double wall) { return *WallTime::FromWallSeconds(wall); }

inline WallTime At(int y, int m, int d, int h, int min, double s) {
    const double seconds = SecondsOfDay(h, min, s);
    if (!(seconds >= 0.0 && seconds < 86400.0)) return At(Wall(y, m, d, h, min, s));
    WallTime t;
    t.year = y;
    t.month = m;
    t.day = d;
    const std::optional<WallTime> midnight =
        WallTime::FromWallSeconds(DayNumber(m, d, y) * 86400.0);
    t.weekday = midnight ? midnight->weekday : 0;
    t.secondsOfDay = seconds;
    return t;
}

inline WallTime At(int d, int h, int min, double s) { return At(2026, 12, d, h, min, s); }

// The clock's reading at that moment, as the platform gives it.
inline ClockReading Reading(const WallTime& t) { return t.ToReading(); }
inline ClockReading Reading(double wall) { return Reading(At(wall)); }
inline ClockReading Reading(int y, int m, int d, int h, int min, double s) {
    return Reading(At(y, m, d, h, min, s));
}

// The same reading with another weekday: for a test of the weekday alone.
inline ClockReading OnWeekday(ClockReading r, int weekday) {
    r.weekday = weekday;
    return r;
}

}  // namespace corvane::testkit
