#pragma once
// When the scheduler starts a run: inside the three seconds [S, S + 3) of the selected hour and
// minutes, on a checked weekday, once per window.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/clock_reading.h"

namespace corvane {

// The main window's scheduling controls as the tick sees them.
struct ScheduleControls {
    std::array<bool, 24> hourSelected{};  // hropt(0..23)
    std::string minutesText;              // text of minaft
    std::array<bool, 7> dayChecked{};     // dayopt(0) = Monday ... dayopt(6) = Sunday
};

// S = 3600 * hour + 60 * M, M the leading numeric part of the minutes text.
double ScheduledSecond(int hour, std::string_view minutesText);

// The rule: a tick starts a run when some selected hour's window [S, S + 3) holds the clock
// reading and the weekday's box is checked, and that window has not fired yet. The gate keeps
// what already fired, keyed by calendar date and S, so that the second and third ticks of one
// window (or a clock set back across it) start no further run.
class FireGate {
  public:
    // True when this tick must start a run; remembers the window as fired.
    bool ShouldFire(const ClockReading& now, const ScheduleControls& controls);
    // Tick timing: when a selected hour's window opens within `horizon` seconds of wall time
    // (today or just after midnight), the delay in seconds after which an extra tick lands just
    // inside it. A window cut short by midnight can be shorter than a tick period, and a late
    // periodic tick could step over it; this tick makes sure every window is seen.
    std::optional<double> AlignedTickDelay(const ClockReading& now,
                                           const ScheduleControls& controls, double horizon = 2.0);
    // Whether the window that opens at second S of the given date has had its run, and marking
    // it so (for a window run late, after the clock stepped over it), so that no window runs
    // twice. The memory holds the last eight windows.
    bool HasFired(int year, int month, int day, double second) const;
    void MarkFired(int year, int month, int day, double second);
    // (implementation-private memory follows)
  private:
    double Minutes(const std::string& minutesText);

    struct Key {
        int year = 0, month = 0, day = 0;
        double second = -1;
        friend bool operator==(const Key&, const Key&) = default;
    };
    std::array<Key, 8> fired_{};
    std::size_t next_ = 0;
    // The minutes text last read and its value, so that a tick reads the text only when it
    // changed.
    std::string minutesText_;
    double minutes_ = 0.0;
    bool minutesRead_ = false;
};

}  // namespace corvane
