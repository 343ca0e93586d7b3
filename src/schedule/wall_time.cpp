/*
 * Converts between calendar dates, day numbers and the single wall-seconds scale, and writes and
 * reads the fixed timestamp, date, time and duration texts. Every date that enters a WallTime,
 * from wall seconds or from parsed text, is checked by carrying it through the day-number
 * functions and back. Its weekday is then worked out from the day number. Time and duration texts
 * drop the fraction of a second through one shared truncation, which also turns negative or NaN
 * seconds into zero.
 */
#include "schedule/wall_time.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/day_number.h"
#include "schedule/window_length.h"

namespace corvane {

namespace {

constexpr const char* kWeekdayNames[7] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
constexpr const char* kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// 1 January 2000, day 1, was a Saturday.
int WeekdayOfDayNumber(double dayNumber) {
    // Shifts the count so that day 1 lands on index 5 (Saturday, with Monday at 0); the double
    // modulo keeps days before day 1 in range, so day 0 gives index 4, weekday 5, a Friday.
    const long long d = static_cast<long long>(dayNumber) - 1 + 5;
    return static_cast<int>(((d % 7) + 7) % 7) + 1;
}

long long WholeSeconds(double seconds) {
    if (!(seconds > 0.0)) return 0;  // also NaN
    // The cap keeps the cast to long long in range for huge inputs.
    return static_cast<long long>(std::floor(std::fmin(seconds, 1e15)));
}

// Exactly `width` decimal digits at text[pos].
std::optional<int> Digits(std::string_view text, std::size_t pos, std::size_t width) {
    if (pos + width > text.size()) return std::nullopt;
    int value = 0;
    for (std::size_t k = pos; k < pos + width; ++k) {
        if (text[k] < '0' || text[k] > '9') return std::nullopt;
        value = value * 10 + (text[k] - '0');
    }
    return value;
}

std::optional<WallTime> DateOf(int year, int month, int day) {
    if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
    // The round trip rejects a day that does not exist in its month: its day number reads back as
    // a different date.
    const double number = DayNumber(month, day, year);
    const std::optional<CalendarDate> date = DateOfDayNumber(number);
    if (!date || *date != CalendarDate{year, month, day}) return std::nullopt;  // 31 April etc.
    WallTime t;
    t.year = year;
    t.month = month;
    t.day = day;
    t.weekday = WeekdayOfDayNumber(number);
    return t;
}

}  // namespace

ClockReading WallTime::ToReading() const {
    ClockReading reading;
    reading.year = year;
    reading.month = month;
    reading.day = day;
    reading.weekday = weekday;
    reading.secondsOfDay = secondsOfDay;
    reading.timeText = TimeText(*this);
    return reading;
}

// The weekday is copied as the reading gives it, not recomputed, and the reading's time text is
// not used.
WallTime WallTime::FromReading(const ClockReading& reading) {
    WallTime t;
    t.year = reading.year;
    t.month = reading.month;
    t.day = reading.day;
    t.weekday = reading.weekday;
    t.secondsOfDay = reading.secondsOfDay;
    return t;
}

std::optional<WallTime> WallTime::FromWallSeconds(double wallSeconds) {
    if (!std::isfinite(wallSeconds)) return std::nullopt;
    const double dayNumber = std::floor(wallSeconds / kSecondsPerDay);
    const std::optional<CalendarDate> date = DateOfDayNumber(dayNumber);
    if (!date || corvane::DayNumber(date->month, date->day, date->year) != dayNumber) {
        return std::nullopt;  // before 1901: DateOfDayNumber clamps
    }
    WallTime t;
    t.year = date->year;
    t.month = date->month;
    t.day = date->day;
    t.weekday = WeekdayOfDayNumber(dayNumber);
    // Because the day number is floored, the seconds left lie in [0, 86400) even for negative
    // input; for example 181800 gives day 2 (2 January 2000) at 9000 seconds, 02:30:00.
    t.secondsOfDay = wallSeconds - dayNumber * kSecondsPerDay;
    return t;
}

double WallTime::DayNumber() const { return corvane::DayNumber(month, day, year); }

double WallTime::WallSeconds() const { return DayNumber() * kSecondsPerDay + secondsOfDay; }

bool SameDate(const WallTime& a, const WallTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

std::string DateText(const WallTime& t) {
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.year, t.month, t.day);
    return text;
}

std::string TimeText(const WallTime& t) {
    const long long whole = WholeSeconds(t.secondsOfDay);
    char text[40];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", whole / 3600, whole / 60 % 60,
                  whole % 60);
    return text;
}

