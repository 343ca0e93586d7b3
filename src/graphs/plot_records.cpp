/*
 * Reads correction records one at a time into a RecordTable, turning each into a GraphRecord that
 * holds its midpoint and its ten series values. Reading stops after the first record whose last
 * day reaches the latest day, or at the end of the file. A failure to open or read the file, or a
 * span holding more records than the table's limit, comes back as a message in RecordsRead. The
 * count includes every record read, blank ones too.
 */
#include "graphs/plot_records.h"

namespace corvane {

namespace {

constexpr int Idx(Series s) { return static_cast<int>(s); }

// `lastDay` is the record's last day, which the caller has read already: the first and last days
// are read once each for the midpoint and the analysis length.
GraphRecord MakeGraphRecord(const CorrectionRecord& rec, double lastDay) {
    namespace f = history_field;
    GraphRecord g;
    // Fahrenheit values are divided by 1.8 with no offset, so MAE 3.6 becomes 2.0; the unitless
    // series keep their values.
    const double r = rec.Field(f::kUnitFlag) == "F" ? 1.8 : 1.0;
    const double firstDay = rec.Number(f::kFirstDay);
    // With first day 100 and last day 110, the midpoint is 105 and the analysis length is 11,
    // since both end days count.
    g.midpoint = (firstDay + lastDay) / 2.0;
    g.value[Idx(Series::Mae)] = rec.Number(f::kMae) / r;
    g.value[Idx(Series::PredictedMae)] = rec.Number(f::kPredictedMae) / r;
    g.value[Idx(Series::RawMae)] = rec.Number(f::kRawMae) / r;
    g.value[Idx(Series::TempIntercept)] = rec.Number(f::kTempIntercept) / r;
    g.value[Idx(Series::RangeFactor)] = rec.Number(f::kRangeFactor);
    g.value[Idx(Series::Slope)] = rec.Number(f::kSlope);
    g.value[Idx(Series::DewPointOffset)] = rec.Number(f::kDewPointOffset) / r;
    g.value[Idx(Series::AnalysisLength)] = lastDay - firstDay + 1.0;
    g.value[Idx(Series::ForecastCount)] = rec.Number(f::kForecastCount);
    g.value[Idx(Series::NblWeight)] = rec.Number(f::kNblWeight);
    return g;
}

}  // namespace

RecordsRead ReadRecords(CorrectionReader& reader, const ReadFailure& openFailure, double latestDay,
                        const std::string& name, const std::string& numDaysText,
                        RecordTable& table) {
    RecordsRead read;
    if (openFailure) {
        read.failure = openFailure.Message();
        return read;
    }
    // Both the limit check during Add and the final check in Settle end with this same message.
    const auto tooMany = [&] {
        read.failure = "More than " + std::to_string(table.Limit()) + " analyses in " + name +
                       " lie within the " + numDaysText +
                       " days to plot, more than a plot can hold. Please plot fewer days.";
        return read;
    };
    // Settle drops the records now out of view before the last limit check, because Add checks
    // only when the table has doubled.
    const auto settled = [&] { return table.Settle() ? read : tooMany(); };
    CorrectionRecord rec;
    for (;;) {
        ReadFailure f;
        if (!reader.NextRecord(rec, f)) {
            // Running out of records after at least one was read is a normal end; a file with no
            // records at all is a failure.
            if (f.kind == ReadFailure::Kind::NoRecord && read.count > 0) return settled();
            read.failure = f ? f.Message()
                             : "The file " + name + " could not be read after line " +
                                   std::to_string(rec.lineNumber) + ".";
            return read;
        }
        ++read.count;
        const double lastDay = rec.Number(history_field::kLastDay);
        // A blank record still counts as read, and it can still end the loop below.
        if (!rec.IsBlank() && !table.Add(MakeGraphRecord(rec, lastDay))) return tooMany();
        if (lastDay >= latestDay || reader.AtEnd()) return settled();
    }
}

}  // namespace corvane
