// Wall-clock moments: the day-number scale, the log and window texts, durations, and reading
// those texts back.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/day_number.h"
#include "schedule/wall_time.h"
#include "support/wall_clock.h"

namespace corvane {
namespace {

using testkit::At;

// Builds each wall value as day number × 86400 plus the seconds of the day, and checks that
// FromWallSeconds splits it back into the same date, weekday and seconds and that WallSeconds
// reproduces the input exactly. The cases cover a leap day, month and year ends, and both edges of
// the accepted range.
TEST(WallTime, WallSecondsRoundTripAcrossMonthsYearsAndLeapDays) {
    struct Case {
        int y, m, d;
        double seconds;
        // The weekday the date must get, with Monday 1 and Saturday 6 in these cases; 0 marks a
        // date that FromWallSeconds must refuse.
        int weekday;
    };
    const Case cases[] = {
        {2000, 1, 1, 0.0, 6},      {2016, 2, 29, 9000.5, 1}, {2016, 3, 1, 86399.75, 2},
        {2026, 12, 15, 9000.0, 2}, {2026, 12, 31, 82800, 4}, {2027, 1, 1, 1.0, 5},
        {1901, 1, 1, 0.0, 2},      {2099, 12, 31, 3600, 4},  {2100, 1, 1, 0.0, 0},
        {1900, 12, 31, 3600.0, 0},
    };
    for (const Case& c : cases) {
        // 86399.75 seconds on 2016-03-01 is still below 86400, so the value must stay on that day
        // rather than roll into 2 March.
        const double wall = DayNumber(c.m, c.d, c.y) * 86400.0 + c.seconds;
        const std::optional<WallTime> t = WallTime::FromWallSeconds(wall);
        if (c.weekday == 0) {
            EXPECT_FALSE(t.has_value()) << c.y << "-" << c.m << "-" << c.d << " is out of range";
            continue;
        }
        ASSERT_TRUE(t.has_value()) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(t->year, c.y);
        EXPECT_EQ(t->month, c.m);
        EXPECT_EQ(t->day, c.d);
        EXPECT_EQ(t->weekday, c.weekday) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_DOUBLE_EQ(t->secondsOfDay, c.seconds);
        EXPECT_DOUBLE_EQ(t->WallSeconds(), wall);
    }
    // Neither NaN nor infinity may produce a date.
    EXPECT_FALSE(WallTime::FromWallSeconds(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(WallTime::FromWallSeconds(std::numeric_limits<double>::infinity()));
}

// Fractions of a second are cut, not rounded: 9000.99 shows as 02:30:00 and 86399.99 stays
// 23:59:59 instead of moving to the next day. Each timestamp must read back to the same text and
// to the weekday that At gave.
TEST(WallTime, TextsForTheLogAndTheWindow) {
    struct Case {
        WallTime t;
        const char* timestamp;
        const char* display;
    };
    const Case cases[] = {
        {At(2026, 12, 15, 0, 0, 9000.0), "2026-12-15 02:30:00", "Tue 15 Dec 2026 02:30:00"},
        {At(2026, 12, 15, 0, 0, 9000.99), "2026-12-15 02:30:00", "Tue 15 Dec 2026 02:30:00"},
        {At(2000, 1, 1, 0, 0, 86399.99), "2000-01-01 23:59:59", "Sat 1 Jan 2000 23:59:59"},
        {At(2027, 3, 7, 0, 0, 45296), "2027-03-07 12:34:56", "Sun 7 Mar 2027 12:34:56"},
        {At(2016, 2, 29, 0, 0, 0.0), "2016-02-29 00:00:00", "Mon 29 Feb 2016 00:00:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimestampText(c.t), c.timestamp);
        EXPECT_EQ(DisplayText(c.t), c.display);
        const std::optional<WallTime> back = ParseTimestamp(c.timestamp);
        ASSERT_TRUE(back.has_value()) << c.timestamp;
        EXPECT_EQ(TimestampText(*back), c.timestamp);
        EXPECT_EQ(back->weekday, c.t.weekday) << c.timestamp;
    }
    // 3723.4 s is 1 h (3600) + 2 min (120) + 3.4 s, shown without the fraction.
    EXPECT_EQ(TimeText(At(2026, 12, 15, 0, 0, 3723.4)), "01:02:03");
}

// The refused texts include impossible dates, hour 24, a minute or second of 60, a 'T' separator,
// an unpadded hour, trailing text, a doubled blank, years outside 1901..2099, empty text and a
// non-digit.
TEST(WallTime, ReadersRefuseWhatIsNotExactlyATimestamp) {
    const char* refused[] = {
        "2026-02-29 02:30:00",  // no 29 February in 2026
        "2026-04-31 02:30:00",
        "2026-13-01 02:30:00",
        "2026-00-10 02:30:00",
        "2026-12-15 24:00:00",
        "2026-12-15 02:60:00",
        "2026-12-15 02:30:60",
        "2026-12-15T02:30:00",
        "2026-12-15 2:30:00",
        "2026-12-15 02:30:00x",
        "2026-12-15  02:30:0",
        "1900-12-31 00:00:00",
        "2100-01-01 00:00:00",
        "",
        "2026-1a-15 02:30:00",
    };
    for (const char* text : refused) EXPECT_FALSE(ParseTimestamp(text).has_value()) << text;
    EXPECT_TRUE(ParseTimestamp("2024-02-29 23:59:59").has_value());
    // Time of day also needs a two-digit hour; 23:59:59 reads as 86399 seconds.
    EXPECT_FALSE(ParseTimeOfDay("2:30:00").has_value());
    EXPECT_EQ(ParseTimeOfDay("23:59:59"), 86399.0);
}

// Hours are not folded into days: 90061 = 25 × 3600 + 60 + 1 gives "25 h 1 min 1 s". Once a larger
// unit appears, every unit below it is written, even when it is 0.
TEST(DurationText, LargestUnitFirstAndEveryUnitBelowIt) {
    struct Case {
        double seconds;
        const char* text;
    };
    const Case cases[] = {
        {0, "0 s"},
        {2, "2 s"},
        {59.99, "59 s"},
        {60, "1 min 0 s"},
        {842, "14 min 2 s"},
        {3599, "59 min 59 s"},
        {3600, "1 h 0 min 0 s"},
        {3602, "1 h 0 min 2 s"},
        {3782, "1 h 3 min 2 s"},
        {90061, "25 h 1 min 1 s"},
        {-5, "0 s"},  // a clock set back during the run
        {std::numeric_limits<double>::quiet_NaN(), "0 s"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DurationText(c.seconds), c.text) << c.seconds;
        const std::optional<double> back = ParseDuration(c.text);
        ASSERT_TRUE(back.has_value()) << c.text;
        // DurationText drops the fraction and shows negatives and NaN as "0 s", so the value read
        // back is the floor, or 0.
        const double whole = std::isnan(c.seconds) || c.seconds < 0 ? 0 : std::floor(c.seconds);
        EXPECT_EQ(*back, whole) << c.text;
    }
    // Only what DurationText writes is accepted: units in order, single blanks, whole non-negative
    // numbers, and every lower unit present ("1 min" alone lacks its seconds).
    const char* refused[] = {"",      "2",    "s",       "2 s ",  "2 s 1 min",
                             "1 min", "-2 s", "1 min 2", "2 sec", "1 h 1 h 2 s",
                             "1.5 s", " 2 s", "2  s",    "2 s x"};
    for (const char* text : refused) EXPECT_FALSE(ParseDuration(text).has_value()) << text;
}

}  // namespace
}  // namespace corvane
