#include "analysis/seasonal_analysis.h"

#include <cmath>
#include <string_view>
#include <utility>

#include "core/day_number.h"
#include "core/numbers.h"

namespace corvane {

namespace {

// Season windows: centred 335 days before today and one year further back, 45 days each side.
constexpr double kSeasonOffset = 335;
constexpr double kYear = 365;
constexpr double kHalfWidth = 45;
constexpr int kLeastRecords = 5;

constexpr const char* kHeading1 =
    "Values selected from correc.txt for approximately 1 and 2 years ago";
constexpr const char* kHeading2 =
    "Analysis Date  Midpoint   tpcor     rgcor     tncor     dpcor   NBL weight";
constexpr const char* kOverallHeading =
    "Current date and midpoint, and average values to be sent to rovix.exe for inclusion";
constexpr const char* kPlainHeading =
    "Average values for analyses done without NUBRA-Lite or after February 20, 2016";
constexpr const char* kCorrectedHeading =
    "Average *corrected* values for analyses done with NUBRA-Lite before February 20, 2016";
constexpr const char* kCrLf = "\r\n";

// The five values of one record or one total.
struct Five {
    double tp = 0, rg = 0, tn = 0, dp = 0, w = 0;
    void Add(const Five& o) {
        tp += o.tp;
        rg += o.rg;
        tn += o.tn;
        dp += o.dp;
        w += o.w;
    }
    Five Minus(const Five& o) const {
        return {tp - o.tp, rg - o.rg, tn - o.tn, dp - o.dp, w - o.w};
    }
    Five AverageOver(int n) const {
        return {Round5(tp / n), Round5(rg / n), Round5(tn / n), Round5(dp / n), Round5(w / n)};
    }
};

// Old light-edition analyses (before the cut-off, with some use of NUBRA-Lite) are brought in
// line with the later ones. The sine terms are bell-shaped in w and vanish again at w = 100.
void LiteCorrection(Five& v) {
    const double w = v.w;
    const double a = std::sin(std::pow(w / 38.53, 1.2));
    const double b = std::sin(std::pow(w / 63.27, 2.5));
    v.tp += 0.037 * a;
    v.rg += 0.054 * b;
    v.tn -= 0.0029 * b;
    v.dp += w / 4000;
}

// The five values, each followed by the next at two blanks' distance, as in the report.
void AppendFive(std::string& out, const Five& v, char sep) {
    out += PrintForm(v.tp, sep);
    out += "  ";
    out += PrintForm(v.rg, sep);
    out += "  ";
    out += PrintForm(v.tn, sep);
    out += "  ";
    out += PrintForm(v.dp, sep);
    out += "  ";
    out += PrintForm(v.w, sep);
}

void AppendBlock(std::string& out, const char* heading, std::string_view lead, const Five& values,
                 int n, char sep) {
    out += " ";
    out += kCrLf;
    out += heading;
    out += kCrLf;
    out += lead;
    AppendFive(out, values, sep);
    out += "  n = ";
    out += PrintForm(n, sep);
    out += kCrLf;
}

// Date and midpoint at the start of a record line and of the overall block's values line.
void AppendDateAndMidpoint(std::string& out, std::string_view date, double midpoint, char sep) {
    out += date;
    out += "     ";
    out += PrintForm(midpoint, sep);
    out += "    ";
}

SeasonalResult Analyse(CorrectionReader& reader, ReadFailure openFailure,
                       const SeasonalInput& input) {
    SeasonalResult result;
    if (openFailure) {
        // Nothing of the history could be read: the report stays empty.
        result.failure = std::move(openFailure);
        return result;
    }
    const char sep = input.separator;
    const double today = DayNumber(LeadingNumber(input.monthText), LeadingNumber(input.dayText),
                                   LeadingNumber(input.yearText));
    const double centre = today - kSeasonOffset;
    const double earlierCentre = centre - kYear;
    const double cutoffDay = DayNumber(2, 20, 2016);

    std::string& report = result.report;
    report += kHeading1;
    report += kCrLf;
    report += kHeading2;
    report += kCrLf;

    Five total;
    Five correctedTotal;
    std::string lastDate;
    double lastMidpoint = 0;
    CorrectionRecord record;
    for (;;) {
        if (!reader.NextRecord(record, result.failure)) {
            // No line after the header, or a line beyond the limits: the pass ends here and no
            // averages are formed from a history that could not be read to its end.
            reader.Close();
            result.showFewRecordsMessage = false;
            return result;
        }
        namespace f = history_field;
        const double lastDay = record.Number(f::kLastDay);
        const double midpoint = record.Midpoint();
        if (std::fabs(midpoint - centre) <= kHalfWidth ||
            std::fabs(midpoint - earlierCentre) <= kHalfWidth) {
            Five v{record.Number(f::kTpcor), record.Number(f::kRangeFactor),
                   record.Number(f::kTncor), record.Number(f::kDpcor),
                   record.Number(f::kNblWeight)};
            const bool corrected = midpoint < cutoffDay && v.w > 0;
            if (corrected) {
                LiteCorrection(v);
                correctedTotal.Add(v);
                ++result.correctedCount;
            }
            total.Add(v);
            ++result.count;
            const std::string_view date = record.Field(f::kAnalysisDate);
            result.selection.push_back(
                {std::string(date), midpoint, v.tp, v.rg, v.tn, v.dp, v.w, corrected});
            AppendDateAndMidpoint(report, date, midpoint, sep);
            AppendFive(report,
                       {Round5(v.tp), Round5(v.rg), Round5(v.tn), Round5(v.dp), Round5(v.w)}, sep);
            report += kCrLf;
        }
        if (reader.AtEnd() || lastDay >= today) {
            lastDate.assign(record.Field(history_field::kAnalysisDate));
            lastMidpoint = midpoint;
            break;
        }
    }
    reader.Close();

    if (result.count < kLeastRecords) {
        result.showFewRecordsMessage = input.includePriorYears;
        return result;
    }

    const Five averages = total.AverageOver(result.count);
    result.averagesFormed = true;
    result.averages = {averages.tp, averages.rg, averages.tn, averages.dp, averages.w};

    std::string lead;
    AppendDateAndMidpoint(lead, lastDate, lastMidpoint, sep);
    AppendBlock(report, kOverallHeading, lead, averages, result.count, sep);

    const std::string indent(25, ' ');
    const int plainCount = result.count - result.correctedCount;
    if (plainCount > 0) {
        AppendBlock(report, kPlainHeading, indent,
                    total.Minus(correctedTotal).AverageOver(plainCount), plainCount, sep);
    }
    if (result.correctedCount > 0) {
        AppendBlock(report, kCorrectedHeading, indent,
                    correctedTotal.AverageOver(result.correctedCount), result.correctedCount, sep);
    }
    return result;
}

}  // namespace

SeasonalResult SeasonalAnalysis(const std::string& historyPath, const SeasonalInput& input) {
    ReadFailure failure;
    CorrectionReader reader(historyPath, ReaderRules::Full(), failure);
    return Analyse(reader, std::move(failure), input);
}

SeasonalResult SeasonalAnalysisOfContent(std::string content, const std::string& name,
                                         const SeasonalInput& input) {
    ReadFailure failure;
    CorrectionReader reader(std::move(content), name, ReaderRules::Full(), failure);
    return Analyse(reader, std::move(failure), input);
}

}  // namespace corvane
