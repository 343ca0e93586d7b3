/*
 * Checks the history generator against the correction history reader. Generation is deterministic
 * for a seed. A long generated file splits completely into records under ReaderRules::Full with
 * plausible field values. A single line's default layout and its variants come out as SplitLine
 * expects.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/correction_history.h"
#include "core/day_number.h"
#include "history_generator.h"

namespace corvane {
namespace {

// Equal options must give equal bytes, and changing the seed alone must change them, so the seed
// drives every random choice.
TEST(HistoryGenerator, SameSeedSameBytes) {
    HistoryOptions options;
    options.lines = 50;
    EXPECT_EQ(GenerateHistory(options), GenerateHistory(options));
    HistoryOptions other = options;
    other.seed = 2;
    EXPECT_NE(GenerateHistory(options), GenerateHistory(other));
}

// A multi-year history reads completely by both rule sets' splitting, with every kind of line
// the host writes, one line per day up to the end date.
TEST(HistoryGenerator, ReadsAsARealisticHistory) {
    HistoryOptions options;
    options.seed = 42;
    options.lines = 4000;
    options.endYear = 2020;
    options.endMonth = 3;
    options.endDay = 1;
    const std::string history = GenerateHistory(options);
    ASSERT_EQ(history.substr(history.size() - 2), "\r\n");

    ReadFailure failure;
    CorrectionReader reader(history, "generated", ReaderRules::Full(), failure);
    ASSERT_FALSE(failure) << failure.Message();
    CorrectionRecord r;
    std::size_t lines = 0, ampm = 0, liteBefore = 0, liteAfter = 0, before = 0, after = 0;
    std::set<std::string> units, gapsSeen;
    double previousLast = -1e9;
    // Field 7 plus 4 gives a line's own date, as the check on the last line against the end date
    // shows. This splits the lines at 20 February 2016.
    const double change = DayNumber(2, 20, 2016);
    while (!reader.AtEnd()) {
        ASSERT_TRUE(reader.NextRecord(r, failure)) << failure.Message();
        ++lines;
        if (r.Field(3) == "AM" || r.Field(3) == "PM") ++ampm;
        EXPECT_EQ(r.Field(4), "Atlanta.nbf");
        if (lines > 1) {
            // Each line's last day is exactly one more than the previous line's.
            EXPECT_EQ(r.Number(7) - previousLast, 1.0);  // one line per day
        }
        previousLast = r.Number(7);
        EXPECT_GE(r.AnalysisLength(), 30);
        EXPECT_LE(r.AnalysisLength(), 120);
        EXPECT_NEAR(r.Number(12), 1.0, 0.25);
        EXPECT_NEAR(r.Number(14), 1.0, 0.2);
        units.insert(std::string(r.Field(19)));
        const bool lite = r.Number(24) > 0;
        if (r.Number(7) + 4 < change) {
            ++before;
            liteBefore += lite;
        } else {
            ++after;
            liteAfter += lite;
        }
    }
    EXPECT_EQ(lines, 4000u);
    EXPECT_EQ(previousLast, DayNumber(3, 1, 2020) - 4);
    // Between 200 and 3800 of the 4000 lines carry AM or PM, so the file mixes 12-hour and 24-hour
    // times.
    EXPECT_GT(ampm, 200u);
    EXPECT_LT(ampm, 3800u);
    EXPECT_EQ(units, (std::set<std::string>{"C", "F"}));
    // At least half of the lines before the change must have a nonzero field 24, and at most a
    // fifth after it.
    EXPECT_GT(liteBefore * 2, before);  // most lines used the light edition before the change
    EXPECT_LT(liteAfter * 5, after);    // few after it
    EXPECT_NE(history.find("2/20/2016"), std::string::npos);
    EXPECT_NE(history.find("      "), std::string::npos);  // blank runs of six
}

TEST(HistoryGenerator, LineLayout) {
    HistoryLineValues v;
    EXPECT_EQ(HistoryLine(v),
              "5/17/2014  2:30:05  PM  Atlanta.nbf  5200  to  5289  87  .13624  -.41  rf  1.0213"
              "  .08210  .9934  -.04120  .35  mae  3.21  F  3.05  raw  4.40  nbl%  62");
    // With a 24-hour time and no AM/PM field, the first fields end up one blank apart. SplitLine
    // must still find the file name as field 4 and the last value as field 24, despite the
    // trailing blanks.
    v.twentyFourHour = true;
    v.gaps = {1};
    v.trailingBlanks = 2;
    v.fahrenheit = false;
    const std::string line = HistoryLine(v);
    EXPECT_EQ(line.substr(0, 30), "5/17/2014 14:30:05 Atlanta.nbf");
    CorrectionRecord r;
    ASSERT_TRUE(SplitLine(line, ReaderRules::Full(), r));
    EXPECT_EQ(r.Field(4), "Atlanta.nbf");
    EXPECT_EQ(r.Field(19), "C");
    EXPECT_EQ(r.Field(24), "62");
    EXPECT_EQ(HistoryHeaderLine().substr(0, 6), "  date");
}

}  // namespace
}  // namespace corvane
