/*
 * Tests the seasonal analysis of correction history content, mostly built row by row with the
 * testkit builders and passed through Analyse under the name correc.txt. The cases pin down which
 * records each season selects and when the light-edition correction applies. They also fix the
 * exact text of report lines, the five-record threshold for averages, which line ends the reading,
 * and the failures that end the pass. One test compares its report with a data file byte for byte,
 * and one runs a seeded generated history.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "analysis/seasonal_analysis.h"
#include "core/day_number.h"
#include "core/numbers.h"
#include "genhistory/history_generator.h"
#include "support/correc_lines.h"

namespace corvane {
namespace {

using testkit::Days;
using testkit::HistoryContent;
using testkit::HistoryLine;
using testkit::HistoryRow;

// Every report begins with these two CR LF heading lines, so expected reports are built on them.
const std::string kHeadings =
    "Values selected from correc.txt for approximately 1 and 2 years ago\r\n"
    "Analysis Date  Midpoint   tpcor     rgcor     tncor     dpcor   NBL weight\r\n";

// 17 May 2014 is day 5251: the seasons are centred on 4916 and 4551.
SeasonalInput May17(bool ilyr = true) { return {"2014", "5", "17", ilyr, '.'}; }

// The name given here is the one that failure messages carry, which the failure test looks for.
SeasonalResult Analyse(const std::string& content, const SeasonalInput& input = May17()) {
    return SeasonalAnalysisOfContent(content, "correc.txt", input);
}

std::string ReadData(const std::string& name) {
    // Read in binary so the CR LF line ends reach the comparison unchanged; a file that cannot be
    // opened gives an empty text.
    std::ifstream in(std::string(CORVANE_TEST_DATA) + "/analysis/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<HistoryRow> SameRows(int n, const HistoryRow& row) { return std::vector(n, row); }

TEST(SeasonalSelection, BothWindowsIncludeTheirBounds) {
    // Each case is one row with midpoint (first + last) / 2; a season takes midpoints up to 45
    // days either side of its centre, bounds included: 4871 and 4961 around 4916, 4506 and 4596
    // around 4551.
    struct Case {
        double first, last;
        bool selected;
    } cases[] = {
        {4870, 4871, false},  // midpoint 4870.5
        {4871, 4871, true},  {4916, 4916, true}, {4961, 4961, true}, {4961, 4962, false},  // 4961.5
        {4505, 4506, false},                                                               // 4505.5
        {4506, 4506, true},  {4551, 4551, true}, {4596, 4596, true}, {4596, 4597, false},  // 4596.5
        {4700, 4766, false},  // between the seasons
        {5206, 5207, false},  // the recent weeks
    };
    std::vector<HistoryRow> rows;
    std::vector<double> expected;
    for (const Case& c : cases) {
        rows.push_back(Days(c.first, c.last));
        if (c.selected) expected.push_back((c.first + c.last) / 2);
    }
    // The date boxes are read by their leading numbers.
    const SeasonalResult r = Analyse(HistoryContent(rows), {"2014 ", "5", "17th", true, '.'});
    ASSERT_FALSE(r.failure) << r.failure.Message();
    std::vector<double> got;
    for (const SelectedRecord& s : r.selection) got.push_back(s.midpoint);
    // The selection keeps the file's order, so the expected midpoints are pushed in case order.
    EXPECT_EQ(got, expected);
    EXPECT_EQ(r.count, static_cast<int>(expected.size()));
}

TEST(LiteCorrection, AdjustmentsAtHalfAndFullUse) {
    // The first row's values and results reappear in the report test below; one row has weight 50,
    // the other weight 100 with all four values zero.
    HistoryRow half = Days(4900, 4901);
    half.tp = "0.1", half.rg = "1.02", half.tn = "0.05", half.dp = "-0.3", half.w = "50";
    HistoryRow full = Days(4900, 4901);
    full.tp = "0", full.rg = "0", full.tn = "0", full.dp = "0", full.w = "100";
    const SeasonalResult r = Analyse(HistoryContent({half, full}));
    ASSERT_EQ(r.selection.size(), 2u);

    const SelectedRecord& a = r.selection[0];
    EXPECT_TRUE(a.corrected);
    EXPECT_DOUBLE_EQ(Round5(a.tp), 0.13624);
    EXPECT_DOUBLE_EQ(Round5(a.rg), 1.04846);
    EXPECT_DOUBLE_EQ(Round5(a.tn), 0.04847);
    EXPECT_DOUBLE_EQ(Round5(a.dp), -0.2875);
    EXPECT_DOUBLE_EQ(a.w, 50);

    const SelectedRecord& b = r.selection[1];
    EXPECT_TRUE(b.corrected);
    // At full weight the zero inputs do not stay zero: small adjustments remain, checked within a
    // tolerance, and dp becomes exactly 0.025.
    EXPECT_NEAR(b.tp, 0.00003, 0.000005);
    EXPECT_NEAR(b.rg, 0.00006, 0.000005);
    EXPECT_NEAR(b.tn, -0.000003, 0.0000005);
    EXPECT_DOUBLE_EQ(b.dp, 0.025);
    EXPECT_EQ(r.correctedCount, 2);
}

TEST(LiteCorrection, OnlyBeforeTheCutoffAndWithSomeLiteUse) {
    // 21 January 2017 is day 6230: the recent season is centred on the cut-off day 5895.
    struct Case {
        // Only the first case is corrected: its midpoint 5894.5 lies before 5895 and its weight is
        // 50. A midpoint of exactly 5895, as for 5890..5900, is not corrected, and weights 0,
        // empty and -5 count as no light-edition use.
        double first, last;
        std::string w;
        bool corrected;
    } cases[] = {
        {5894, 5895, "50", true},  // midpoint 5894.5
        {5895, 5895, "50", false}, {5890, 5900, "50", false}, {5860, 5860, "0", false},
        {5860, 5860, "", false},   {5860, 5860, "-5", false},
    };
    std::vector<HistoryRow> rows;
    for (const Case& c : cases) {
        HistoryRow row = Days(c.first, c.last);
        row.w = c.w;
        rows.push_back(row);
    }
    // All six midpoints lie within 45 days of 5895, so every row is selected and each index
    // matches its case.
    const SeasonalResult r = Analyse(HistoryContent(rows), {"2017", "1", "21", true, '.'});
    ASSERT_EQ(r.selection.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.selection[i].corrected, cases[i].corrected);
        if (!cases[i].corrected) {
            EXPECT_DOUBLE_EQ(r.selection[i].tp, 0.1);  // taken unchanged
        }
    }
    EXPECT_EQ(r.correctedCount, 1);
}

TEST(SeasonalReport, RecordLineHasItsExactBlanks) {
    HistoryRow row = Days(4900, 4901);
    row.date = "7/1/2013";
    row.tp = "0.1", row.rg = "1.02", row.tn = "0.05", row.dp = "-0.3", row.w = "50";
    // With the flag off the record line is still written: five places, no leading zero, the minus
    // before the point, and a blank before CR LF.
    const SeasonalResult r = Analyse(HistoryContent({row}), May17(false));
    EXPECT_EQ(
        r.report,
        kHeadings + "7/1/2013      4900.5      .13624    1.04846    .04847   -.2875    50 \r\n");
}

TEST(SeasonalReport, SmallNumbersAndTheUsersSeparator) {
    HistoryRow row = Days(5900, 5900);
    row.date = "1/1/2016";
    row.tp = "0.00001", row.rg = "2,5", row.tn = "-0.00004", row.dp = "0.000004", row.w = "12.5";
    // After the cut-off: the values are taken as they stand.
    SeasonalInput input{"2017", "1", "21", true, ','};
    // "2,5" is read with the comma separator as 2.5, and 12.5 is written back as 12,5.
    const SeasonalResult r = Analyse(HistoryContent({row}), input);
    // No exponent form; a value that rounds to nothing prints as 0.
    EXPECT_EQ(r.report,
              kHeadings + "1/1/2016      5900      ,00001    2,5   -,00004    0    12,5 \r\n");
}

// A history with pre-header noise, a 24-hour line, leading blanks, a six-blank separator, an
// empty weight, three light-edition analyses and a line after the one that ends the reading
// that could not even be split.
TEST(SeasonalReport, MixedHistoryGivesTheWholeReport) {
    // The expected report is compared byte for byte, so any change of blanks or line ends shows
    // here.
    const SeasonalResult r = Analyse(ReadData("correc_mixed.txt"));
    ASSERT_FALSE(r.failure) << r.failure.Message();
    EXPECT_EQ(r.report, ReadData("cortest_mixed.txt"));
    EXPECT_EQ(r.count, 5);
    EXPECT_EQ(r.correctedCount, 3);
    ASSERT_TRUE(r.averagesFormed);
    EXPECT_DOUBLE_EQ(r.averages.tpcor, 0.14651);
    EXPECT_DOUBLE_EQ(r.averages.rgcor, 1.03631);
    EXPECT_DOUBLE_EQ(r.averages.tncor, 0.05066);
    EXPECT_DOUBLE_EQ(r.averages.dpcor, -0.2055);
    EXPECT_DOUBLE_EQ(r.averages.nblWeight, 34);
    EXPECT_FALSE(r.showFewRecordsMessage);
}

TEST(SeasonalCount, FiveRecordsGiveAveragesFourDoNot) {
    struct Case {
        int records;
        bool ilyr;
        bool formed;
        bool message;
    } cases[] = {{5, true, true, false},
                 {5, false, true, false},
                 {4, true, false, true},
                 {4, false, false, false},
                 {0, true, false, true}};
    // One row decides it: four records form no averages, and then the few-records message comes
    // only when the flag is set.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.records) + (c.ilyr ? " ilyr" : " no ilyr"));
        // Days 4900 and 4901 give midpoint 4900.5, inside the season around 4916.
        std::vector<HistoryRow> rows = SameRows(c.records, Days(4900, 4901));
        rows.push_back(Days(5100, 5160));  // not selected
        const SeasonalResult r = Analyse(HistoryContent(rows), May17(c.ilyr));
        EXPECT_EQ(r.averagesFormed, c.formed);
        EXPECT_EQ(r.showFewRecordsMessage, c.message);
        if (c.formed) {
            EXPECT_DOUBLE_EQ(r.averages.tpcor, 0.1);
            EXPECT_NE(r.report.find("n =  5 \r\n"), std::string::npos);
        } else {
            // Headings and record lines only.
            std::string expected = kHeadings;
            for (int i = 0; i < c.records; ++i) {
                // Each default row prints its values rounded and without leading zeros: .1, 1,
                // .05, -.2 and weight 0.
                expected += "5/1/2013      4900.5      .1    1    .05   -.2    0 \r\n";
            }
            EXPECT_EQ(r.report, expected);
        }
    }
}

TEST(SeasonalBlocks, AllCorrectedOrNoneCorrected) {
    const std::string plainHeading = "Average values for analyses done without NUBRA-Lite";
    const std::string correctedHeading = "Average *corrected* values";
    HistoryRow lite = Days(4900, 4901);
    lite.w = "50";
    // Five rows with weight 50 give only the corrected block; five with the default weight 0 give
    // only the plain block.
    const SeasonalResult all = Analyse(HistoryContent(SameRows(5, lite)));
    EXPECT_EQ(all.report.find(plainHeading), std::string::npos);
    EXPECT_NE(all.report.find(correctedHeading), std::string::npos);
    EXPECT_EQ(all.correctedCount, 5);

    const SeasonalResult none = Analyse(HistoryContent(SameRows(5, Days(4900, 4901))));
    // The plain block's values line starts after 25 blanks and ends with the count.
    EXPECT_NE(none.report.find(plainHeading + " or after February 20, 2016\r\n" +
                               std::string(25, ' ') + " .1    1    .05   -.2    0   n =  5 \r\n"),
              std::string::npos);
    EXPECT_EQ(none.report.find(correctedHeading), std::string::npos);
}

TEST(SeasonalStop, TheLineThatEndsTheReadingDatesTheOverallBlock) {
    // 5162..5251 has midpoint 5206.5, outside both seasons, and its last day is the analysis
    // date's day 5251.
    HistoryRow reaching = Days(5162, 5251);  // reaches 17 May 2014 exactly
    reaching.date = "5/13/2014";
    std::vector<HistoryRow> rows = SameRows(5, Days(4900, 4901));
    rows.push_back(reaching);
    const std::string selectable = HistoryLine(Days(4900, 4901));
    // Nothing after the line that ends the reading is read, not even a line beyond the limits.
    const std::string stopped =
        HistoryContent(rows) + selectable + "\r\n" + selectable + "  a  b\r\n";
    const SeasonalResult r = Analyse(stopped);
    ASSERT_FALSE(r.failure) << r.failure.Message();
    EXPECT_EQ(r.count, 5);
    // The overall block is dated by the stopping line: its date and midpoint follow the word
    // inclusion.
    EXPECT_NE(r.report.find(
                  "inclusion\r\n5/13/2014      5206.5      .1    1    .05   -.2    0   n =  5 "),
              std::string::npos);

    // Without such a line the last line of the file ends the reading.
    HistoryRow last = Days(5100, 5101);
    last.date = "4/1/2014";
    // With 5100..5101 in place of the stopping row, the file's last line dates the block instead.
    rows.back() = last;
    const SeasonalResult toEnd = Analyse(HistoryContent(rows));
    EXPECT_NE(toEnd.report.find("inclusion\r\n4/1/2014      5100.5    "), std::string::npos);
}

TEST(SeasonalFailures, HistoryThatCannotBeReadEndsThePass) {
    const std::string five = HistoryContent(SameRows(5, Days(4900, 4901)));
    // The bad line carries three fields beyond the 24 of a history line.
    const std::string badLine = HistoryLine(Days(4900, 4901)) + "  one  too  many\r\n";
    struct Case {
        const char* name;
        std::string content;
        ReadFailure::Kind kind;
        std::size_t line;
        // "no header" shows that " date" and " Date", with one blank, are not taken as the header
        // that "  date", with two blanks, is.
        int selectedBefore;
    } cases[] = {
        {"empty file", "", ReadFailure::Kind::NoHeader, 0, 0},
        {"no header", "x\r\n Date\r\n date\r\n", ReadFailure::Kind::NoHeader, 0, 0},
        {"nothing after the header", "x\r\n  date\r\n", ReadFailure::Kind::NoRecord, 0, 0},
        {"line beyond the limits", five + badLine + five.substr(five.find("5/1")),
         ReadFailure::Kind::BeyondLimits, 8, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SeasonalResult r = Analyse(c.content);
        EXPECT_EQ(r.failure.kind, c.kind);
        EXPECT_EQ(r.failure.line, c.line);
        EXPECT_NE(r.failure.Message().find("correc.txt"), std::string::npos);
        EXPECT_FALSE(r.averagesFormed);
        EXPECT_FALSE(r.showFewRecordsMessage);
        // Records selected before the failure are still counted.
        EXPECT_EQ(r.count, c.selectedBefore);
        // Headings only when the history could be opened; never an averages block.
        if (c.kind == ReadFailure::Kind::NoHeader) {
            EXPECT_EQ(r.report, "");
        } else {
            EXPECT_EQ(r.report.rfind(kHeadings, 0), 0u);
            EXPECT_EQ(r.report.find("n = "), std::string::npos);
        }
    }

    // A path that cannot be opened fails as CannotOpen and gives no report.
    const SeasonalResult missing = SeasonalAnalysis("no-such-folder/correc.txt", May17());
    EXPECT_EQ(missing.failure.kind, ReadFailure::Kind::CannotOpen);
    EXPECT_EQ(missing.report, "");
}

// Three years of generated history with 12- and 24-hour lines, varying gaps and light-edition use
// in the early years: read to its end, both seasons found, every selected record in one of them.
TEST(SeasonalGenerated, RealisticHistoryReadsToTheEnd) {
    HistoryOptions options;
    // A fixed seed makes the generated history the same on every run.
    options.seed = 7;
    const SeasonalResult r = Analyse(GenerateHistory(options), {"2016", "5", "21", true, '.'});
    ASSERT_FALSE(r.failure) << r.failure.Message();
    ASSERT_TRUE(r.averagesFormed);
    EXPECT_GT(r.count, 100);
    EXPECT_GT(r.correctedCount, 0);
    // The recent season is centred 335 days before the analysis date and the earlier one 365 days
    // before that; the second check measures the distance to centre - 365.
    const double centre = DayNumber(5, 21, 2016) - 335;
    for (const SelectedRecord& s : r.selection) {
        EXPECT_TRUE(std::abs(s.midpoint - centre) <= 45 ||
                    std::abs(s.midpoint - centre + 365) <= 45)
            << s.midpoint;
    }
    EXPECT_NE(r.report.find("n = "), std::string::npos);
}

}  // namespace
}  // namespace corvane
