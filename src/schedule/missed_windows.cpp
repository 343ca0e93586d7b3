/*
 * Places the schedule's windows on the wall clock by visiting each day's one window, if any,
 * through ForEachWindowOfDay. NextScheduledWindow scans forward for the first window not yet
 * closed or run. WindowsOwed walks every day between two readings once per schedule spell and
 * sorts each window into older ones that are counted, recent ones that are listed, and the one
 * still open. The other functions wrap WindowsOwed for a single schedule, and an optional FireGate
 * drops windows that already ran.
 */
#include "schedule/missed_windows.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "schedule/window_length.h"

namespace corvane {

namespace {

// Today plus eight days reaches each checked weekday at least once after today's window has passed
// or run.
constexpr int kDaysAhead = 8;

// Calls visit(start, openEnd) for the window of the day `dayNumber`, if its weekday is checked
// and it opens within the day: start is the window's date with S as its seconds, openEnd the
// wall seconds at which it closes (at midnight for a window that would reach past it).
template <typename Visit>
void ForEachWindowOfDay(double dayNumber, const ScheduleControls& controls, Visit visit) {
    // Midnight of the day; a day FromWallSeconds gives no date for has no window.
    const std::optional<WallTime> day = WallTime::FromWallSeconds(dayNumber * kSecondsPerDay);
    if (!day || !controls.dayChecked[static_cast<std::size_t>(day->weekday - 1)]) return;
    const double second = controls.Second();
    if (!(second >= 0.0 && second < kSecondsPerDay)) return;  // also NaN
    WallTime start = *day;
    start.secondsOfDay = second;
    // The end is clipped at midnight: with S = 86399 the window closes at the next day's midnight,
    // one second after it opens.
    visit(start, dayNumber * kSecondsPerDay + std::min(second + kWindowSeconds, kSecondsPerDay));
}

bool AnyDayChecked(const ScheduleControls& controls) {
    return std::any_of(controls.dayChecked.begin(), controls.dayChecked.end(),
                       [](bool checked) { return checked; });
}

bool Fired(const FireGate* gate, const WallTime& window) {
    return gate && gate->HasFired(window.year, window.month, window.day, window.secondsOfDay);
}

}  // namespace

std::optional<WallTime> NextScheduledWindow(const WallTime& now, const ScheduleControls& controls,
                                            const FireGate* gate) {
    const double nowWall = now.WallSeconds();
    std::optional<WallTime> best;
    // Stops after the first day that yields a window, since any later day's window opens later.
    for (int k = 0; k <= kDaysAhead && !best; ++k) {
        ForEachWindowOfDay(now.DayNumber() + k, controls,
                           [&](const WallTime& start, double openEnd) {
                               if (openEnd <= nowWall || Fired(gate, start)) return;
                               if (!best || start.secondsOfDay < best->secondsOfDay) best = start;
                           });
    }
    return best;
}

std::string NextRunText(const WallTime& now, const ScheduleControls& controls, bool schedulerOn,
                        const FireGate* gate) {
    if (!schedulerOn) return "Next run: none (Scheduler OFF)";
    if (!AnyDayChecked(controls)) return "Next run: none (no day checked)";
    const std::optional<WallTime> next = NextScheduledWindow(now, controls, gate);
    if (!next) return "Next run: none (the hour and minutes give no time of day)";
    return "Next run: " + DisplayText(*next);
}

WindowSpan OwedWindows::Passed() const {
    WindowSpan all = earlier;
    if (recent.empty()) return all;
    // Earlier windows all precede recent ones, so a nonempty earlier keeps its first, and recent,
    // oldest first, supplies the last.
    if (all.count == 0) all.first = recent.front();
    all.last = recent.back();
    all.count += static_cast<std::int64_t>(recent.size());
    return all;
}

namespace {

// WindowsOwed for the windows of `controls` that open in [since, until).
void CollectOwed(double from, double upTo, const ScheduleControls& controls, const FireGate* gate,
                 double since, double until, OwedWindows& owed) {
    // The one boundary between the windows counted and those listed: a window that opened
    // exactly 24 hours before now is counted.
    const double dayBack = upTo - kSecondsPerDay;
    const double first = std::max(from, since);
    // Nothing to visit when the spell ends before the stretch begins or the stretch is empty.
    if (!(first < upTo) || !(first < until)) return;
    for (double day = std::floor(first / kSecondsPerDay); day <= std::floor(upTo / kSecondsPerDay);
         ++day) {
        ForEachWindowOfDay(day, controls, [&](const WallTime& start, double openEnd) {
            const double startWall = start.WallSeconds();
            // From is exclusive and since inclusive, so a window opening exactly at the earlier
            // reading is not owed, and each window belongs to one spell only.
            if (!(startWall > from) || startWall < since || startWall >= until ||
                Fired(gate, start)) {
                return;
            }
            // Not yet closed at upTo: it is the open window if it has begun, else a future window
            // that is skipped.
            if (openEnd > upTo) {
                if (startWall <= upTo) owed.open = start;
                return;
            }
            // With now at day 5 10:00, a window at day 4 10:00 equals dayBack and is counted, not
            // listed.
            if (startWall > dayBack) {
                owed.recent.push_back(start);
                return;
            }
            WindowSpan& span = owed.earlier;
            // Tracks the earliest and latest start by comparison, whatever order the spells and
            // days arrive in.
            if (span.count == 0 || startWall < span.first.WallSeconds()) span.first = start;
            if (span.count == 0 || startWall > span.last.WallSeconds()) span.last = start;
            ++span.count;
        });
    }
}

}  // namespace

OwedWindows WindowsOwed(const WallTime& after, const WallTime& now, const ScheduleHistory& history,
                        const FireGate* gate) {
    OwedWindows owed;
    const double from = after.WallSeconds();
    const double upTo = now.WallSeconds();
    // Steps of at most kClockJumpSeconds, backward steps and NaN readings owe nothing.
    if (!(upTo - from > kClockJumpSeconds)) return owed;
    for (std::size_t k = 0; k < history.size(); ++k) {
        // Each spell lasts until the next spell begins; the last one lasts forever.
        const double until =
            k + 1 < history.size() ? history[k + 1].since : std::numeric_limits<double>::infinity();
        CollectOwed(from, upTo, history[k].controls, gate, history[k].since, until, owed);
    }
    // Recent windows gathered spell by spell are sorted so they come oldest first.
    std::sort(owed.recent.begin(), owed.recent.end(), [](const WallTime& a, const WallTime& b) {
        return a.WallSeconds() < b.WallSeconds();
    });
    return owed;
}

OwedWindows WindowsOwed(const WallTime& after, const WallTime& now,
                        const ScheduleControls& controls, const FireGate* gate) {
    return WindowsOwed(after, now, ScheduleHistory{ScheduleSpell{.controls = controls}}, gate);
}

std::vector<WallTime> MissedWindows(const WallTime& previous, const WallTime& current,
                                    const ScheduleControls& controls, const FireGate* gate) {
    return WindowsOwed(previous, current, controls, gate).recent;
}

WindowSpan PassedWindows(const WallTime& previous, const WallTime& current,
                         const ScheduleControls& controls, const FireGate* gate) {
    return WindowsOwed(previous, current, controls, gate).Passed();
}

std::optional<WallTime> WindowHolding(const WallTime& now, const ScheduleControls& controls) {
    std::optional<WallTime> holding;
    const double nowWall = now.WallSeconds();
    ForEachWindowOfDay(now.DayNumber(), controls, [&](const WallTime& start, double openEnd) {
        // Half-open: a now equal to openEnd is already past the window.
        if (start.WallSeconds() <= nowWall && nowWall < openEnd) holding = start;
    });
    return holding;
}

}  // namespace corvane
