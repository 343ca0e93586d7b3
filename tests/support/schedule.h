#pragma once
// The schedule part of the main window's controls for a test: the selected hour, the minutes as
// typed (read by their leading numeric part, as the window's box is read) and the checked
// weekdays.
//
//   testkit::Controls(2, "30")            every day at 2:30 AM
//   testkit::Controls(14, "30", ".x...xx") 2:30 PM on Tuesday, Saturday and Sunday
#include <cstddef>
#include <string>

#include "core/numbers.h"
#include "schedule/fire_rule.h"

namespace corvane::testkit {

// `days`: one character a weekday, Monday first, 'x' for checked; empty for every day.
inline ScheduleControls Controls(int hour, const std::string& minutes,
                                 const std::string& days = "") {
    ScheduleControls c;
    c.hour = hour;
    c.minutes = LeadingNumber(minutes);
    for (std::size_t k = 0; k < 7; ++k) c.dayChecked[k] = days.empty() || days[k] == 'x';
    return c;
}

}  // namespace corvane::testkit
