#pragma once
// Seasonal prior-years analysis: picks the analyses of the same season one and two years back
// from the correction history, corrects old light-edition ones, averages them and builds the
// report cortest.txt. Pure: reads the history, returns everything, writes nothing.
#include <string>
#include <vector>

#include "core/correction_history.h"
#include "core/seasonal_averages.h"

namespace corvane {

struct SeasonalInput {
    std::string yearText, monthText, dayText;  // the main window's date boxes, as texts
    bool includePriorYears = false;  // the box for data from the same season the last two years
    char separator = '.';            // decimal separator for the report's numbers
};

struct SelectedRecord {
    std::string analysisDate;  // field 1
    double midpoint = 0;
    double tp = 0, rg = 0, tn = 0, dp = 0, w = 0;  // after the light-edition correction
    bool corrected = false;
};

struct SeasonalResult {
    ReadFailure failure;  // set when the history could not be read
    std::vector<SelectedRecord> selection;
    int count = 0;
    int correctedCount = 0;
    bool averagesFormed = false;  // count >= 5: `averages` replace the old ones
    SeasonalAverages averages{};
    std::string report;                  // exact bytes of cortest.txt (CR LF lines)
    bool showFewRecordsMessage = false;  // count < 5 and includePriorYears
};

inline constexpr const char* kFewRecordsMessage =
    "Analysis dates missing from about 8-11 and 20-23 months ago.  Please uncheck the box for "
    "including data from 1 and 2 years ago until it exists.";

SeasonalResult SeasonalAnalysis(const std::string& historyPath, const SeasonalInput& input);
// The same over bytes already in memory (`name` is used in messages).
SeasonalResult SeasonalAnalysisOfContent(std::string content, const std::string& name,
                                         const SeasonalInput& input);

}  // namespace corvane
