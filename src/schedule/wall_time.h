#pragma once
// A moment on the local wall clock (date and time of day as the clock shows them), its texts in
// the run log and the main window, and run durations as text. English names, whatever the
// user's locale.
#include <optional>
#include <string>
#include <string_view>

#include "core/clock_reading.h"

namespace corvane {

struct WallTime {
    int year = 2000;
    int month = 1;
    int day = 1;
    int weekday = 6;            // 1 = Monday ... 7 = Sunday
    double secondsOfDay = 0.0;  // with fraction

    static WallTime FromReading(const ClockReading& reading);
    // The clock reading of this moment, its time text included.
    ClockReading ToReading() const;
    // The moment `wallSeconds` (see WallSeconds) stands for; empty outside 1901..2099.
    static std::optional<WallTime> FromWallSeconds(double wallSeconds);

    // Day number of the date (1 January 2000 is day 1).
    double DayNumber() const;
    // Day number × 86400 + seconds of the day: one scale on which wall times compare and
    // subtract. A day on which the clock was set forward or back still counts 86400 seconds.
    double WallSeconds() const;
};

bool SameDate(const WallTime& a, const WallTime& b);

// "2026-12-15"
std::string DateText(const WallTime& t);
// "02:30:00" (whole seconds, the fraction dropped)
std::string TimeText(const WallTime& t);
// "2026-12-15 02:30:00": the timestamp of a run log line.
std::string TimestampText(const WallTime& t);
// "Tue 15 Dec 2026 02:30:00": a moment in the main window.
std::string DisplayText(const WallTime& t);

// "2 s", "14 min 2 s", "1 h 0 min 2 s": whole seconds (fraction dropped, below 0 counts as 0);
// below the largest unit every unit is written, zero or not.
std::string DurationText(double seconds);

// Readers of the texts above; empty when the text is not exactly of that form or names no real
// date or time.
std::optional<WallTime> ParseTimestamp(std::string_view text);  // "2026-12-15 02:30:00"
std::optional<WallTime> ParseDate(std::string_view text);       // "2026-12-15", at 00:00:00
std::optional<double> ParseTimeOfDay(std::string_view text);    // "02:30:00" -> 9000
std::optional<double> ParseDuration(std::string_view text);     // "14 min 2 s" -> 842

}  // namespace corvane
