#pragma once
// The one seam between the program and the operating system. Windows and handlers reach the
// clock, other programs, message boxes, the system's text viewer and the user's number settings
// only through this interface, so that tests can put a double in its place.
#include <cstdint>
#include <string>
#include <vector>

#include "core/clock_reading.h"

namespace corvane {

class Platform {
  public:
    virtual ~Platform() = default;

    virtual ClockReading Now() = 0;

    // Starts `program` without waiting and without a shell. A bare name is looked up in the
    // working directory first, then on PATH. Returns the task number (process id), or 0 when
    // the program is absent, not executable or could not be started.
    virtual std::int64_t StartProgram(const std::string& program,
                                      const std::vector<std::string>& arguments) = 0;

    // Modal message box with an OK button; returns when the user has closed it.
    virtual void ShowMessage(const std::string& text) = 0;

    // Opens a text file in the system's text viewer. False when no viewer could be started.
    virtual bool OpenTextFile(const std::string& path) = 0;

    // Blocks the calling thread for `seconds` without processing any events.
    virtual void BlockingWait(double seconds) = 0;

    // True where the system's script host (Wscript.exe) shows files through the viewer scripts;
    // elsewhere files are opened in the text viewer directly.
    virtual bool HasScriptHost() = 0;

    // The user's decimal separator ('.' or ',').
    virtual char DecimalSeparator() = 0;
};

}  // namespace corvane
