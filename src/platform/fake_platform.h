#pragma once
// Test double of the platform seam: records every call and lets a test set the clock.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace corvane {

class FakePlatform : public Platform {
  public:
    struct StartCall {
        std::string program;
        std::vector<std::string> arguments;
        ProgramEndHandler onEnd;
    };
    // A started program that has not been ended yet (by EndProgram).
    struct RunningProgram {
        std::int64_t task = 0;
        std::string program;
        ProgramEndHandler onEnd;
    };

    ClockReading clock;              // returned by Now()
    double elapsed = 0;              // returned by ElapsedSeconds()
    std::int64_t nextTaskId = 4242;  // returned by StartProgram (0 = start fails)
    bool openTextFileResult = true;
    char separator = '.';
    int codePage = 1252;                            // returned by FileCodePage
    std::string startProblem;                       // returned by StartProblem
    bool hasScriptHost = false;                     // returned by HasScriptHost
    StartUpShow startUpShow = StartUpShow::Normal;  // returned by StartUpShowState
    std::vector<StartCall> starts;
    std::vector<RunningProgram> running;  // successful starts, in order, until ended
    std::vector<std::string> messages;
    std::vector<std::string> questions;  // asked by AskYesNo
    bool answerYes = false;              // AskYesNo's answer
    std::vector<std::int64_t> stopped;   // tasks StopProgram ended
    std::vector<std::string> openedFiles;
    std::vector<double> waits;
    // Called from ShowMessage while the "box" is open (e.g. to deliver timer ticks meanwhile).
    std::function<void(const std::string&)> onMessage;
    // Called from StartProgram before it returns (e.g. to look at the files a run wrote).
    std::function<void(const StartCall&)> onStart;
    // KeepAwake and SetWakeTimer: every call in order, and the state they leave.
    std::vector<bool> keepAwakeCalls;
    bool keepingAwake = false;
    std::vector<std::optional<ClockReading>> wakeTimerCalls;
    std::optional<ClockReading> wakeTimer;
    bool canWake = true;  // returned by SetWakeTimer when setting; false sets nothing

    // Sets the clock to a date and a time of day; the weekday is computed from the date. Time
    // passes: a clock set forward moves the elapsed-time clock on as far (one set back leaves it).
    void SetClock(int year, int month, int day, double secondsOfDay);
    // The wall clock is stepped (a daylight-saving change, a correction): the elapsed-time clock
    // stays where it is.
    void StepClock(int year, int month, int day, double secondsOfDay);

    // Ends the oldest running program with this task number, calling its end handler (if it
    // has one) as the event loop would. False when no such program is running.
    bool EndProgram(std::int64_t task, bool crashed, int code);

    ClockReading Now() override { return clock; }
    double ElapsedSeconds() override { return elapsed; }
    std::int64_t StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                              ProgramEndHandler onEnd = {}) override;
    std::string StartProblem(const std::string&) override { return startProblem; }
    // Running: a program of `running` with this task and name.
    bool ProgramRunning(std::int64_t task, const std::string& program) override;
    // Notes the task in `stopped`; the program stays in `running` until the test ends it
    // (EndProgram), as a real one ends a moment after it was asked to.
    bool StopProgram(std::int64_t task, const std::string& program) override;
    bool AskYesNo(const std::string& question) override;
    bool HasScriptHost() override { return hasScriptHost; }
    void ShowMessage(const std::string& text) override;
    bool OpenTextFile(const std::string& path) override;
    void BlockingWait(double seconds) override { waits.push_back(seconds); }
    char DecimalSeparator() override { return separator; }
    void KeepAwake(bool on) override;
    bool SetWakeTimer(const std::optional<ClockReading>& at) override;
    int FileCodePage() override { return codePage; }
    StartUpShow StartUpShowState() override { return startUpShow; }
};

}  // namespace corvane
