/*
 * Stands in for the operating system in tests by recording each call in public fields that a test
 * reads afterwards. Answers come from fields the test sets beforehand. SetClock and StepClock
 * derive the weekday and 12-hour time text from a date. StartProgram adds successful starts to
 * `running`, and they stay there until the test calls EndProgram, which then calls the stored end
 * handler.
 */
#include "platform/fake_platform.h"

#include <utility>

namespace corvane {

namespace {

// Days since 1 March of year 0 (proleptic Gregorian) to the date, 1970-01-01 being day 0.
long long DaysOf(int year, int month, int day) {
    const int y = month <= 2 ? year - 1 : year;
    // Rounds the year down to its 400-year era, so that negative years also divide toward minus
    // infinity.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    // Example for 1970-01-01: y=1969, era=4, yoe=369, doy=306, giving 134774+306+584388-719468 =
    // 0.
    return 365LL * yoe + yoe / 4 - yoe / 100 + doy + era * 146097LL - 719468;
}

double WallSeconds(const ClockReading& c) {
    return static_cast<double>(DaysOf(c.year, c.month, c.day)) * 86400.0 + c.secondsOfDay;
}

}  // namespace

void FakePlatform::SetClock(int year, int month, int day, double secondsOfDay) {
    const double before = WallSeconds(clock);
    StepClock(year, month, day, secondsOfDay);
    const double after = WallSeconds(clock);
    // Only a forward move adds time, so `elapsed` never decreases.
    if (after > before) elapsed += after - before;
}

void FakePlatform::StepClock(int year, int month, int day, double secondsOfDay) {
    clock.year = year;
    clock.month = month;
    clock.day = day;
    const long long days = DaysOf(year, month, day);
    // Day 0 gives (0+3)%7+1 = 4, so Monday is 1 and Sunday is 7. The second +7 keeps days before
    // 1970 non-negative.
    clock.weekday = static_cast<int>(((days + 3) % 7 + 7) % 7) + 1;  // 1970-01-01 was a Thursday
    clock.secondsOfDay = secondsOfDay;
    const int whole = static_cast<int>(secondsOfDay);
    const int h = whole / 3600, m = whole / 60 % 60, s = whole % 60;
    // Hour 0 becomes 12 AM and hour 13 becomes 1 PM. For example, 45296 seconds gives "12:34:56
    // PM".
    const int h12 = h % 12 == 0 ? 12 : h % 12;
    clock.timeText = std::to_string(h12) + ":" + (m < 10 ? "0" : "") + std::to_string(m) + ":" +
                     (s < 10 ? "0" : "") + std::to_string(s) + (h < 12 ? " AM" : " PM");
}

std::int64_t FakePlatform::StartProgram(const std::string& program,
                                        const std::vector<std::string>& arguments,
                                        ProgramEndHandler onEnd) {
    starts.push_back({program, arguments, onEnd});
    if (onStart) onStart(starts.back());
    // With nextTaskId 0 the start is still recorded in `starts` and onStart still runs, but
    // nothing is added to `running` and 0 is returned.
    if (nextTaskId != 0) running.push_back({nextTaskId, program, std::move(onEnd)});
    return nextTaskId;
}

bool FakePlatform::EndProgram(std::int64_t task, bool crashed, int code) {
    for (auto it = running.begin(); it != running.end(); ++it) {
        // Stops at the first match, which is the earliest start with this task number.
        if (it->task != task) continue;
        // Out of the list first: the handler may start another program.
        const ProgramEndHandler onEnd = std::move(it->onEnd);
        running.erase(it);
        if (onEnd) onEnd(ProgramEnd{task, crashed, code});
        return true;
    }
    return false;
}

bool FakePlatform::ProgramRunning(std::int64_t task, const std::string& program) {
    for (const RunningProgram& p : running) {
        if (p.task == task && p.program == program) return true;
    }
    return false;
}

bool FakePlatform::StopProgram(std::int64_t task, const std::string& program) {
    if (!ProgramRunning(task, program)) return false;
    stopped.push_back(task);
    return true;
}

bool FakePlatform::AskYesNo(const std::string& question) {
    questions.push_back(question);
    // A question also triggers onMessage, just as a message does.
    if (onMessage) onMessage(question);
    return answerYes;
}

void FakePlatform::ShowMessage(const std::string& text) {
    messages.push_back(text);
    if (onMessage) onMessage(text);
}

void FakePlatform::KeepAwake(bool on) {
    keepAwakeCalls.push_back(on);
    keepingAwake = on;
}

bool FakePlatform::SetWakeTimer(const std::optional<ClockReading>& at) {
    wakeTimerCalls.push_back(at);
    // Clearing the timer (empty `at`) succeeds even when canWake is false.
    if (at && !canWake) {
        wakeTimer.reset();
        return false;
    }
    wakeTimer = at;
    return true;
}

bool FakePlatform::OpenTextFile(const std::string& path) {
    openedFiles.push_back(path);
    return openTextFileResult;
}

}  // namespace corvane
