#pragma once
// Which windows of a missed span fall inside a period. The run log writes a span of missed
// windows as one line naming its first and last window and how many there were, not each
// window; a summary over a period that cuts through the span counts only the windows inside.
#include <array>
#include <cstdint>

#include "schedule/wall_time.h"

namespace corvane {

// How many of the `count` windows from `first` to `last` (both included) open inside the period
// (from, to] of the wall-time scale (WallTime::WallSeconds).
//
// The windows of one span all open at the same time of day, one a day on the checked weekdays
// of the schedule in force when they passed. When the checked weekdays of `dayChecked` (Monday
// first: the schedule now) give exactly `count` windows from `first` to `last` at that time of
// day, those are the span's windows. Otherwise (the weekdays were changed since, or the line does
// not fit any schedule) the windows are taken as evenly spread from `first` to `last`, which
// is exact for a span of one window a day.
std::int64_t SpanWindowsWithin(const WallTime& first, const WallTime& last, std::int64_t count,
                               double from, double to, const std::array<bool, 7>& dayChecked);

}  // namespace corvane
