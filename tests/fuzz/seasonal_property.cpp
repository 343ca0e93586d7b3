// The seasonal prior-years analysis over in-memory history bytes, with the main window's date
// taken from the first bytes of the input.
#include <cmath>
#include <cstdint>
#include <string>

#include "analysis/seasonal_analysis.h"
#include "core/day_number.h"
#include "core/numbers.h"
#include "fuzz_input.h"
#include "property.h"

namespace corvane::fuzz {

std::string SeasonalProperty(std::string_view bytes) {
    Input in(bytes);
    SeasonalInput input;
    input.yearText = in.BoxText(2000, 40);
    input.monthText = in.BoxText(1, 12);
    input.dayText = in.BoxText(1, 31);
    const std::uint8_t flags = in.Byte();
    input.includePriorYears = (flags & 1) != 0;
    input.separator = (flags & 2) ? ',' : '.';

    const SeasonalResult result = SeasonalAnalysisOfContent(in.Rest(), "correc.txt", input);

    PROPERTY(result.count == static_cast<int>(result.selection.size()));
    PROPERTY(result.correctedCount >= 0 && result.correctedCount <= result.count);
    if (result.failure) {
        // A history that could not be read to its end forms no averages and says why.
        PROPERTY(!result.averagesFormed);
        PROPERTY(result.failure.Message().find("correc.txt") != std::string::npos);
    } else {
        PROPERTY(result.averagesFormed == (result.count >= 5));
        PROPERTY(result.showFewRecordsMessage == (result.count < 5 && input.includePriorYears));
    }
    // Every selected analysis lies within 45 days of one of the two season centres.
    const double today = DayNumber(LeadingNumber(input.monthText), LeadingNumber(input.dayText),
                                   LeadingNumber(input.yearText));
    const double centre = today - 335;
    for (const SelectedRecord& r : result.selection) {
        PROPERTY(std::fabs(r.midpoint - centre) <= 45 ||
                 std::fabs(r.midpoint - (centre - 365)) <= 45);
    }
    return {};
}

}  // namespace corvane::fuzz
