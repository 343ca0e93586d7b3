/*
 * Converts between controls and the schedule they open: DailyOf floors S only when it lies within
 * the day, and ControlsOf rebuilds the hour and minutes from that second.
 */
#include "schedule/daily_schedule.h"

#include <cmath>

#include "schedule/window_length.h"

namespace corvane {

DailySchedule DailyOf(const ScheduleControls& controls) {
    DailySchedule schedule;
    schedule.days = controls.dayChecked;
    const double second = controls.Second();
    if (second >= 0.0 && second < kSecondsPerDay) schedule.second = std::floor(second);
    return schedule;
}

ScheduleControls ControlsOf(const DailySchedule& schedule) {
    ScheduleControls controls;
    controls.dayChecked = schedule.days;
    if (!schedule.second) {
        controls.minutes = -1.0;  // before the day: no window
        return controls;
    }
    // For example, 9000 seconds gives hour 2 and minutes 30; the minutes carry whatever remains
    // after the whole hours.
    controls.hour = static_cast<int>(*schedule.second / 3600.0);
    controls.minutes = (*schedule.second - 3600.0 * controls.hour) / 60.0;
    return controls;
}

}  // namespace corvane
