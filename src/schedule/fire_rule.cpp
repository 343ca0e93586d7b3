#include "schedule/fire_rule.h"

#include "schedule/window_length.h"

namespace corvane {

namespace {

// An aligned tick aims this far past the window's start, so that a timer that fires a little
// early still lands inside.
constexpr double kAlignMargin = 0.02;

bool WeekdayChecked(const ClockReading& now, const ScheduleControls& controls) {
    if (now.weekday < 1 || now.weekday > 7) return false;
    return controls.dayChecked[static_cast<std::size_t>(now.weekday - 1)];
}

bool Holds(double start, double clock) { return clock >= start && clock < start + kWindowSeconds; }

}  // namespace

bool FireGate::ShouldFire(const ClockReading& now, const ScheduleControls& controls) {
    if (!WeekdayChecked(now, controls)) return false;
    const double start = controls.Second();
    if (!Holds(start, now.secondsOfDay)) return false;
    if (HasFired(now.year, now.month, now.day, start)) return false;  // it had its run
    MarkFired(now.year, now.month, now.day, start);
    return true;
}

std::optional<double> FireGate::AlignedTickDelay(const ClockReading& now,
                                                 const ScheduleControls& controls, double horizon) {
    double ahead = controls.Second() - now.secondsOfDay;
    if (ahead <= 0.0) ahead += kSecondsPerDay;  // tomorrow's opening of the same window
    // Minutes far outside the day (or not finite) open no window at all.
    if (ahead > 0.0 && ahead <= horizon) return ahead + kAlignMargin;
    return std::nullopt;
}

bool FireGate::HasFired(int year, int month, int day, double second) const {
    const Key key{year, month, day, second};
    for (const Key& done : fired_) {
        if (done == key) return true;
    }
    return false;
}

void FireGate::MarkFired(int year, int month, int day, double second) {
    if (HasFired(year, month, day, second)) return;
    fired_[next_] = Key{year, month, day, second};
    next_ = (next_ + 1) % fired_.size();
}

}  // namespace corvane
