#pragma once
// Calendar day numbers: 1 January 2000 is day 1, every year divisible by 4 is a leap year.
#include <optional>

namespace corvane {

struct CalendarDate {
    int year = 0;
    int month = 0;  // 1..12
    int day = 0;    // 1..31
    friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

// Day number of a month, day and year. Validates nothing: a month above 12 counts all
// eleven month lengths, a month below 2 none; the day is added as it stands.
double DayNumber(double month, double day, double year);

// First date from 1 January 1901 on whose day number is at least `target` (so a target with a
// fraction gives the following day, and anything at or before 1 January 1901 gives that day).
// Empty for a target after 31 December 2099.
std::optional<CalendarDate> DateOfDayNumber(double target);

}  // namespace corvane
