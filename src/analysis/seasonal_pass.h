#pragma once
// One seasonal pass as a run or the Test button makes it: the analysis of correc.txt in the
// working directory, cortest.txt rewritten, and what the caller must then show and keep.
#include <optional>
#include <string>

#include "analysis/seasonal_analysis.h"
#include "core/seasonal_averages.h"

namespace corvane {

struct SeasonalPassOutcome {
    SeasonalResult result;
    // The one message to show, empty when none: a reading or report failure, or the
    // few-records message.
    std::string message;
    // The averages that replace the program's ones; empty when the pass had too few records
    // or failed, so that the values of the last good pass stay in force.
    std::optional<SeasonalAverages> averages;
};

// Reads correc.txt, writes cortest.txt (after a failure: what was selected before it, never an
// older report) and returns the outcome. `input.separator` is the user's decimal separator.
SeasonalPassOutcome RunSeasonalPass(const SeasonalInput& input);

}  // namespace corvane
