#include "schedule/missed_span.h"

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

constexpr double kSecondsPerDay = 86400.0;

bool Inside(double at, double from, double to) { return at > from && at <= to; }

// Weekday index (0 = Monday) of a day number: 1 January 2000, day 1, was a Saturday.
int WeekdayIndex(std::int64_t dayNumber) {
    return static_cast<int>((((dayNumber + 4) % 7) + 7) % 7);
}

// The checked days among the day numbers lo..hi (none when lo > hi), without walking each day.
std::int64_t CheckedDays(std::int64_t lo, std::int64_t hi, const std::array<bool, 7>& checked) {
    if (lo > hi) return 0;
    const std::int64_t perWeek = std::count(checked.begin(), checked.end(), true);
    const std::int64_t days = hi - lo + 1;
    std::int64_t n = days / 7 * perWeek;
    for (std::int64_t d = lo + days / 7 * 7; d <= hi; ++d) {
        if (checked[static_cast<std::size_t>(WeekdayIndex(d))]) ++n;
    }
    return n;
}

}  // namespace

std::int64_t SpanWindowsWithin(const WallTime& first, const WallTime& last, std::int64_t count,
                               double from, double to, const std::array<bool, 7>& dayChecked) {
    if (count <= 0) return 0;
    const double f = first.WallSeconds();
    const double l = last.WallSeconds();
    // One window, or a line whose first window does not come before its last: all of them
    // stand at the last window.
    if (count == 1 || !(f < l)) return Inside(l, from, to) ? count : 0;
    if (Inside(f, from, to) && Inside(l, from, to)) return count;
    if (l <= from || f > to) return 0;

    // The schedule's checked weekdays, when they account for the line exactly.
    const auto firstDay = static_cast<std::int64_t>(first.DayNumber());
    const auto lastDay = static_cast<std::int64_t>(last.DayNumber());
    const double second = first.secondsOfDay;
    if (second == last.secondsOfDay &&
        dayChecked[static_cast<std::size_t>(WeekdayIndex(firstDay))] &&
        dayChecked[static_cast<std::size_t>(WeekdayIndex(lastDay))] &&
        CheckedDays(firstDay, lastDay, dayChecked) == count) {
        // The days whose window opens inside (from, to].
        const std::int64_t lo = std::max(
            firstDay, static_cast<std::int64_t>(std::floor((from - second) / kSecondsPerDay)) + 1);
        const std::int64_t hi = std::min(
            lastDay, static_cast<std::int64_t>(std::floor((to - second) / kSecondsPerDay)));
        return CheckedDays(lo, hi, dayChecked);
    }

    // Evenly spread: window i opens at f + i * step.
    const double step = (l - f) / static_cast<double>(count - 1);
    const double lo = std::max(0.0, std::floor((from - f) / step) + 1);
    const double hi = std::min(static_cast<double>(count - 1), std::floor((to - f) / step));
    return hi >= lo ? static_cast<std::int64_t>(hi - lo) + 1 : 0;
}

}  // namespace corvane
