#pragma once
// The run log's line for a change of the schedule, so that windows that passed are judged by
// the schedule in force when they would have opened: "schedule changed: 02:30:00, every day
// (was 03:00:00, Mon Tue Wed Thu Fri)".
#include <optional>
#include <string>
#include <string_view>

#include "schedule/daily_schedule.h"
#include "schedule/wall_time.h"

namespace corvane {

// The whole line, stamped `at`.
std::string ScheduleChangeLine(const ScheduleChange& change, const WallTime& at);
// "02:30:00, every day", "20:30:00, Mon Fri", "no time of day, no day".
std::string DailyScheduleText(const DailySchedule& schedule);
// What follows a line's stamp and its two blanks, read back; empty when it is no such line.
std::optional<ScheduleChange> ParseScheduleChange(std::string_view body);

}  // namespace corvane
