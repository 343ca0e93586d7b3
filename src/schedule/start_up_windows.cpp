#include "schedule/start_up_windows.h"

#include <cmath>

#include "schedule/window_length.h"

namespace corvane {

namespace {

// Whole seconds on the wall-time scale: the log and the note keep whole seconds only.
double WholeSeconds(const WallTime& t) {
    return t.DayNumber() * kSecondsPerDay + std::floor(t.secondsOfDay);
}

}  // namespace

WindowInLog FindWindowInLog(const LoggedWindows& log, const WallTime& date, double second) {
    WindowInLog found;
    const double whole = std::floor(second);
    WallTime window = date;
    window.secondsOfDay = whole;
    for (const WindowSpan& missed : log.missed) {
        if (SameDate(missed.last, date) && missed.last.secondsOfDay == whole) {
            found.missLogged = true;
        }
        // A line for several windows covers every window from its first to its last.
        if (missed.count > 1 && missed.first.WallSeconds() <= window.WallSeconds() &&
            window.WallSeconds() <= missed.last.WallSeconds()) {
            found.missLogged = true;
        }
    }
    for (const WallTime& at : log.scheduledRuns) {
        if (SameDate(at, date) && at.secondsOfDay >= whole &&
            at.secondsOfDay < second + kWindowSeconds) {
            found.runLogged = true;
        }
    }
    for (const WallTime& named : log.catchUpWindows) {
        if (SameDate(named, date) && named.secondsOfDay == whole) found.runLogged = true;
    }
    return found;
}

ScheduleHistory HistoryInLog(const LoggedWindows& log, const ScheduleControls& controls) {
    if (log.scheduleChanges.empty()) return {ScheduleSpell{.controls = controls}};
    ScheduleHistory history{
        ScheduleSpell{.controls = ControlsOf(log.scheduleChanges[0].change.was)}};
    for (const LoggedWindows::ChangeAt& c : log.scheduleChanges) {
        history.push_back({c.at.WallSeconds(), ControlsOf(c.change.schedule)});
    }
    return history;
}

StartUpWindows WindowsAtStartUp(const WallTime& now, const ScheduleControls& controls,
                                const LoggedWindows& log,
                                const std::optional<WallTime>& stampedWindow) {
    StartUpWindows owed;
    // A note or a log line stamped after now (a clock once set wrong, then set right) tells
    // nothing about the windows before now: set aside, it silences none of them.
    const auto afterNow = [&](const std::optional<WallTime>& t) {
        return t && WholeSeconds(*t) > WholeSeconds(now);
    };
    if (afterNow(stampedWindow)) owed.noteAfterNow = stampedWindow;
    if (afterNow(log.lastStamp)) owed.logAfterNow = log.lastStamp;
    const std::optional<WallTime> lastWindow = owed.noteAfterNow ? std::nullopt : stampedWindow;
    const std::optional<WallTime> firstStamp =
        afterNow(log.firstStamp) ? std::nullopt : log.firstStamp;
    // With the log's last line set aside, its latest run or missed line up to now is the last
    // sign of the program.
    std::optional<WallTime> lastStamp = log.lastStamp;
    if (owed.logAfterNow) {
        lastStamp.reset();
        const auto consider = [&](const WallTime& t) {
            if (!afterNow(t) && (!lastStamp || t.WallSeconds() > lastStamp->WallSeconds())) {
                lastStamp = t;
            }
        };
        for (const WallTime& t : log.scheduledRuns) consider(t);
        for (const WindowSpan& span : log.missed) consider(span.last);
    }
    const auto settled = [&](const WallTime& window) {
        return lastWindow && WholeSeconds(window) <= WholeSeconds(*lastWindow);
    };
    // Before today, only windows that came after the program was in use (a log line or the note
    // older than the window) are owed: a new installation owes nothing for yesterday.
    std::optional<WallTime> inUse = firstStamp;
    if (lastWindow && (!inUse || lastWindow->WallSeconds() < inUse->WallSeconds())) {
        inUse = lastWindow;
    }
    // The windows of the last 24 hours are judged one by one from the log; before them, a
    // closure longer than a day owes the windows after the last sign of the program, told as one
    // span. Where the two meet is WindowsOwed's rule, the same as for a jump while running.
    std::optional<WallTime> after = WallTime::FromWallSeconds(now.WallSeconds() - kSecondsPerDay);
    if (!after) after = now;
    std::optional<WallTime> lastSeen = lastStamp;
    if (lastWindow && (!lastSeen || lastWindow->WallSeconds() > lastSeen->WallSeconds())) {
        lastSeen = lastWindow;
    }
    if (lastSeen && lastSeen->WallSeconds() < after->WallSeconds()) after = lastSeen;
    const OwedWindows passed = WindowsOwed(*after, now, HistoryInLog(log, controls));
    owed.earlier = passed.earlier;
    for (const WallTime& window : passed.recent) {
        if (!SameDate(window, now) && !(inUse && inUse->WallSeconds() < window.WallSeconds())) {
            continue;
        }
        const WindowInLog logged = FindWindowInLog(log, window, window.secondsOfDay);
        if (logged.runLogged || settled(window)) {
            owed.ran.push_back(window);
            continue;
        }
        owed.latestWithoutRun = window;
        if (!logged.missLogged) owed.unrecorded.push_back(window);
    }
    if (const std::optional<WallTime> open = WindowHolding(now, controls)) {
        if (FindWindowInLog(log, *open, open->secondsOfDay).runLogged || settled(*open)) {
            owed.ran.push_back(*open);
        } else {
            owed.open = open;
        }
    }
    return owed;
}

}  // namespace corvane
