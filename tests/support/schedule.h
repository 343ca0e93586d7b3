#pragma once
// The schedule part of the main window's controls for a test: the selected hours, the minutes
// text as typed and the checked weekdays.
//
//   testkit::Controls(2, "30")                 every day at 2:30 AM
//   testkit::Controls({2, 14}, "30", ".x...xx") 2:30 AM and PM on Tuesday, Saturday and Sunday
#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>

#include "schedule/fire_rule.h"

namespace corvane::testkit {

// `days`: one character a weekday, Monday first, 'x' for checked; empty for every day.
inline ScheduleControls Controls(std::initializer_list<int> hours, std::string minutes,
                                 const std::string& days = "") {
    ScheduleControls c;
    for (int h : hours) c.hourSelected[static_cast<std::size_t>(h)] = true;
    c.minutesText = std::move(minutes);
    for (std::size_t k = 0; k < 7; ++k) c.dayChecked[k] = days.empty() || days[k] == 'x';
    return c;
}
inline ScheduleControls Controls(int hour, std::string minutes, const std::string& days = "") {
    return Controls({hour}, std::move(minutes), days);
}

}  // namespace corvane::testkit
