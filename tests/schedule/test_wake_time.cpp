// When a sleeping computer is woken for the next scheduled window: a minute before it opens.
#include <gtest/gtest.h>

#include <string>

#include "schedule/missed_windows.h"
#include "schedule/wake_time.h"
#include "support/schedule.h"

namespace corvane {
namespace {

using testkit::Controls;

// The wake moment for the next window after `now`, as a log timestamp ("" for none).
std::string WakeFor(const char* now, const ScheduleControls& schedule) {
    const WallTime at = *ParseTimestamp(now);
    const std::optional<WallTime> window = NextScheduledWindow(at, schedule);
    if (!window) return "";
    const std::optional<WallTime> wake = WakeMoment(*window, at);
    return wake ? TimestampText(*wake) : "";
}

TEST(WakeMoment, AMinuteBeforeTheNextWindow) {
    const struct {
        const char* name;
        const char* now;
        ScheduleControls schedule;
        const char* wake;
    } cases[] = {
        {"later today", "2026-12-15 01:00:00", Controls(2, "30"), "2026-12-15 02:29:00"},
        {"tomorrow, today's window gone", "2026-12-15 03:00:00", Controls(2, "30"),
         "2026-12-16 02:29:00"},
        {"minutes with seconds", "2026-12-15 01:00:00", Controls(2, "30.5"), "2026-12-15 02:29:30"},
        {"on the hour: the minute before it", "2026-12-15 01:00:00", Controls(7, "0"),
         "2026-12-15 06:59:00"},
        // 15 Dec 2026 is a Tuesday; weekdays only skip the weekend.
        {"Friday's window done: Monday", "2026-12-18 03:00:00", Controls(2, "30", "xxxxx.."),
         "2026-12-21 02:29:00"},
        {"midnight: the evening before", "2026-12-15 12:00:00", Controls(0, "0.5"),
         "2026-12-15 23:59:30"},
        {"across the year", "2026-12-31 12:00:00", Controls(0, "0"), "2026-12-31 23:59:00"},
        {"across a month on weekdays", "2027-01-29 12:00:00", Controls(0, "0", "xxxxx.."),
         "2027-01-31 23:59:00"},
        // Less than a minute left: the computer is awake, there is nothing to wake.
        {"window in 30 seconds", "2026-12-15 02:29:30", Controls(2, "30"), ""},
        {"a minute exactly", "2026-12-15 02:29:00", Controls(2, "30"), ""},
        {"a minute and a second", "2026-12-15 02:28:59", Controls(2, "30"), "2026-12-15 02:29:00"},
        {"no day checked", "2026-12-15 01:00:00", Controls(2, "30", "......."), ""},
        {"minutes past the day", "2026-12-15 01:00:00", Controls(23, "75"), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(WakeFor(c.now, c.schedule), c.wake) << c.name;
}

}  // namespace
}  // namespace corvane
