#pragma once
// Where the scheduled windows lie on the wall clock: the next one to come, and the ones a clock
// that jumped forward (the computer asleep, the clock set forward, summer time beginning, the
// program busy) stepped over without a tick inside them.
//
// A window is the three seconds [S, S + 3) of a checked weekday, S read from the selected hours
// and the minutes text as the fire rule reads them; a window whose S falls outside the day it
// belongs to (minutes below 0, or far past the hour, or not finite) never opens. Windows are
// given by their start: the date and S as seconds of the day.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/clock_reading.h"
#include "schedule/fire_rule.h"
#include "schedule/wall_time.h"
#include "schedule/window_length.h"

namespace corvane {

// The window to come after `now`: the earliest one, up to eight days ahead, that has not yet
// closed and (when a gate is given) has not had its run. So while `now` is inside a window
// still to fire, that window. Empty when no day is checked or no window ever opens.
std::optional<WallTime> NextScheduledWindow(const WallTime& now, const ScheduleControls& controls,
                                            const FireGate* gate = nullptr);

// "Next run: Tue 15 Dec 2026 02:30:00", "Next run: none (Scheduler OFF)", "Next run: none (no
// day checked)" or "Next run: none (the hour and minutes give no time of day)".
std::string NextRunText(const WallTime& now, const ScheduleControls& controls, bool schedulerOn,
                        const FireGate* gate = nullptr);

// The windows whose whole opening lies after `after` and no later than `upTo` (after < S and
// S + 3 <= upTo on the wall-time scale), leaving out those that opened 24 hours or more before
// `upTo`; oldest first. At start-up, with `after` one day back, these are the windows that may
// have passed while the program was not running.
std::vector<WallTime> WindowsBetween(const WallTime& after, const WallTime& upTo,
                                     const ScheduleControls& controls);

// A jump is a step forward of more than this between two consecutive clock readings; no
// shorter step can pass over a whole window between two ticks.
inline constexpr double kClockJumpSeconds = kWindowSeconds;

// The windows the step from the previous tick's reading to this tick's reading passed over:
// WindowsBetween(previous, current) when the clock moved forward by more than
// kClockJumpSeconds, without the windows the gate already ran; oldest first, so the last one is
// the one to catch up. A step backward, or a normal tick, gives none.
std::vector<WallTime> MissedWindows(const WallTime& previous, const WallTime& current,
                                    const ScheduleControls& controls,
                                    const FireGate* gate = nullptr);

// Every window the step from `previous` to `current` passed over, however far back (no 24-hour
// limit), without those the gate already ran: how many, the first and the last. Counted, not
// listed, so that a clock set years ahead costs no memory. A normal tick or a step back: none.
struct WindowSpan {
    std::int64_t count = 0;
    WallTime first;
    WallTime last;
};
WindowSpan PassedWindows(const WallTime& previous, const WallTime& current,
                         const ScheduleControls& controls, const FireGate* gate = nullptr);

// The window whose three seconds hold `now`, if any (at most one: windows of different hours
// lie an hour apart).
std::optional<WallTime> WindowHolding(const WallTime& now, const ScheduleControls& controls);

}  // namespace corvane
