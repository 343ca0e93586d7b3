#pragma once
#include <string>

namespace corvane {

// One reading of the local clock and calendar.
struct ClockReading {
    int year = 2013;
    int month = 5;
    int day = 17;
    int weekday = 5;            // 1 = Monday ... 7 = Sunday
    double secondsOfDay = 0.0;  // 3600 * hour + 60 * minute + second, with fraction (wall time)
    std::string timeText;       // time of day in the system's format, e.g. "12:24:17 PM"
};

}  // namespace corvane
