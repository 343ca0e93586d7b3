#pragma once
// The main window's Test, history and manager buttons, after any seasonal pass: the viewer
// scripts and the programs they start. Qt-free: everything outside goes through the platform
// seam. Each returns the task number to keep as the last task (0 when nothing started).
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace corvane {

// The four-line script that asks the shell to open Notepad on `filePiece` ("\\cortest.txt",
// "\\correc.txt" or "\\corvanelog.txt") in the script's working directory. CR LF lines.
std::string ViewerScript(std::string_view filePiece);

// Test, after its seasonal pass: cortestshow.vbs, then cortest.txt shown.
std::int64_t ShowReport(Platform& platform);
// View History: corshow.vbs, correc.txt shown; where the script host reads the script, four
// seconds' wait for it; then the script is deleted.
std::int64_t ShowHistory(Platform& platform);
// Options > View Run Log: the run log corvanelog.txt shown as View History shows correc.txt,
// through corvanelogshow.vbs where there is a script host (Notepad, not whatever program the
// .txt files are associated with), with the same wait before the script is deleted.
std::int64_t ShowRunLog(Platform& platform);
// Starts rovixkit.exe.
std::int64_t StartManager(Platform& platform);

}  // namespace corvane
