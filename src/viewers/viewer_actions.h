#pragma once
// The main window's Test, history and manager buttons. Qt-free: everything outside goes through
// the platform seam.
#include <string>
#include <string_view>

#include "analysis/seasonal_analysis.h"
#include "app/program_state.h"
#include "platform/platform.h"

namespace corvane {

// The four-line script that asks the shell to open Notepad on `filePiece` ("\\cortest.txt" or
// "\\correc.txt") in the script's working directory. CR LF lines.
std::string ViewerScript(std::string_view filePiece);

// Command2 "Test": seasonal pass (whatever ilyr says), cortestshow.vbs, show cortest.txt.
void TestButton(Platform& platform, ProgramState& state, const SeasonalInput& input);
// Command3 "View History": corshow.vbs, show correc.txt, wait four seconds, delete the script.
void HistoryButton(Platform& platform, ProgramState& state);
// Command6: start rovixkit.exe.
void ManagerButton(Platform& platform, ProgramState& state);

}  // namespace corvane
