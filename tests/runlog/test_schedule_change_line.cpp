// The run log's schedule changed line: written from the schedule the controls give, read back by
// the log's one reader, and judged by start-up with the schedule in force at each window.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/day_number.h"
#include "runlog/log_entries.h"
#include "runlog/log_entry.h"
#include "runlog/schedule_change_line.h"
#include "schedule/start_up_windows.h"
#include "support/schedule.h"

namespace corvane {
namespace {

WallTime At(int d, int h, int min, double s) {
    return *WallTime::FromWallSeconds(DayNumber(12, d, 2026) * 86400.0 + 3600.0 * h + 60.0 * min +
                                      s);
}

ScheduleControls Controls(int hour, const char* minutes, const char* days = "xxxxxxx") {
    return testkit::Controls(hour, minutes, days);
}

TEST(ScheduleChangeLine, WrittenAndReadBack) {
    struct Case {
        ScheduleControls now, was;
        const char* text;
    };
    const Case cases[] = {
        {Controls(2, "30"), Controls(3, "0"),
         "schedule changed: 02:30:00, every day (was 03:00:00, every day)"},
        {Controls(20, "30", "xxxxx.."), Controls(2, "30"),
         "schedule changed: 20:30:00, Mon Tue Wed Thu Fri (was 02:30:00, every day)"},
        {Controls(23, "75"), Controls(2, "30.5", "......x"),
         "schedule changed: no time of day, every day (was 02:30:30, Sun)"},
        {Controls(20, "150", "......."), Controls(0, "abc", "x.x.x.x"),
         "schedule changed: 22:30:00, no day (was 00:00:00, Mon Wed Fri Sun)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ScheduleChange change{DailyOf(c.now), DailyOf(c.was)};
        const std::string line = ScheduleChangeLine(change, At(15, 10, 0, 0));
        EXPECT_EQ(line, std::string("2026-12-15 10:00:00  ") + c.text);
        const std::optional<LogEntry> read = ParseLogLine(line);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->type, LogEntry::Type::ScheduleChanged);
        EXPECT_EQ(read->schedule, change);
        // The controls made from what the log tells open the same windows.
        EXPECT_EQ(DailyOf(ControlsOf(read->schedule.schedule)), change.schedule);
        EXPECT_EQ(DailyOf(ControlsOf(read->schedule.was)), change.was);
    }
    for (const char* damaged : {
             "2026-12-15 10:00:00  schedule changed: 02:30:00, every day",
             "2026-12-15 10:00:00  schedule changed: 02:30:00, Mon Mon (was 03:00:00, every day)",
             "2026-12-15 10:00:00  schedule changed: 02:30, every day (was 03:00:00, every day)",
             "2026-12-15 10:00:00  schedule changed: 02:30:00, Fri Mon (was 03:00:00, every day)",
             "2026-12-15 10:00:00  schedule changed: 02:30:00 and 01:00:00, every day (was "
             "03:00:00, every day)",
             "2026-12-15 10:00:00  schedule changed: 2:30:00, every day (was 03:00:00, every day)",
             "2026-12-15 10:00:00  schedule changed: 02:30:00, every day (was 03:00:00, Mon Tue "
             "Wed Thu Fri Sat Sun)",
         }) {
        EXPECT_FALSE(ParseLogLine(damaged).has_value()) << damaged;
    }
}

// The hour changed from 03:00 to 02:30 at 10:00 (the 03:00 window had its run), and the
// program started again at 11:00: 02:30 of that day never was a window, so nothing is owed;
// windows before the first change line are judged by the schedule it replaced.
TEST(ScheduleChangeLine, StartUpOwesOnlyWindowsOfTheScheduleThenInForce) {
    const ScheduleChange change{DailyOf(Controls(2, "30")), DailyOf(Controls(3, "0"))};
    const std::string ran03 =
        "2026-12-15 03:00:00  scheduled run started: period 2026-10-13 to 2026-12-12 (60 days), "
        "prior years no, task 8\r\n";
    const std::string log = ran03 + ScheduleChangeLine(change, At(15, 10, 0, 0)) + "\r\n";
    const StartUpWindows owed =
        WindowsAtStartUp(At(15, 11, 0, 0), Controls(2, "30"), WindowsInLog(log), std::nullopt);
    EXPECT_TRUE(owed.unrecorded.empty());
    EXPECT_FALSE(owed.latestWithoutRun.has_value());
    // Without the line, the window of the schedule now would be taken as missed.
    const StartUpWindows judgedByNow =
        WindowsAtStartUp(At(15, 11, 0, 0), Controls(2, "30"), WindowsInLog(ran03), std::nullopt);
    ASSERT_EQ(judgedByNow.unrecorded.size(), 1u);
    // The next day, 02:30 is owed: the change holds from 10:00 on.
    const StartUpWindows nextDay =
        WindowsAtStartUp(At(16, 8, 0, 0), Controls(2, "30"), WindowsInLog(log), std::nullopt);
    ASSERT_EQ(nextDay.unrecorded.size(), 1u);
    EXPECT_EQ(TimestampText(nextDay.unrecorded[0]), "2026-12-16 02:30:00");
    // Closed for days after the change: the span counts the windows of both schedules.
    const std::string longAgo =
        "2026-12-10 03:00:00  scheduled run started: period 2026-10-08 to 2026-12-06 (60 days), "
        "prior years no, task 3\r\n" +
        ScheduleChangeLine(change, At(10, 10, 0, 0)) + "\r\n";
    const StartUpWindows closed =
        WindowsAtStartUp(At(15, 8, 0, 0), Controls(2, "30"), WindowsInLog(longAgo), std::nullopt);
    EXPECT_EQ(closed.earlier.count, 4);
    EXPECT_EQ(TimestampText(closed.earlier.first), "2026-12-11 02:30:00");
}

}  // namespace
}  // namespace corvane
