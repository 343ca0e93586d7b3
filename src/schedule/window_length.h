#pragma once
// The two lengths the schedule and the run log measure with.

namespace corvane {

// The seconds of a day on the wall-time scale: a day on which the clock was set forward or back
// counts them too.
inline constexpr double kSecondsPerDay = 86400.0;

// A scheduled window: the three seconds [S, S + 3) from its start S.
inline constexpr double kWindowSeconds = 3.0;

}  // namespace corvane
