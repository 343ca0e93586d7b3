#pragma once
// The one seam between the program and the operating system. Windows and handlers reach the
// clock, other programs, message boxes, the system's text viewer, the user's number settings and
// the code page of text files only through this interface, so that tests can put a double in its
// place.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/clock_reading.h"

namespace corvane {

// How a started program ended.
struct ProgramEnd {
    std::int64_t task = 0;  // the task number StartProgram returned
    bool crashed = false;   // ended by a signal (on Windows: by an exception)
    int code = 0;           // the exit code, or the signal number when crashed
};
using ProgramEndHandler = std::function<void(const ProgramEnd&)>;

// How whoever started the program asked its window to appear.
enum class StartUpShow { Normal, Minimised };

// Windows' answer in a STARTUPINFO (GetStartupInfoW): with STARTF_USESHOWWINDOW (1) among its
// flags, the show command SW_SHOWMINIMIZED (2), SW_MINIMIZE (6), SW_SHOWMINNOACTIVE (7, a
// shortcut's "Run: Minimised") or SW_FORCEMINIMIZE (11) asks for a minimised window; anything
// else, or no show command at all, for a normal one.
constexpr StartUpShow StartUpShowFrom(unsigned long flags, unsigned short showWindow) {
    if ((flags & 0x1u) == 0) return StartUpShow::Normal;
    switch (showWindow) {
        case 2:
        case 6:
        case 7:
        case 11:
            return StartUpShow::Minimised;
        default:
            return StartUpShow::Normal;
    }
}

class Platform {
  public:
    virtual ~Platform() = default;

    virtual ClockReading Now() = 0;
    // Seconds on a clock that only ever runs forward at the pace of real time, whatever is done
    // to the wall clock (daylight-saving changes, corrections): for durations. Its zero is
    // arbitrary.
    virtual double ElapsedSeconds() = 0;

    // Starts `program` without waiting and without a shell, in the working directory. A bare
    // name is taken from the working directory when an entry of that name is there (and fails
    // when that entry cannot be started), else looked up on PATH. Returns the task number
    // (process id), or 0 when the program is absent or could not be started. The program
    // outlives this one. When `onEnd` is given, it is called once the program has ended, later,
    // from the event loop (never from within StartProgram).
    virtual std::int64_t StartProgram(const std::string& program,
                                      const std::vector<std::string>& arguments,
                                      ProgramEndHandler onEnd = {}) = 0;

    // Whether the process `task` is running and is `program` (its executable file's name, as
    // StartProgram was given it): a process that has ended, or an id now taken by another
    // program, is not.
    virtual bool ProgramRunning(std::int64_t task, const std::string& program) = 0;
    // Ends the process `task` when it is `program` (as ProgramRunning tells). False when it was
    // not running as that program or could not be ended.
    virtual bool StopProgram(std::int64_t task, const std::string& program) = 0;

    // After a failed start: one sentence naming the program and why it cannot be started
    // ("rovix.exe in the working folder cannot be started: it is a folder."). Empty when the
    // program is simply absent.
    virtual std::string StartProblem(const std::string& program) = 0;

    // True where text files are shown through the Windows script host; elsewhere they are
    // opened directly.
    virtual bool HasScriptHost() = 0;

    // Modal message box with an OK button; returns when the user has closed it.
    virtual void ShowMessage(const std::string& text) = 0;
    // Modal question with Yes and No buttons, No the default; true when the user chose Yes.
    virtual bool AskYesNo(const std::string& question) = 0;

    // Opens a text file in the system's text viewer. False when no viewer could be started.
    virtual bool OpenTextFile(const std::string& path) = 0;

    // Blocks the calling thread for `seconds` without processing any events.
    virtual void BlockingWait(double seconds) = 0;

    // The user's decimal separator ('.' or ',').
    virtual char DecimalSeparator() = 0;

    // Asks the system not to sleep (true) while a run's rovix.exe is running, or gives that
    // request back (false). Where the system offers no way to ask, nothing happens.
    virtual void KeepAwake(bool on) = 0;

    // Sets the program's one wake-up timer to the local moment `at` (its date and seconds of
    // the day), so that a sleeping computer resumes then; empty clears it. Each call replaces
    // the timer set before. False when the system cannot wake the computer at a set time for
    // this program (nothing is set then).
    virtual bool SetWakeTimer(const std::optional<ClockReading>& at) = 0;

    // The code page of the text in the program's files (the site name and the folder in
    // cvrtinit.txt and cvrt.txt), as Windows numbers them: on Windows the ANSI code page
    // (GetACP: 1252 in Western Europe, 1250 in Central Europe, ...); elsewhere the number in the
    // environment variable CORVANE_CODE_PAGE, or 1252 when it holds none. core/code_page.h
    // converts with it (and says what it does with a code page it has no table for).
    virtual int FileCodePage() = 0;

    // How the program was asked to show its window when it was started: on Windows the show
    // command its starter put into its STARTUPINFO (the log-in shortcut asks for a minimised
    // window); elsewhere there is no such request and the answer is Normal.
    virtual StartUpShow StartUpShowState() = 0;
};

}  // namespace corvane
