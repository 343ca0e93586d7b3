#pragma once
// When the scheduler starts a run: inside the three seconds [S, S + 3) of the selected hour and
// minutes, on a checked weekday, once per window.
#include <array>
#include <optional>

#include "core/clock_reading.h"

namespace corvane {

// The schedule as the user sets it in the main window: the hour, the minutes after it and the
// checked weekdays.
struct ScheduleControls {
    int hour = 0;                      // hropt: 0 to 23
    double minutes = 0.0;              // minaft: the leading numeric part of its text
    std::array<bool, 7> dayChecked{};  // dayopt(0) = Monday ... dayopt(6) = Sunday

    // S = 3600 * hour + 60 * minutes: the second of the day the window opens. A window opens
    // only when S lies within the day (0 <= S < 86400); any other S, or one that is not finite,
    // opens none.
    double Second() const { return 3600.0 * hour + 60.0 * minutes; }
};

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
    struct Key {
        int year = 0, month = 0, day = 0;
        double second = -1;
        friend bool operator==(const Key&, const Key&) = default;
    };
    std::array<Key, 8> fired_{};
    std::size_t next_ = 0;
};

}  // namespace corvane
