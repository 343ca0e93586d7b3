#pragma once
// A schedule as it decides when windows fall: the time of day its windows open and its weekdays.
// Two sets of controls that open the same windows are the same schedule (02:00 with 30 minutes
// and 01:00 with 90), so only a change of the windows is a change of the schedule.
#include <array>
#include <limits>
#include <optional>
#include <vector>

#include "schedule/fire_rule.h"

namespace corvane {

struct DailySchedule {
    // The second of the day (S, whole seconds) at which the windows open; none when the hour
    // and minutes give no time of day.
    std::optional<double> second;
    std::array<bool, 7> days{};  // Monday first
    friend bool operator==(const DailySchedule&, const DailySchedule&) = default;
};

// The schedule from a moment on, and the one it replaced.
struct ScheduleChange {
    DailySchedule schedule;
    DailySchedule was;
    friend bool operator==(const ScheduleChange&, const ScheduleChange&) = default;
};

DailySchedule DailyOf(const ScheduleControls& controls);
// Controls that open the windows of `schedule`.
ScheduleControls ControlsOf(const DailySchedule& schedule);

// The schedules in force over time, oldest first: each from `since` (on the wall-time scale)
// until the next one's `since`. The first holds for all time before the second.
struct ScheduleSpell {
    double since = -std::numeric_limits<double>::infinity();
    ScheduleControls controls;
};
using ScheduleHistory = std::vector<ScheduleSpell>;

}  // namespace corvane
