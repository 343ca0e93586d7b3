#include "analysis/seasonal_pass.h"

#include <string>

#include "core/file_io.h"

namespace corvane {

namespace {
constexpr const char* kHistoryFile = "correc.txt";
constexpr const char* kReportFile = "cortest.txt";
}  // namespace

SeasonalResult PerformSeasonalPass(Platform& platform, ProgramState& state,
                                   const SeasonalInput& input) {
    SeasonalInput in = input;
    in.separator = platform.DecimalSeparator();
    SeasonalResult result = SeasonalAnalysis(kHistoryFile, in);

    // The report always describes this pass: after a failure it holds what was written before
    // the pass stopped (nothing when the history could not be opened), never an older report.
    std::string failureText;
    if (result.failure) failureText = result.failure.Message();
    std::string writeError;
    if (!WriteFileAtomically(kReportFile, result.report, writeError)) {
        if (!failureText.empty()) failureText += "\n\n";
        failureText += std::string("The report ") + kReportFile + " cannot be written (" +
                       writeError + "). The seasonal values were not changed.";
    }
    if (!failureText.empty()) {
        // One message for the failed pass; the averages of the last good pass stay in force.
        platform.ShowMessage(failureText);
        return result;
    }

    if (result.showFewRecordsMessage) platform.ShowMessage(kFewRecordsMessage);
    if (result.averagesFormed) state.seasonalAverages = result.averages;
    return result;
}

}  // namespace corvane
