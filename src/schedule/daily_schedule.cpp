#include "schedule/daily_schedule.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "schedule/window_length.h"

namespace corvane {

DailySchedule DailyOf(const ScheduleControls& controls) {
    DailySchedule schedule;
    schedule.days = controls.dayChecked;
    for (int h = 0; h < 24; ++h) {
        if (!controls.hourSelected[static_cast<std::size_t>(h)]) continue;
        const double second = ScheduledSecond(h, controls.minutesText);
        if (!(second >= 0.0 && second < kSecondsPerDay)) continue;  // also NaN
        schedule.seconds.push_back(std::floor(second));
    }
    std::sort(schedule.seconds.begin(), schedule.seconds.end());
    schedule.seconds.erase(std::unique(schedule.seconds.begin(), schedule.seconds.end()),
                           schedule.seconds.end());
    return schedule;
}

ScheduleControls ControlsOf(const DailySchedule& schedule) {
    ScheduleControls controls;
    controls.dayChecked = schedule.days;
    // One selected hour opens one window; a second time of day in the same hour cannot be
    // told by the controls and is left out.
    for (const double second : schedule.seconds) {
        const auto hour = static_cast<std::size_t>(second / 3600.0);
        if (hour >= 24 || controls.hourSelected[hour]) continue;
        controls.hourSelected[hour] = true;
        if (controls.minutesText.empty()) {
            char minutes[32];
            std::snprintf(minutes, sizeof minutes, "%.17g",
                          (second - 3600.0 * static_cast<double>(hour)) / 60.0);
            controls.minutesText = minutes;
        }
    }
    return controls;
}

}  // namespace corvane
