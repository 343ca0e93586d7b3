#include "schedule/start_up_windows.h"

#include <cmath>
#include <cstddef>

#include "runlog/run_log_scan.h"
#include "schedule/missed_windows.h"

namespace corvane {

namespace {

constexpr double kSecondsPerDay = 86400.0;

// Whole seconds on the wall-time scale: the log and the note keep whole seconds only.
double WholeSeconds(const WallTime& t) {
    return t.DayNumber() * kSecondsPerDay + std::floor(t.secondsOfDay);
}

// The timestamp of the first line of the text the log writes.
std::optional<WallTime> FirstStamp(std::string_view text) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (const std::optional<LogEntry> entry = ParseLogLine(line)) return entry->at;
    }
    return std::nullopt;
}

// The timestamp of the last line of the text the log writes.
std::optional<WallTime> LastStamp(std::string_view text) {
    while (!text.empty()) {
        if (text.back() == '\n' || text.back() == '\r') {
            text.remove_suffix(1);
            continue;
        }
        const std::size_t start = text.find_last_of('\n');
        const std::string_view line =
            start == std::string_view::npos ? text : text.substr(start + 1);
        if (const std::optional<LogEntry> entry = ParseLogLine(line)) return entry->at;
        text = start == std::string_view::npos ? std::string_view() : text.substr(0, start);
    }
    return std::nullopt;
}

}  // namespace

StartUpWindows WindowsAtStartUp(const WallTime& now, const ScheduleControls& controls,
                                std::string_view logText,
                                const std::optional<WallTime>& lastWindow) {
    StartUpWindows owed;
    const auto settled = [&](const WallTime& window) {
        return lastWindow && WholeSeconds(window) <= WholeSeconds(*lastWindow);
    };
    // Before today, only windows that came after the program was in use (a log line or the note
    // older than the window) are owed: a new installation owes nothing for yesterday.
    std::optional<WallTime> inUse = FirstStamp(logText);
    if (lastWindow && (!inUse || lastWindow->WallSeconds() < inUse->WallSeconds())) {
        inUse = lastWindow;
    }
    std::optional<WallTime> from = WallTime::FromWallSeconds(now.WallSeconds() - kSecondsPerDay);
    if (!from) from = now;
    // A closure longer than a day: the windows between the last sign of the program and the
    // 24 hours looked at one by one are told as one span.
    std::optional<WallTime> lastSeen = LastStamp(logText);
    if (lastWindow && (!lastSeen || lastWindow->WallSeconds() > lastSeen->WallSeconds())) {
        lastSeen = lastWindow;
    }
    if (lastSeen && lastSeen->WallSeconds() < from->WallSeconds()) {
        owed.earlier = PassedWindows(*lastSeen, *from, controls);
    }
    for (const WallTime& window : WindowsBetween(*from, now, controls)) {
        if (!SameDate(window, now) && !(inUse && inUse->WallSeconds() < window.WallSeconds())) {
            continue;
        }
        const WindowInLog logged = FindWindowInLog(logText, window, window.secondsOfDay);
        if (logged.runLogged || settled(window)) {
            owed.ran.push_back(window);
            continue;
        }
        owed.latestWithoutRun = window;
        if (!logged.missLogged) owed.unrecorded.push_back(window);
    }
    if (const std::optional<WallTime> open = WindowHolding(now, controls)) {
        if (FindWindowInLog(logText, *open, open->secondsOfDay).runLogged || settled(*open)) {
            owed.ran.push_back(*open);
        } else {
            owed.open = open;
        }
    }
    return owed;
}

}  // namespace corvane
