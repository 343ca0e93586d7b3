#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "core/day_number.h"

namespace corvane {
namespace {

struct DayCase {
    double month, day, year;
    double expected;
};

TEST(DayNumber, CalendarTable) {
    const DayCase cases[] = {
        {1, 1, 2000, 1},
        {12, 31, 2000, 366},
        {1, 1, 2001, 367},
        {1, 1, 2013, 4750},
        {5, 17, 2013, 4886},
        {1, 1, 2016, 5845},
        {2, 20, 2016, 5895},
        {2, 29, 2016, 5904},
        {3, 1, 2016, 5905},
        {12, 31, 2099, 36525},
        {12, 31, 1999, 0},
        {1, 1, 1901, -36158},
        // No validation: 31 February is 3 March, months outside 1..12 compare as numbers.
        {2, 31, 2015, 5541},
        {3, 3, 2015, 5541},
        {13, 5, 2015, 5818},
        {0, 5, 2015, 5484},
        // Floor toward minus infinity for years before 2001.
        {3, 1, 1996, -1400},
        {3, 1, 1999, -305},
        {2, 29, 2000, 60},
        {3, 1, 2100, 36586},
    };
    for (const DayCase& c : cases) {
        EXPECT_EQ(DayNumber(c.month, c.day, c.year), c.expected)
            << c.month << "/" << c.day << "/" << c.year;
    }
}

TEST(DayNumber, LeapRuleHasNoCenturyException) {
    // 2100 counts as a leap year by the rule: 29 February exists and 1 March follows it.
    EXPECT_EQ(DayNumber(3, 1, 2100) - DayNumber(2, 28, 2100), 2);
    EXPECT_EQ(DayNumber(3, 1, 1900) - DayNumber(2, 28, 1900), 2);
    // Months and days with fractions are compared and added as numbers.
    EXPECT_EQ(DayNumber(2.5, 1, 2016), DayNumber(3, 1, 2016));  // 2.5 > 2 counts February
    EXPECT_EQ(DayNumber(1, 1.5, 2016), 5845.5);
}

TEST(DateOfDayNumber, Examples) {
    EXPECT_EQ(DateOfDayNumber(5895), (CalendarDate{2016, 2, 20}));
    EXPECT_EQ(DateOfDayNumber(5895.5), (CalendarDate{2016, 2, 21}));
    EXPECT_EQ(DateOfDayNumber(36525), (CalendarDate{2099, 12, 31}));
    EXPECT_EQ(DateOfDayNumber(4750), (CalendarDate{2013, 1, 1}));
    // Days before 2013 get their true date, not 1 January 2013.
    EXPECT_EQ(DateOfDayNumber(100), (CalendarDate{2000, 4, 9}));
    EXPECT_EQ(DateOfDayNumber(1), (CalendarDate{2000, 1, 1}));
    EXPECT_EQ(DateOfDayNumber(0), (CalendarDate{1999, 12, 31}));
    EXPECT_EQ(DateOfDayNumber(-36158), (CalendarDate{1901, 1, 1}));
    EXPECT_EQ(DateOfDayNumber(-1e9), (CalendarDate{1901, 1, 1}));
    EXPECT_EQ(DateOfDayNumber(36524.5), (CalendarDate{2099, 12, 31}));
    EXPECT_EQ(DateOfDayNumber(36525.5), std::nullopt);
    EXPECT_EQ(DateOfDayNumber(1e300), std::nullopt);
    EXPECT_EQ(DateOfDayNumber(std::nan("")), std::nullopt);
    EXPECT_EQ(DateOfDayNumber(INFINITY), std::nullopt);
    EXPECT_EQ(DateOfDayNumber(-INFINITY), (CalendarDate{1901, 1, 1}));
}

// The defining rule: the first date from 1 January 1901 on whose day number reaches the target.
// One forward walk over all dates checks every whole target, the halves and a quarter.
TEST(DateOfDayNumber, AgreesWithForwardScanOverWholeRange) {
    const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    double previous = -1e9;
    int checked = 0;
    for (int year = 1901; year <= 2099; ++year) {
        for (int month = 1; month <= 12; ++month) {
            const int length = (month == 2 && year % 4 == 0) ? 29 : lengths[month - 1];
            for (int day = 1; day <= length; ++day) {
                const double n = DayNumber(month, day, year);
                const CalendarDate date{year, month, day};
                ASSERT_EQ(DateOfDayNumber(n), date) << n;
                if (n - 1 > previous) {
                    ASSERT_EQ(DateOfDayNumber(n - 0.5), date) << n - 0.5;
                    ASSERT_EQ(DateOfDayNumber(n - 0.25), date) << n - 0.25;
                    ASSERT_EQ(DateOfDayNumber(n - 0.999), date) << n - 0.999;
                }
                previous = n;
                ++checked;
            }
        }
    }
    EXPECT_EQ(checked, 36525 + 36159);
}

}  // namespace
}  // namespace corvane
