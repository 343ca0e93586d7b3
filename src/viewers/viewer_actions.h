#pragma once
// The main window's Test, history and manager buttons and its View Run Log: the Test button's
// seasonal pass, the viewer scripts and the programs they start. Qt-free: everything outside goes
// through the platform seam. Those that start a program return its task number (0 when nothing
// started).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/seasonal_analysis.h"
#include "core/seasonal_averages.h"
#include "platform/platform.h"

namespace corvane {

// The four-line script that asks the shell to open Notepad on `filePiece` ("\\cortest.txt",
// "\\correc.txt" or "\\corvanelog.txt") in the script's working directory. CR LF lines.
std::string ViewerScript(std::string_view filePiece);

// Test, first: the seasonal pass for the date and the prior-years choice of `input` (cortest.txt
// rewritten). Returns the averages the pass formed, which replace the program's ones before the
// report is shown; empty when it formed none, and then its message (a failure, too few records)
// has been shown.
std::optional<SeasonalAverages> TestSeasonalPass(Platform& platform, const SeasonalInput& input);
// Test, after its seasonal pass: cortestshow.vbs, then cortest.txt shown.
std::int64_t ShowReport(Platform& platform);
// View History: corshow.vbs, correc.txt shown; where the script host reads the script, four
// seconds' wait for it; then the script is deleted.
std::int64_t ShowHistory(Platform& platform);
// Options > View Run Log: the run log corvanelog.txt shown as View History shows correc.txt,
// through corvanelogshow.vbs where there is a script host (Notepad, not whatever program the
// .txt files are associated with), with the same wait before the script is deleted.
std::int64_t ShowRunLog(Platform& platform);
// View Run Log itself: a message when there is no run log yet, else ShowRunLog.
std::int64_t ViewRunLog(Platform& platform);
// Starts rovixkit.exe.
std::int64_t StartManager(Platform& platform);

}  // namespace corvane
