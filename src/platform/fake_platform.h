#pragma once
// Test double of the platform seam: records every call and lets a test set the clock.
#include <functional>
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
    std::int64_t nextTaskId = 4242;  // returned by StartProgram (0 = start fails)
    bool openTextFileResult = true;
    char separator = '.';
    std::string startProblem;                       // returned by StartProblem
    bool hasScriptHost = false;                     // returned by HasScriptHost
    StartUpShow startUpShow = StartUpShow::Normal;  // returned by StartUpShowState
    std::vector<StartCall> starts;
    std::vector<RunningProgram> running;  // successful starts, in order, until ended
    std::vector<std::string> messages;
    std::vector<std::string> openedFiles;
    std::vector<double> waits;
    // Called from ShowMessage while the "box" is open (e.g. to deliver timer ticks meanwhile).
    std::function<void(const std::string&)> onMessage;
    // Called from StartProgram before it returns (e.g. to look at the files a run wrote).
    std::function<void(const StartCall&)> onStart;

    // Sets the clock to a date and a time of day; the weekday is computed from the date.
    void SetClock(int year, int month, int day, double secondsOfDay);

    // Ends the oldest running program with this task number, calling its end handler (if it
    // has one) as the event loop would. False when no such program is running.
    bool EndProgram(std::int64_t task, bool crashed, int code);

    ClockReading Now() override { return clock; }
    std::int64_t StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                              ProgramEndHandler onEnd = {}) override;
    std::string StartProblem(const std::string&) override { return startProblem; }
    bool HasScriptHost() override { return hasScriptHost; }
    void ShowMessage(const std::string& text) override;
    bool OpenTextFile(const std::string& path) override;
    void BlockingWait(double seconds) override { waits.push_back(seconds); }
    char DecimalSeparator() override { return separator; }
    StartUpShow StartUpShowState() override { return startUpShow; }
};

}  // namespace corvane
