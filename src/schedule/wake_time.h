#pragma once
// When to wake a sleeping computer for the next scheduled window: a minute before it opens, so
// that the system has resumed and the scheduler's tick is running when the window comes.
#include <optional>

#include "schedule/wall_time.h"

namespace corvane {

// How long before a window the computer is woken.
inline constexpr double kWakeLeadSeconds = 60.0;

// The moment to wake the computer for the window that opens at `window`: one minute before it,
// on the wall clock (the day before for a window in the first minute after midnight). Empty when
// that moment is not after `now` (the computer is awake now and the window less than a minute
// away), or lies outside the calendar's years.
std::optional<WallTime> WakeMoment(const WallTime& window, const WallTime& now);

}  // namespace corvane
