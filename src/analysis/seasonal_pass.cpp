#include "analysis/seasonal_pass.h"

#include "core/file_io.h"

namespace corvane {

namespace {
constexpr const char* kHistoryFile = "correc.txt";
constexpr const char* kReportFile = "cortest.txt";
}  // namespace

SeasonalPassOutcome RunSeasonalPass(const SeasonalInput& input) {
    SeasonalPassOutcome outcome;
    outcome.result = SeasonalAnalysis(kHistoryFile, input);
    const SeasonalResult& result = outcome.result;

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
        outcome.message = failureText;
        return outcome;
    }
    if (result.showFewRecordsMessage) outcome.message = kFewRecordsMessage;
    if (result.averagesFormed) outcome.averages = result.averages;
    return outcome;
}

}  // namespace corvane
