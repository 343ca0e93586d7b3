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
#include "schedule/daily_schedule.h"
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

// A jump is a step forward of more than this between two consecutive clock readings; no
// shorter step can pass over a whole window between two ticks.
inline constexpr double kClockJumpSeconds = kWindowSeconds;

// Every window of a stretch of windows, counted, not listed, so that a clock set years ahead
// costs no memory: how many, the first and the last.
struct WindowSpan {
    std::int64_t count = 0;
    WallTime first;
    WallTime last;
};

// What the stretch from `after` (the last tick, or at start-up the last sign of the program) to
// `now` owes the windows, by one rule for a clock that jumped while the program ran and for a
// program that was not running: every window that opened after `after` and closed by `now` was
// passed over, however far back; those that opened within the 24 hours before `now` are listed
// one by one (the latest is the one a catch-up run may make up for), the older ones counted. A
// window still open at `now` is no window passed over, wherever in it `now` lands. Windows the
// gate already ran are left out. A step forward of at most kClockJumpSeconds passes over none.
struct OwedWindows {
    WindowSpan earlier;            // opened 24 hours or more before now
    std::vector<WallTime> recent;  // opened within the 24 hours before now; oldest first
    std::optional<WallTime> open;  // the window holding now, if it opened after `after`

    // Every window passed over, earlier and recent together.
    WindowSpan Passed() const;
};
OwedWindows WindowsOwed(const WallTime& after, const WallTime& now,
                        const ScheduleControls& controls, const FireGate* gate = nullptr);
// The same, each window by the schedule in force when it would have opened.
OwedWindows WindowsOwed(const WallTime& after, const WallTime& now, const ScheduleHistory& history,
                        const FireGate* gate = nullptr);

// The recent windows of WindowsOwed(previous, current): those a catch-up run may make up for.
std::vector<WallTime> MissedWindows(const WallTime& previous, const WallTime& current,
                                    const ScheduleControls& controls,
                                    const FireGate* gate = nullptr);

// Every window WindowsOwed(previous, current) passed over.
WindowSpan PassedWindows(const WallTime& previous, const WallTime& current,
                         const ScheduleControls& controls, const FireGate* gate = nullptr);

// The window whose three seconds hold `now`, if any (at most one: windows of different hours
// lie an hour apart).
std::optional<WallTime> WindowHolding(const WallTime& now, const ScheduleControls& controls);

}  // namespace corvane
