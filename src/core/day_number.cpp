#include "core/day_number.h"

#include <cmath>

namespace corvane {

namespace {

constexpr int kMonthLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool IsLeapYear(double year) { return std::fmod(year, 4.0) == 0.0; }

int MonthLength(int year, int month) {
    if (month == 2 && year % 4 == 0) return 29;
    return kMonthLength[month - 1];
}

constexpr int kFirstYear = 1901;
constexpr int kLastYear = 2099;

}  // namespace

double DayNumber(double month, double day, double year) {
    double result = 1.0 + 365.0 * (year - 2000.0) + std::floor((year - 2001.0) / 4.0);
    for (int k = 1; k <= 11; ++k) {
        if (month > k) {
            result += kMonthLength[k - 1];
            if (k == 2 && IsLeapYear(year)) result += 1.0;
        }
    }
    return result + day;
}

std::optional<CalendarDate> DateOfDayNumber(double target) {
    // Day numbers of consecutive dates are consecutive whole numbers, so the first date whose
    // day number reaches the target is the date of ceil(target), clamped to the first date.
    const double first = DayNumber(1, 1, kFirstYear);
    const double last = DayNumber(12, 31, kLastYear);
    if (std::isnan(target) || target > last) return std::nullopt;
    if (target <= first) return CalendarDate{kFirstYear, 1, 1};
    const int wanted = static_cast<int>(std::ceil(target));

    // Every four years from 1901 hold 1461 days; the fourth of them is the leap year.
    const int offset = wanted - static_cast<int>(first);
    int year = kFirstYear + 4 * (offset / 1461);
    int dayOfCycle = offset % 1461;
    for (int i = 0; i < 3; ++i) {
        const int yearLength = (year % 4 == 0) ? 366 : 365;
        if (dayOfCycle < yearLength) break;
        dayOfCycle -= yearLength;
        ++year;
    }
    int month = 1;
    while (dayOfCycle >= MonthLength(year, month)) {
        dayOfCycle -= MonthLength(year, month);
        ++month;
    }
    return CalendarDate{year, month, dayOfCycle + 1};
}

}  // namespace corvane
