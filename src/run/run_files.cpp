/*
 * Turns the main window's date and period boxes into a run period and produces the exact text of
 * the two files rovix.exe reads. PlanRun checks the boxes in a fixed order (date boxes, then
 * period) and computes the period through ComputeRunPeriod. It refuses any result too large to
 * print exactly, so InstructionFileContent only receives periods whose values pass Exact. Nothing
 * here touches the disk.
 */
#include "run/run_files.h"

#include <cctype>
#include <cmath>

#include "core/day_number.h"
#include "core/line_forms.h"
#include "core/numbers.h"

namespace corvane {

namespace {

// Largest magnitude that still prints as an exact whole number.
constexpr double kLargestExact = 9007199254740992.0;  // 2^53

// Non-finite values and magnitudes beyond 2^53 both fail, so an overflowed or NaN product is
// refused like a merely large one.
bool Exact(double value) { return std::isfinite(value) && std::fabs(value) <= kLargestExact; }

}  // namespace

RunPeriod ComputeRunPeriod(double year, double month, double day, double length) {
    RunPeriod p;
    p.endDay = DayNumber(month, day, year) - 4;
    // Half a day is taken off before the floor: a length of 7 gives floor(6.5) = 6, so startDay =
    // endDay - 6, the span is 6 and encodedLength is 36 + 3312 = 3348.
    p.startDay = p.endDay - std::floor(length - 0.5);
    p.encodedStart = 3 * p.startDay - 7452;
    const double span = p.endDay - p.startDay;
    p.encodedLength = span * span + 3312;
    return p;
}

bool HasLeadingNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    // At most one sign is accepted, so "+-5" is refused. "  -.5" passes through the point test
    // below, while "-." fails because no digit follows the point.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) return true;
    return i + 1 < text.size() && text[i] == '.' &&
           std::isdigit(static_cast<unsigned char>(text[i + 1]));
}

RunPlan PlanRun(const RunBoxes& boxes, char separator) {
    RunPlan plan;
    const struct {
        const char* name;
        const std::string& text;
    } dateBoxes[] = {{"Year", boxes.yearText}, {"Month", boxes.monthText}, {"Day", boxes.dayText}};
    // The date boxes are checked before the period box, so with a blank day and a bad period only
    // the day is reported.
    for (const auto& box : dateBoxes) {
        if (!HasLeadingNumber(box.text)) {
            plan.message = std::string("The date box \"") + box.name + "\" holds no number (\"" +
                           box.text + "\"). Enter the date to run as of; no run was made.";
            return plan;
        }
    }
    const std::optional<double> length = StrictNumber(boxes.periodText, separator);
    if (!length || !std::isfinite(*length)) {
        plan.message = "The length of the analysis period (\"" + boxes.periodText +
                       "\") is not a number. Enter the number of days; no run was made.";
        return plan;
    }
    plan.period = ComputeRunPeriod(LeadingNumber(boxes.yearText), LeadingNumber(boxes.monthText),
                                   LeadingNumber(boxes.dayText), *length);
    // Any failing value returns with ok still false, so the caller gets only the message and a
    // period it must not write.
    if (!Exact(plan.period.endDay) || !Exact(plan.period.encodedStart) ||
        !Exact(plan.period.encodedLength)) {
        plan.message = "The date " + boxes.yearText + "-" + boxes.monthText + "-" + boxes.dayText +
                       " with a period of " + boxes.periodText +
                       " days is out of range; no run was made.";
        return plan;
    }
    plan.ok = true;
    return plan;
}

double ScaleHalfUp(double value, double scale) {
    double scaled = value * scale;
    // Products of short decimals land a few units in the last place off their decimal value;
    // take the nearest millionth first so that halves stay halves.
    if (std::isfinite(scaled) && std::fabs(scaled) < 1e9) {
        // Rounding happens only below 1e9, so scaled * 1e6 stays under 2^53 and the millionth is
        // exact. For example, -0.123455 * 100000 lands near -12345.5, becomes exactly -12345.5,
        // and floor(-12345.0) gives -12345.
        scaled = std::nearbyint(scaled * 1e6) / 1e6;
    }
    return std::floor(scaled + 0.5);
}

std::string InstructionFileContent(std::string_view folder, std::string_view site,
                                   const RunPeriod& period, bool withAverages,
                                   const SeasonalAverages& averages) {
    std::string out = TextLine(LineBreaksToBlanks(folder));
    out += TextLine(LineBreaksToBlanks(site));
    out += ItemLine({Item{period.encodedStart}});
    out += ItemLine({Item{period.encodedLength}});
    if (withAverages) {
        // The four correlation averages keep five decimals (scale 100000) and the weight keeps one
        // (scale 10), each rounded half up.
        out += NumberLine(ScaleHalfUp(averages.tpcor, 100000));
        out += NumberLine(ScaleHalfUp(averages.rgcor, 100000));
        out += NumberLine(ScaleHalfUp(averages.tncor, 100000));
        out += NumberLine(ScaleHalfUp(averages.dpcor, 100000));
        out += NumberLine(ScaleHalfUp(averages.nblWeight, 10));
    }
    return out;
}

std::string TriggerFileContent() { return ItemLine({Item{2.0}}); }

}  // namespace corvane
