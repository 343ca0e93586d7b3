/*
 * Writes and reads the run log line for a schedule change: timestamp, two blanks, "schedule
 * changed: ", the new schedule, then " (was ", the old schedule and ")". A schedule is written as
 * a time of day (or "no time of day"), ", ", then the checked days Monday first, or "every day" or
 * "no day". ParseDaily accepts only that form. It rejects days out of order, repeated days,
 * unknown names, and all seven listed by name.
 */
#include "runlog/schedule_change_line.h"

#include <algorithm>

namespace corvane {

namespace {

constexpr std::string_view kPrefix = "schedule changed: ";
constexpr const char* kDayNames[7] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
constexpr std::string_view kNoTime = "no time of day";
constexpr std::string_view kEveryDay = "every day";
constexpr std::string_view kNoDay = "no day";

bool Take(std::string_view& rest, std::string_view expected) {
    if (rest.substr(0, expected.size()) != expected) return false;
    rest.remove_prefix(expected.size());
    return true;
}

std::optional<DailySchedule> ParseDaily(std::string_view text) {
    DailySchedule schedule;
    const std::size_t comma = text.find(", ");
    if (comma == std::string_view::npos) return std::nullopt;
    const std::string_view time = text.substr(0, comma);
    std::string_view days = text.substr(comma + 2);
    if (time != kNoTime) {
        // The time must be exactly 8 characters and accepted by ParseTimeOfDay; the assignment
        // inside the condition stores it.
        if (time.size() != 8 || !(schedule.second = ParseTimeOfDay(time))) return std::nullopt;
    }
    if (days == kEveryDay) {
        schedule.days.fill(true);
    } else if (days != kNoDay) {
        std::size_t next = 0;  // days come Monday first
        // Each name is searched for from `next` onward, so "Tue Mon" fails: after Tue the search
        // starts at Wed and never finds Mon.
        while (!days.empty()) {
            std::size_t d = next;
            while (d < 7 && days.substr(0, 3) != kDayNames[d]) ++d;
            if (d == 7) return std::nullopt;
            schedule.days[d] = true;
            next = d + 1;
            days.remove_prefix(3);
            if (!days.empty() && !Take(days, " ")) return std::nullopt;
        }
        if (std::all_of(schedule.days.begin(), schedule.days.end(), [](bool b) { return b; })) {
            // All seven days are rejected here because DailyScheduleText writes that case as
            // "every day", never as a list of names.
            return std::nullopt;  // written as "every day"
        }
    }
    return schedule;
}

}  // namespace

std::string DailyScheduleText(const DailySchedule& schedule) {
    std::string text(kNoTime);
    if (schedule.second) {
        WallTime t;
        t.secondsOfDay = *schedule.second;
        text = TimeText(t);
    }
    text += ", ";
    const auto checked = std::count(schedule.days.begin(), schedule.days.end(), true);
    // Seven checked days give "every day" and none give "no day", matching the cases ParseDaily
    // accepts.
    if (checked == 7) return text + std::string(kEveryDay);
    if (checked == 0) return text + std::string(kNoDay);
    std::string days;
    for (std::size_t d = 0; d < 7; ++d) {
        if (schedule.days[d]) days += (days.empty() ? "" : " ") + std::string(kDayNames[d]);
    }
    return text + days;
}

std::string ScheduleChangeLine(const ScheduleChange& change, const WallTime& at) {
    return TimestampText(at) + "  " + std::string(kPrefix) + DailyScheduleText(change.schedule) +
           " (was " + DailyScheduleText(change.was) + ")";
}

std::optional<ScheduleChange> ParseScheduleChange(std::string_view body) {
    // The body must start with the prefix and end with ")"; that final ")" is removed before the
    // split.
    if (!Take(body, kPrefix) || body.empty() || body.back() != ')') return std::nullopt;
    body.remove_suffix(1);
    // The split is at the first " (was ". DailyScheduleText never writes that sequence, so the new
    // schedule cannot contain it.
    const std::size_t was = body.find(" (was ");
    if (was == std::string_view::npos) return std::nullopt;
    const std::optional<DailySchedule> schedule = ParseDaily(body.substr(0, was));
    // Adding 6 skips the six characters of " (was ".
    const std::optional<DailySchedule> before = ParseDaily(body.substr(was + 6));
    if (!schedule || !before) return std::nullopt;
    return ScheduleChange{*schedule, *before};
}

}  // namespace corvane
