#include "schedule/fire_rule.h"

#include <cstdint>
#include <vector>

#include "core/numbers.h"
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

// Calls visit(S) for the window start S of every selected hour until visit returns true;
// `minutes` gives M when first needed (only when some hour is selected).
template <typename Minutes, typename Visit>
void ForEachSelectedWindow(const ScheduleControls& controls, Minutes minutes, Visit visit) {
    bool read = false;
    double m = 0.0;
    for (int h = 0; h < 24; ++h) {
        if (!controls.hourSelected[static_cast<std::size_t>(h)]) continue;
        if (!read) {
            m = minutes();
            read = true;
        }
        if (visit(3600.0 * h + 60.0 * m)) return;
    }
}

bool Holds(double start, double clock) { return clock >= start && clock < start + kWindowSeconds; }

}  // namespace

double ScheduledSecond(int hour, std::string_view minutesText) {
    return 3600.0 * hour + 60.0 * LeadingNumber(minutesText);
}

bool FireGate::ShouldFire(const ClockReading& now, const ScheduleControls& controls) {
    if (!WeekdayChecked(now, controls)) return false;
    bool fire = false;
    const auto minutes = [&] { return Minutes(controls.minutesText); };
    ForEachSelectedWindow(controls, minutes, [&](double start) {
        if (!Holds(start, now.secondsOfDay)) return false;
        const Key key{now.year, now.month, now.day, start};
        for (const Key& done : fired_) {
            if (done == key) return false;  // this window already had its run
        }
        fired_[next_] = key;
        next_ = (next_ + 1) % fired_.size();
        fire = true;
        return true;
    });
    return fire;
}

std::optional<double> FireGate::AlignedTickDelay(const ClockReading& now,
                                                 const ScheduleControls& controls, double horizon) {
    std::optional<double> best;
    const auto minutes = [&] { return Minutes(controls.minutesText); };
    ForEachSelectedWindow(controls, minutes, [&](double start) {
        double ahead = start - now.secondsOfDay;
        if (ahead <= 0.0) ahead += kSecondsPerDay;  // tomorrow's opening of the same window
        // Minutes far outside the day (or not finite) open no window at all.
        if (ahead > 0.0 && ahead <= horizon && (!best || ahead + kAlignMargin < *best)) {
            best = ahead + kAlignMargin;
        }
        return false;
    });
    return best;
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

double FireGate::Minutes(const std::string& minutesText) {
    if (!minutesRead_ || minutesText != minutesText_) {
        minutesText_ = minutesText;
        minutes_ = LeadingNumber(minutesText);
        minutesRead_ = true;
    }
    return minutes_;
}

}  // namespace corvane