std::string TimestampText(const WallTime& t) { return DateText(t) + " " + TimeText(t); }

std::string DisplayText(const WallTime& t) {
    // Falls back to the numeric timestamp when the weekday or month is out of range, so the name
    // tables are never indexed outside their seven and twelve entries.
    const bool named = t.weekday >= 1 && t.weekday <= 7 && t.month >= 1 && t.month <= 12;
    if (!named) return TimestampText(t);
    char text[40];
    // The day has no leading zero, giving "Tue 5 Dec 2026 " before the time.
    std::snprintf(text, sizeof text, "%s %d %s %04d ", kWeekdayNames[t.weekday - 1], t.day,
                  kMonthNames[t.month - 1], t.year);
    return text + TimeText(t);
}

std::string DurationText(double seconds) {
    const long long whole = WholeSeconds(seconds);
    // For 3602 seconds h = 1, m = 0, s = 2, so the hours form still writes the zero minutes: "1 h
    // 0 min 2 s".
    const long long h = whole / 3600, m = whole / 60 % 60, s = whole % 60;
    if (h > 0) {
        return std::to_string(h) + " h " + std::to_string(m) + " min " + std::to_string(s) + " s";
    }
    if (m > 0) return std::to_string(m) + " min " + std::to_string(s) + " s";
    return std::to_string(s) + " s";
}

std::optional<WallTime> ParseDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    const auto y = Digits(text, 0, 4), m = Digits(text, 5, 2), d = Digits(text, 8, 2);
    if (!y || !m || !d) return std::nullopt;
    // DateOf supplies the weekday and rejects impossible dates such as 2026-04-31; the time of day
    // stays 0.
    return DateOf(*y, *m, *d);
}

std::optional<double> ParseTimeOfDay(std::string_view text) {
    if (text.size() != 8 || text[2] != ':' || text[5] != ':') return std::nullopt;
    const auto h = Digits(text, 0, 2), m = Digits(text, 3, 2), s = Digits(text, 6, 2);
    if (!h || !m || !s || *h > 23 || *m > 59 || *s > 59) return std::nullopt;
    return 3600.0 * *h + 60.0 * *m + *s;
}

std::optional<WallTime> ParseTimestamp(std::string_view text) {
    if (text.size() != 19 || text[10] != ' ') return std::nullopt;
    std::optional<WallTime> t = ParseDate(text.substr(0, 10));
    const std::optional<double> second = ParseTimeOfDay(text.substr(11));
    if (!t || !second) return std::nullopt;
    t->secondsOfDay = *second;
    return t;
}

std::optional<double> ParseDuration(std::string_view text) {
    // Pairs "<number> <unit>", units from large to small, ending with seconds.
    static constexpr std::string_view kUnits[3] = {"h", "min", "s"};
    static constexpr double kScale[3] = {3600.0, 60.0, 1.0};
    double total = 0.0;
    std::size_t nextUnit = 0;
    std::size_t pos = 0;
    while (true) {
        std::size_t end = pos;
        while (end < text.size() && end - pos < 12 && text[end] >= '0' && text[end] <= '9') ++end;
        if (end == pos || end >= text.size() || text[end] != ' ') return std::nullopt;
        const double value = std::stod(std::string(text.substr(pos, end - pos)));
        const std::size_t unitEnd = std::min(text.find(' ', end + 1), text.size());
        const std::string_view unit = text.substr(end + 1, unitEnd - end - 1);
        // The unit is looked up only from the one after the previous unit, so units must come in
        // the order h, min, s, each at most once; one may be skipped, as in "1 h 2 s".
        std::size_t k = nextUnit;
        while (k < 3 && kUnits[k] != unit) ++k;
        if (k == 3) return std::nullopt;
        total += value * kScale[k];
        nextUnit = k + 1;
        // The text must end on the seconds unit: "14 min 2 s" adds 14 × 60, then 2, and ends with
        // k = 2, giving 842, while "14 min" is refused.
        if (unitEnd == text.size()) return k == 2 ? std::optional<double>(total) : std::nullopt;
        pos = unitEnd + 1;
    }
}

}  // namespace corvane
