// What start-up owes the windows of the last 24 hours: a window run (by the log or by the note
// of the last window) is owed nothing, a window neither run nor logged is logged as missed, the
// latest without its run is the one to catch up, and a window open at start-up is run.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/day_number.h"
#include "runlog/log_entries.h"
#include "schedule/start_up_windows.h"
#include "support/schedule.h"
#include "support/wall_clock.h"

namespace corvane {
namespace {

using testkit::At;
using testkit::Controls;

std::string Text(const std::optional<WallTime>& t) { return t ? TimestampText(*t) : "-"; }

const std::string kRanYesterday =
    "2026-12-14 02:30:00  scheduled run started: period 2026-10-12 to 2026-12-11 (60 days), "
    "prior years no, task 7\r\n";
const std::string kRanToday =
    "2026-12-15 02:30:01  scheduled run started: period 2026-10-13 to 2026-12-12 (60 days), "
    "prior years no, task 8\r\n";
const std::string kMissedToday =
    "2026-12-15 08:00:00  scheduled window 02:30:00 missed (the program was not running)\r\n";

TEST(WindowsAtStartUp, WhatEachWindowIsOwed) {
    struct Case {
        const char* name;
        WallTime now;
        ScheduleControls controls;
        std::string log;
        std::optional<WallTime> note;
        const char* unrecorded;  // the last unrecorded window, "-" for none
        std::size_t unrecordedCount;
        const char* latestWithoutRun;
        const char* open;
    };
    const Case cases[] = {
        {"today's window passed",
         At(15, 8, 0, 0),
         Controls(2, "30"),
         "",
         {},
         "2026-12-15 02:30:00",
         1,
         "2026-12-15 02:30:00",
         "-"},
        {"its run is in the log",
         At(15, 8, 0, 0),
         Controls(2, "30"),
         kRanToday,
         {},
         "-",
         0,
         "-",
         "-"},
        {"its run is only in the note", At(15, 8, 0, 0), Controls(2, "30"), "", At(15, 2, 30, 0),
         "-", 0, "-", "-"},
        {"already logged as missed",
         At(15, 8, 0, 0),
         Controls(2, "30"),
         kMissedToday,
         {},
         "-",
         0,
         "2026-12-15 02:30:00",
         "-"},
        {"the midnight window",
         At(15, 0, 10, 0),
         Controls(0, "0"),
         "",
         {},
         "2026-12-15 00:00:00",
         1,
         "2026-12-15 00:00:00",
         "-"},
        {"started in the window's last second",
         At(15, 2, 30, 2),
         Controls(2, "30"),
         "",
         {},
         "-",
         0,
         "-",
         "2026-12-15 02:30:00"},
        {"restarted in the window after its run", At(15, 2, 30, 2), Controls(2, "30"), "",
         At(15, 2, 30, 0), "-", 0, "-", "-"},
        {"restarted in the window, the run logged",
         At(15, 2, 30, 2),
         Controls(2, "30"),
         kRanToday,
         {},
         "-",
         0,
         "-",
         "-"},
        {"yesterday's window, a new installation",
         At(15, 1, 0, 0),
         Controls(23, "0"),
         "",
         {},
         "-",
         0,
         "-",
         "-"},
        {"yesterday's window, the program in use before it",
         At(15, 1, 0, 0),
         Controls(23, "0"),
         kRanYesterday,
         {},
         "2026-12-14 23:00:00",
         1,
         "2026-12-14 23:00:00",
         "-"},
        {"yesterday's window, noted as run", At(15, 1, 0, 0), Controls(23, "0"), kRanYesterday,
         At(14, 23, 0, 0), "-", 0, "-", "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StartUpWindows owed =
            WindowsAtStartUp(c.now, c.controls, WindowsInLog(c.log), c.note);
        EXPECT_EQ(owed.unrecorded.size(), c.unrecordedCount);
        EXPECT_EQ(Text(owed.unrecorded.empty() ? std::nullopt
                                               : std::optional<WallTime>(owed.unrecorded.back())),
                  c.unrecorded);
        EXPECT_EQ(Text(owed.latestWithoutRun), c.latestWithoutRun);
        EXPECT_EQ(Text(owed.open), c.open);
        // A window is either run, or owed, never both.
        for (const WallTime& ran : owed.ran) {
            EXPECT_NE(TimestampText(ran), Text(owed.latestWithoutRun));
            EXPECT_NE(TimestampText(ran), Text(owed.open));
        }
    }
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// A program closed for longer than a day: the windows before the last 24 hours that came after
// its last log line (or its note) are one span; those of the last 24 hours stay one by one.
TEST(WindowsAtStartUp, AClosureOfDaysIsOneSpanBeforeTheLastDay) {
    const ScheduleControls daily = Controls(2, "30");
    // Last seen on the 10th at 02:30 (its run line); started on the 15th at 08:00. The windows
    // of the 11th to the 14th are the span; the 15th's is unrecorded on its own.
    const std::string log =
        "2026-12-10 02:30:00  scheduled run started: period 2026-10-08 to 2026-12-06 (60 days), "
        "prior years no, task 3\r\n";
    const StartUpWindows owed =
        WindowsAtStartUp(At(15, 8, 0, 0), daily, WindowsInLog(log), std::nullopt);
    EXPECT_EQ(owed.earlier.count, 4);
    EXPECT_EQ(TimestampText(owed.earlier.first), "2026-12-11 02:30:00");
    EXPECT_EQ(TimestampText(owed.earlier.last), "2026-12-14 02:30:00");
    ASSERT_EQ(owed.unrecorded.size(), 1u);
    EXPECT_EQ(TimestampText(owed.unrecorded[0]), "2026-12-15 02:30:00");
    // The note counts as a sign of the program when the log is gone; a log ending with a torn
    // line is read from its last whole line.
    const StartUpWindows noted =
        WindowsAtStartUp(At(15, 8, 0, 0), daily, WindowsInLog(""), At(12, 2, 30, 0));
    EXPECT_EQ(noted.earlier.count, 2);
    const StartUpWindows torn = WindowsAtStartUp(
        At(15, 8, 0, 0), daily, WindowsInLog(log + "2026-12-12 02:3"), std::nullopt);
    EXPECT_EQ(torn.earlier.count, 4);
    // Seen within the last day, or never in use: no span.
    EXPECT_EQ(WindowsAtStartUp(At(15, 8, 0, 0), daily, WindowsInLog(kRanYesterday), std::nullopt)
                  .earlier.count,
              0);
    EXPECT_EQ(
        WindowsAtStartUp(At(15, 8, 0, 0), daily, WindowsInLog(""), std::nullopt).earlier.count, 0);
}

// One rule for a closure and for a jump while running: wherever `now` lands on the day of a
// window (before it, inside it, after it), every window after the last sign of the program is
// owed, as the span before the last 24 hours, the unrecorded windows of those 24 hours and the
// window open now; and a jump from that last sign to now passes over the same windows.
TEST(WindowsAtStartUp, OwesWhatAJumpFromTheLastSignOwes) {
    struct Case {
        const char* name;
        WallTime lastSign;  // the log's last line
        WallTime now;
        ScheduleControls controls;
        const char* passed;  // first to last (count) of the windows passed over
        const char* open;
    };
    const Case cases[] = {
        {"lands before the window", At(14, 1, 0, 0), At(17, 2, 29, 59), Controls(2, "30"),
         "2026-12-14 02:30:00 to 2026-12-16 02:30:00 (3)", "-"},
        {"lands inside the window", At(14, 1, 0, 0), At(17, 2, 30, 1), Controls(2, "30"),
         "2026-12-14 02:30:00 to 2026-12-16 02:30:00 (3)", "2026-12-17 02:30:00"},
        {"lands just after the window", At(14, 1, 0, 0), At(17, 2, 30, 3), Controls(2, "30"),
         "2026-12-14 02:30:00 to 2026-12-17 02:30:00 (4)", "-"},
        {"lands at the window's start", At(14, 1, 0, 0), At(17, 2, 30, 0), Controls(2, "30"),
         "2026-12-14 02:30:00 to 2026-12-16 02:30:00 (3)", "2026-12-17 02:30:00"},
        {"less than a day", At(16, 1, 0, 0), At(16, 2, 30, 1), Controls(2, "30"), "-",
         "2026-12-16 02:30:00"},
        {"minutes past the hour", At(14, 21, 0, 0), At(17, 20, 30, 2), Controls(20, "150"),
         "2026-12-14 22:30:00 to 2026-12-16 22:30:00 (3)", "-"},
    };
    const auto Span = [](const WindowSpan& span) {
        return span.count == 0 ? std::string("-")
                               : TimestampText(span.first) + " to " + TimestampText(span.last) +
                                     " (" + std::to_string(span.count) + ")";
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string log = TimestampText(c.lastSign) + "  scheduled window " +
                                TimestampText(c.lastSign) +
                                " missed (the program was not running)\r\n";
        const StartUpWindows owed =
            WindowsAtStartUp(c.now, c.controls, WindowsInLog(log), std::nullopt);
        // Start-up's answer as one span: the earlier span, then the unrecorded windows.
        WindowSpan all = owed.earlier;
        for (const WallTime& w : owed.unrecorded) {
            if (all.count == 0) all.first = w;
            all.last = w;
            ++all.count;
        }
        EXPECT_EQ(Span(all), c.passed);
        EXPECT_EQ(Text(owed.open), c.open);
        const OwedWindows jump = WindowsOwed(c.lastSign, c.now, c.controls);
        EXPECT_EQ(Span(jump.Passed()), c.passed);
        EXPECT_EQ(Text(jump.open), c.open);
    }
}

// A note or a log line stamped after now (the clock once set to 2099) silences nothing: the
// window open at start-up is run, those passed unrecorded are owed, a closure is one span, and
// the stamps set aside are named so that start-up can say so.
TEST(WindowsAtStartUp, StampsAfterNowAreSetAside) {
    const ScheduleControls daily = Controls(2, "30");
    const WallTime future = *WallTime::FromWallSeconds(DayNumber(1, 1, 2099) * 86400.0 + 9000.0);
    const std::string lastSeen =
        "2026-12-10 02:30:00  scheduled run started: period 2026-10-08 to 2026-12-06 (60 days), "
        "prior years no, task 3\r\n";
    const std::string futureLine =
        "2099-01-01 02:30:00  scheduled run started: period 2098-10-30 to 2098-12-28 (60 days), "
        "prior years no, task 9\r\n";

    const StartUpWindows open =
        WindowsAtStartUp(At(15, 2, 30, 1), daily, WindowsInLog(kRanYesterday), future);
    EXPECT_EQ(Text(open.open), "2026-12-15 02:30:00");
    EXPECT_EQ(Text(open.noteAfterNow), "2099-01-01 02:30:00");
    EXPECT_FALSE(open.logAfterNow);

    const StartUpWindows closed =
        WindowsAtStartUp(At(15, 8, 0, 0), daily, WindowsInLog(lastSeen + futureLine), future);
    EXPECT_EQ(closed.earlier.count, 4) << "the windows of the 11th to the 14th";
    ASSERT_EQ(closed.unrecorded.size(), 1u);
    EXPECT_EQ(TimestampText(closed.unrecorded[0]), "2026-12-15 02:30:00");
    EXPECT_EQ(Text(closed.latestWithoutRun), "2026-12-15 02:30:00");
    EXPECT_EQ(Text(closed.logAfterNow), "2099-01-01 02:30:00");

    // Stamps up to now are trusted as before.
    const StartUpWindows trusted =
        WindowsAtStartUp(At(15, 2, 30, 1), daily, WindowsInLog(kRanToday), At(15, 2, 30, 0));
    EXPECT_FALSE(trusted.open);
    EXPECT_FALSE(trusted.noteAfterNow);
    EXPECT_FALSE(trusted.logAfterNow);
}

}  // namespace
}  // namespace corvane
