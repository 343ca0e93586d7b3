#pragma once
// One seasonal pass as the main window performs it: runs the analysis on correc.txt in the
// working directory, writes cortest.txt, shows any message through the platform and, when the
// pass had enough records, replaces the program's SeasonalAverages.
#include "analysis/seasonal_analysis.h"
#include "app/program_state.h"
#include "platform/platform.h"

namespace corvane {

// Returns the analysis result (for tests); every failure has been shown as one message.
SeasonalResult PerformSeasonalPass(Platform& platform, ProgramState& state,
                                   const SeasonalInput& input);

}  // namespace corvane
