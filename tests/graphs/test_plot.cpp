// The plot as a list of drawing operations: grid, time scale, markers, means and labels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/day_number.h"
#include "graphs/plot.h"
#include "support/correc_lines.h"

namespace corvane {
namespace {

using testkit::History;
using testkit::HistoryLine;
using Kind = DrawOp::Kind;

// Builds the plot inputs. The end date, 31 December 2099, lies past every midpoint used here, so
// the date never stops reading early. Each listed series is ticked, and every series gets its
// colour from the table.
PlotInputs Inputs(std::initializer_list<Series> on = {}, bool fahrenheit = false,
                  std::string days = "180") {
    PlotInputs in;
    in.historyPath = "correc.txt";
    in.numDaysText = std::move(days);
    in.monthText = "12";
    in.dayText = "31";
    in.yearText = "2099";
    in.fahrenheit = fahrenheit;
    // Series values index the checked array directly, so a series listed twice is just ticked
    // once.
    for (Series s : on) in.checked[static_cast<int>(s)] = true;
    for (int k = 0; k < kSeriesCount; ++k) in.colours[k] = SeriesTable()[k].colour;
    return in;
}

// Runs the plot on history text built from the given lines. The name passed is the same as
// historyPath, so any message names that file.
PlotResult Plot(const PlotInputs& in, const std::vector<std::string>& lines) {
    return ComputePlotFromContent(in, History(lines), "correc.txt");
}

Rgb ColourOf(Series s) { return SeriesTable()[static_cast<int>(s)].colour; }

// Grid rows are the line ops whose two y ends are equal, kept in drawing order. Index i is the
// i-th row counted from y 80 downward.
std::vector<DrawOp> HorizontalLines(const PlotResult& r) {
    std::vector<DrawOp> out;
    for (const DrawOp& op : r.ops) {
        if (op.kind == Kind::Line && op.y == op.y2) out.push_back(op);
    }
    return out;
}

// Grid columns are the line ops whose two x ends are equal. The tests expect them in order from
// the right edge leftwards.
std::vector<DrawOp> VerticalLines(const PlotResult& r) {
    std::vector<DrawOp> out;
    for (const DrawOp& op : r.ops) {
        if (op.kind == Kind::Line && op.x == op.x2) out.push_back(op);
    }
    return out;
}

// Each series has its own table colour, so filtering by colour picks out one series' markers.
std::vector<DrawOp> MarkersIn(const PlotResult& r, Rgb colour) {
    std::vector<DrawOp> out;
    for (const DrawOp& op : r.ops) {
        if (op.kind == Kind::Marker && op.colour == colour) out.push_back(op);
    }
    return out;
}

struct TextAt {
    double x, y;
    std::string text;
    Rgb colour;
};

// Every text in drawing order with the text colour in force when it was drawn.
std::vector<TextAt> Texts(const PlotResult& r) {
    std::vector<TextAt> out;
    // Text colour starts as black, a Clear resets it to black, and each TextColour op replaces it.
    // A Text op's aux indexes r.texts.
    Rgb colour = kBlack;
    for (const DrawOp& op : r.ops) {
        if (op.kind == Kind::Clear) colour = kBlack;
        if (op.kind == Kind::TextColour) colour = op.colour;
        if (op.kind == Kind::Text) out.push_back({op.x, op.y, r.texts[op.aux], colour});
    }
    return out;
}

// The last text drawn at a place: the one that is seen.
const TextAt* SeenAt(const std::vector<TextAt>& texts, double x, double y) {
    // Later matches replace earlier ones, so the result is the text drawn on top. It is null when
    // no text lies within 1e-6 of the point.
    const TextAt* seen = nullptr;
    for (const TextAt& t : texts) {
        if (std::abs(t.x - x) < 1e-6 && std::abs(t.y - y) < 1e-6) seen = &t;
    }
    return seen;
}

// A single record, used where only the frame, scales and labels matter.
const std::vector<std::string> kOneRecord = {HistoryLine(5890, 5910)};

TEST(PlotGrid, RowsPerUnitWithDarkEvenRowsAndThickCentreLine) {
    struct Case {
        bool fahrenheit;
        std::initializer_list<Series> on;
        std::size_t rows;
        double spacing;
        bool thick;
        Rgb centreColour;
    };
    // Celsius gives 11 rows 630 apart over the 6300-unit height; Fahrenheit gives 21 rows 315
    // apart. The centre row at y 3230 is index 5 in Celsius, so odd and light grey, and index 10
    // in Fahrenheit, so even and dark grey. It is thick only in the cases that tick TempIntercept,
    // Slope or RangeFactor.
    const Case cases[] = {
        {false, {Series::Mae}, 11, 630, false, kLightGrey},
        {false, {Series::TempIntercept}, 11, 630, true, kLightGrey},
        {true, {Series::Mae, Series::NblWeight}, 21, 315, false, kDarkGrey},
        {true, {Series::Slope}, 21, 315, true, kDarkGrey},
        {true, {Series::RangeFactor, Series::DewPointOffset}, 21, 315, true, kDarkGrey},
    };
    for (const Case& c : cases) {
        const PlotResult r = Plot(Inputs(c.on, c.fahrenheit), kOneRecord);
        ASSERT_TRUE(r.failure.empty()) << r.failure;
        // Every successful plot begins by clearing the surface.
        ASSERT_EQ(r.ops.front().kind, Kind::Clear);
        const auto rows = HorizontalLines(r);
        ASSERT_EQ(rows.size(), c.rows);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_DOUBLE_EQ(rows[i].y, 80 + i * c.spacing);
            EXPECT_EQ(rows[i].x, 250);
            EXPECT_EQ(rows[i].x2, 13450);
            EXPECT_EQ(rows[i].colour, i % 2 == 0 ? kDarkGrey : kLightGrey);
        }
        // The pen widths around the centre line, and nowhere else.
        const auto centre = std::find_if(r.ops.begin(), r.ops.end(), [](const DrawOp& op) {
            // Finds the centre row. When thick, width 3 is set just before it and width 1 just
            // after, and those are the only two PenWidth ops.
            return op.kind == Kind::Line && op.y == 3230 && op.y2 == 3230;
        });
        ASSERT_NE(centre, r.ops.end());
        EXPECT_EQ(centre->colour, c.centreColour);
        const auto widths = std::count_if(
            r.ops.begin(), r.ops.end(), [](const DrawOp& op) { return op.kind == Kind::PenWidth; });
        if (c.thick) {
            EXPECT_EQ((centre - 1)->kind, Kind::PenWidth);
            EXPECT_EQ((centre - 1)->aux, 3);
            EXPECT_EQ((centre + 1)->kind, Kind::PenWidth);
            EXPECT_EQ((centre + 1)->aux, 1);
            EXPECT_EQ(widths, 2);
        } else {
            EXPECT_EQ(widths, 0);
        }
    }
}

TEST(PlotGrid, VerticalLinesEveryFiveDaysFromTheRightEdge) {
    const PlotResult r = Plot(Inputs({Series::Mae}), kOneRecord);
    const auto lines = VerticalLines(r);
    // 180 days in five-day steps is 36 steps of 13200/36 ≈ 366.67 units. That gives 37 lines from
    // x 13450 down to exactly 250, alternating dark and light grey.
    ASSERT_EQ(lines.size(), 37u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_NEAR(lines[i].x, 13450 - i * (13200 / 36.0), 1e-6);
        EXPECT_EQ(lines[i].y, 80);
        EXPECT_EQ(lines[i].y2, 6380);
        EXPECT_EQ(lines[i].colour, i % 2 == 0 ? kDarkGrey : kLightGrey);
    }
    EXPECT_NEAR(lines.back().x, 250, 1e-6);

    // Seven days: a step of 1.4 five-day steps, two lines and no line at the left edge.
    const PlotResult week = Plot(Inputs({Series::Mae}, false, "7"), kOneRecord);
    const auto two = VerticalLines(week);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].x, 13450);
    // For 7 days one five-day step is 13200 × 5/7 ≈ 9428.57 units. The second line sits at 13450 −
    // 9428.57 = 4021.43, and the third, at about −5407.14, is not drawn.
    EXPECT_NEAR(two[1].x, 4021.43, 0.01);
    // Day numbers for i = 0 and 2; the second lies far off the surface.
    std::vector<TextAt> days;
    for (const TextAt& t : Texts(week)) {
        if (t.y == 6430) days.push_back(t);
    }
    ASSERT_EQ(days.size(), 2u);
    // The label for i = 2 is still emitted near −5407.14, shifted left by less than 150 units.
    EXPECT_LT(days[1].x, -5407 + 1);
    EXPECT_GT(days[1].x, -5407 - 150);
}

TEST(PlotMarkers, PlacedOnTheTimeScaleAndSkippedFromExactlyNDaysBack) {
    // Midpoints 0, 179, 180 and 181 days before the latest (which is last in the file).
    const PlotResult r =
        Plot(Inputs({Series::Mae}),
             {HistoryLine(5719, 5719, {{18, "100"}}), HistoryLine(5720, 5720, {{18, "100"}}),
              HistoryLine(5721, 5721, {{18, "2"}}), HistoryLine(5900, 5900, {{18, "1"}})});
    ASSERT_TRUE(r.failure.empty()) << r.failure;
    const auto points = MarkersIn(r, ColourOf(Series::Mae));
    // Ages 181 and 180 are dropped and 179 and 0 are kept. Age 179 lands at 13450 − 179 ×
    // 13200/180 = 323.33, and age 0 at the right edge.
    ASSERT_EQ(points.size(), 2u);
    EXPECT_NEAR(points[0].x, 323.3333, 1e-3);
    EXPECT_EQ(points[1].x, 13450);
    EXPECT_EQ(r.recordsShown, 2u);
    // The caption averages only the two shown records: (2 + 1)/2 = 1.50. The two values of 100 out
    // of view do not count.
    EXPECT_EQ(r.captions[static_cast<int>(Series::Mae)], " 1.50");
}

TEST(PlotMarkers, HeightsOnEachScaleAndMeansInTheDisplayUnit) {
    // A Fahrenheit line with an error of 1.8 and a Celsius line with 1.0: both 1 degree C.
    const std::vector<std::string> pair = {
        HistoryLine(5890, 5890, {{18, "1.8"}, {19, "F"}, {12, "1.1"}, {8, "900"}}),
        HistoryLine(5900, 5900, {{18, "1.0"}, {19, "C"}, {12, "0.9"}, {8, "900"}})};
    const auto on = {Series::Mae, Series::RangeFactor, Series::ForecastCount};
    struct Case {
        bool fahrenheit;
        double y;
        const char* caption;
    };
    // On the error scale, Celsius maps 1 °C to 1260 units, giving 6380 − 1260 = 5120. Fahrenheit
    // maps 1 °F to 630, so 1.8 °F gives 6380 − 1134 = 5246. The mean caption follows the display
    // unit.
    for (const Case& c : {Case{false, 5120, " 1.00"}, Case{true, 5246, " 1.80"}}) {
        const PlotResult r = Plot(Inputs(on, c.fahrenheit), pair);
        ASSERT_TRUE(r.failure.empty()) << r.failure;
        const auto mae = MarkersIn(r, ColourOf(Series::Mae));
        ASSERT_EQ(mae.size(), 2u);
        EXPECT_NEAR(mae[0].y, c.y, 1e-9);
        EXPECT_NEAR(mae[1].y, c.y, 1e-9);
        EXPECT_EQ(r.captions[static_cast<int>(Series::Mae)], c.caption);
        const auto rf = MarkersIn(r, ColourOf(Series::RangeFactor));
        ASSERT_EQ(rf.size(), 2u);
        // Range factor 1 sits at the centre, 3230, and each 0.1 moves it 630 units: 1.1 → 2600 and
        // 0.9 → 3860. The two average to 1.000.
        EXPECT_NEAR(rf[0].y, 2600, 1e-6);
        EXPECT_NEAR(rf[1].y, 3860, 1e-6);
        EXPECT_EQ(r.captions[static_cast<int>(Series::RangeFactor)], "1.000");
        const auto nf = MarkersIn(r, ColourOf(Series::ForecastCount));
        ASSERT_EQ(nf.size(), 2u);
        // The count scale gives 6.3 units per count, so 900 lands at 6380 − 5670 = 710.
        EXPECT_NEAR(nf[0].y, 710, 1e-9);
        EXPECT_EQ(r.captions[static_cast<int>(Series::ForecastCount)], " 900.0");
        // Means are given for every series, chosen or not.
        EXPECT_EQ(r.captions[static_cast<int>(Series::AnalysisLength)], "   1.0");
    }
    // The axis number "900" stands 100 units above the height it marks.
    const auto texts = Texts(Plot(Inputs(on), pair));
    // The marker for 900 is at 710, so its label is at 610, coloured like the series.
    const TextAt* n900 = SeenAt(texts, 13600, 610);
    ASSERT_NE(n900, nullptr);
    EXPECT_EQ(n900->text, "900");
    EXPECT_EQ(n900->colour, ColourOf(Series::ForecastCount));
}

TEST(PlotAxisNumbers, ErrorScaleAndOverdrawOfTheSharedRightHandScales) {
    const auto on = {Series::Mae, Series::TempIntercept, Series::DewPointOffset,
                     Series::RangeFactor, Series::Slope};
    // Fahrenheit with five series ticked, so several series draw the shared right-hand scales at
    // the same spots. SeenAt returns whichever was drawn last.
    const auto texts = Texts(Plot(Inputs(on, true), kOneRecord));
    for (int i = 0; i <= 10; ++i) {
        // Error labels 0 to 9 sit at x 30 and the wider "10" at x 10, each 100 units above its
        // row.
        const TextAt* t = SeenAt(texts, i == 10 ? 10 : 30, 6280 - 630 * i);
        ASSERT_NE(t, nullptr) << i;
        EXPECT_EQ(t->text, " " + std::to_string(i) + " ");
        EXPECT_EQ(t->colour, ColourOf(Series::Mae));
    }
    for (int i = -3; i <= 3; ++i) {
        const bool odd = i % 2 != 0;
        const TextAt* ti = SeenAt(texts, 13500, 3130 - 630 * i);
        ASSERT_NE(ti, nullptr);
        EXPECT_EQ(ti->text, (i < 0 ? "-" : " ") + std::to_string(std::abs(i)) + " ");
        // At x 13500, even steps end in the intercept colour and odd steps in the dew point
        // colour, so the two series' labels overdraw each other alternately.
        EXPECT_EQ(ti->colour, ColourOf(odd ? Series::DewPointOffset : Series::TempIntercept));
        // At x 13700, or 13780 for the shorter centre label, slope is on top at odd steps and
        // range factor at even ones.
        const TextAt* rf = SeenAt(texts, i == 0 ? 13780 : 13700, 3130 - 630 * i);
        ASSERT_NE(rf, nullptr);
        EXPECT_EQ(rf->colour, ColourOf(odd ? Series::Slope : Series::RangeFactor));
    }
    // Range factor labels put 1 at the centre with 0.1 per 630 units, so three steps down reads .7
    // and one step up reads 1.1.
    EXPECT_EQ(SeenAt(texts, 13700, 3130 + 1890)->text, " .7 ");
    EXPECT_EQ(SeenAt(texts, 13780, 3130)->text, " 1 ");
    EXPECT_EQ(SeenAt(texts, 13700, 3130 - 630)->text, " 1.1 ");

    // Alone, the dew point offset draws all seven; in Celsius the outer ones fall off.
    const auto alone = Texts(Plot(Inputs({Series::DewPointOffset}), kOneRecord));
    EXPECT_EQ(SeenAt(alone, 13500, 3130)->colour, ColourOf(Series::DewPointOffset));
    // In Celsius one degree is 1260 units, so +3 lies 3780 above the label line, past the
    // surface's top. The label is still drawn there.
    EXPECT_NE(SeenAt(alone, 13500, 3130 - 6300 * 3 / 5.0), nullptr);
    EXPECT_EQ(SeenAt(alone, 13500, 3130 + 1260)->text, "-1 ");
}

TEST(PlotLabels, DayNumbersEveryTenDaysAndMonthNumbersInRed) {
    // With 31 March 2016 at the right edge, labels on every second five-day line read 31, 21, 11
    // and 1. Month numbers appear only where the date falls on days 10 to 19: here 16 March (i =
    // 3) and 15 February (i = 9).
    const double last = DayNumber(3, 31, 2016);  // the latest midpoint
    const PlotResult r = Plot(Inputs({Series::Mae}), {HistoryLine(last, last)});
    const double w = 13200 / 36.0;
    const auto texts = Texts(r);
    struct Expect {
        double x, y;
        const char* text;
        Rgb colour;
    };
    // The left shift of each label differs with its text.
    const Expect seen[] = {
        {13450 - 120, 6430, " 31 ", kBlack},
        {13450 - 2 * w - 120, 6430, " 21 ", kBlack},
        {13450 - 4 * w - 140, 6430, " 11 ", kBlack},
        {13450 - 6 * w - 90, 6430, " 1 ", kBlack},
        {13450 - 3 * w - 100, 6590, " 3 ", kMonthRed},
        {13450 - 9 * w - 100, 6590, " 2 ", kMonthRed},
    };
    for (const Expect& e : seen) {
        const TextAt* t = SeenAt(texts, e.x, e.y);
        ASSERT_NE(t, nullptr) << e.text;
        EXPECT_EQ(t->text, e.text);
        EXPECT_EQ(t->colour, e.colour);
    }
    // March 6 (i = 5) falls outside days 10 to 19: no month number there.
    EXPECT_EQ(SeenAt(texts, 13450 - 5 * w - 100, 6590), nullptr);

    // A history from 2000 is labelled with its own dates (9 April 2000 is day 100).
    const auto old = Texts(Plot(Inputs({Series::Mae}), {HistoryLine(100, 100)}));
    // The one-digit label " 9 " takes the same 90-unit shift as " 1 " above.
    ASSERT_NE(SeenAt(old, 13450 - 90, 6430), nullptr);
    EXPECT_EQ(SeenAt(old, 13450 - 90, 6430)->text, " 9 ");
}

// The limit the message states is the limit applied: as many records in the span as it allows
// plot, one more is refused with that number; records out of the span do not count.
TEST(PlotReading, TheRecordLimitIsTheNumberTheMessageStates) {
    // Out-of-span records from day 3000 come first, then in-span ones from day 4000. With the
    // latest at most 4005 and a 180-day span, none of the 3000s are in view.
    const auto lines = [](int inSpan, int outOfSpan) {
        std::vector<std::string> v;
        for (int k = 0; k < outOfSpan; ++k) v.push_back(HistoryLine(3000 + k, 3000 + k));
        for (int k = 0; k < inSpan; ++k) v.push_back(HistoryLine(4000 + k, 4000 + k));
        return v;
    };
    PlotInputs in = Inputs({Series::Mae});
    // With a limit of 5, five in-span records plot despite 20 more out of span. Six fail with 5 in
    // the message, and nothing is drawn.
    in.recordLimit = 5;
    // Reading stops at day 4100, which is after all these lines, so only the limit decides.
    const CalendarDate stop = *DateOfDayNumber(4100);
    in.monthText = std::to_string(stop.month);
    in.dayText = std::to_string(stop.day);
    in.yearText = std::to_string(stop.year);
    EXPECT_EQ(Plot(in, lines(5, 20)).failure, "");
    const PlotResult over = Plot(in, lines(6, 0));
    EXPECT_EQ(over.failure.rfind("More than 5 analyses in correc.txt lie within the 180 days", 0),
              0u)
        << over.failure;
    EXPECT_TRUE(over.ops.empty());
}

TEST(PlotReading, StopsAfterTheLatestDayAndTakesTheTrueMaximum) {
    // A line that cannot be read as a record. It is placed where only a reader that goes past the
    // stop date meets it.
    const std::string beyond = "a b c d e f g h i j k l m n o p q r s t u v w x y z";
    const std::vector<std::string> lines = {HistoryLine(4080, 4090), HistoryLine(3900, 4100),
                                            HistoryLine(4400, 4500), beyond};
    PlotInputs in = Inputs({Series::Mae}, false, "1000");
    const CalendarDate stop = *DateOfDayNumber(4100);
    in.monthText = std::to_string(stop.month);
    in.dayText = std::to_string(stop.day);
    in.yearText = std::to_string(stop.year);
    const PlotResult r = Plot(in, lines);
    ASSERT_TRUE(r.failure.empty()) << r.failure;
    EXPECT_EQ(r.recordsRead, 2u);    // the line that meets the date is used, nothing after it
    EXPECT_EQ(r.maxMidpoint, 4085);  // not the midpoint of the last record read
    const auto points = MarkersIn(r, ColourOf(Series::Mae));
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].x, 13450);
    // The 4000 midpoint lies 85 days before 4085, so it sits at 13450 − 85 × 13.2 = 12328.
    EXPECT_NEAR(points[1].x, 13450 - 85 * 13200 / 1000.0, 1e-9);

    // With a later date the reader reaches the line beyond the limits: nothing is drawn.
    const PlotResult all = Plot(Inputs({Series::Mae}, false, "1000"), lines);
    // The failure names the bad line, and no op is drawn.
    EXPECT_NE(all.failure.find("Line 6"), std::string::npos) << all.failure;
    EXPECT_TRUE(all.ops.empty());
}

TEST(PlotChecks, FailuresDrawNothing) {
    struct Case {
        const char* days;
        const char* month;
        std::vector<std::string> lines;
        const char* path;  // read from a file instead of the lines when set
        const char* inMessage;
    };
    const std::string days = "Please enter a value in the 'Number of days' box.";
    // Empty text, non-numbers and text with trailing words get the prompt. Counts of 0, negatives,
    // values above 36500 and the tiny 1e-320 get a message naming 36500.
    const Case cases[] = {
        {"", "5", kOneRecord, nullptr, days.c_str()},
        {"abc", "5", kOneRecord, nullptr, days.c_str()},
        {"180 days", "5", kOneRecord, nullptr, days.c_str()},
        {"0", "5", kOneRecord, nullptr, "36500"},
        {"-5", "5", kOneRecord, nullptr, "36500"},
        {"36501", "5", kOneRecord, nullptr, "36500"},
        {"1e12", "5", kOneRecord, nullptr, "36500"},
        {"1e-320", "5", kOneRecord, nullptr, "36500"},
        {"180", "May", kOneRecord, nullptr, "Month box holds \"May\""},
        {"180", "", kOneRecord, nullptr, "Month box"},
        {"180", "5", {}, nullptr, "no data line"},
        {"180", "5", {}, "no-such-folder/correc.txt", "no-such-folder/correc.txt"},
        {"180", "5", {}, CORVANE_TEST_DATA "/graphs/no_header.txt", "no header"},
    };
    for (const Case& c : cases) {
        PlotInputs in = Inputs({Series::Mae}, false, c.days);
        in.monthText = c.month;
        PlotResult r;
        // Only the missing-folder and no-header cases read a file through ComputePlot.
        if (c.path) {
            in.historyPath = c.path;
            r = ComputePlot(in);
        } else {
            r = Plot(in, c.lines);
        }
        EXPECT_NE(r.failure.find(c.inMessage), std::string::npos)
            << c.days << " / " << c.month << ": " << r.failure;
        // A failure leaves both the op list and every caption empty.
        EXPECT_TRUE(r.ops.empty());
        EXPECT_TRUE(std::none_of(r.captions.begin(), r.captions.end(),
                                 [](const auto& cap) { return cap.has_value(); }));
    }
    // The prompt alone is the whole message, with nothing added.
    EXPECT_EQ(Plot(Inputs({}, false, "x"), kOneRecord).failure, days);
    // The largest allowed count still plots, and quickly.
    EXPECT_TRUE(Plot(Inputs({}, false, "36500"), kOneRecord).failure.empty());
}

TEST(PlotChecks, NoRecordInViewKeepsTheMeansAndUsesTheUsersSeparator) {
    PlotInputs in = Inputs({Series::RangeFactor});
    // The user's separator replaces the decimal point in captions and axis labels alike.
    in.separator = ',';
    // Only blank lines and one record: blank lines are neither drawn nor counted, even when the
    // span reaches back to their midpoint of 0.
    in.numDaysText = "36500";
    const PlotResult r = ComputePlot([&] {
        PlotInputs f = in;
        f.historyPath = CORVANE_TEST_DATA "/graphs/blank_lines.txt";
        return f;
    }());
    ASSERT_TRUE(r.failure.empty()) << r.failure;
    EXPECT_EQ(r.recordsShown, 2u);
    EXPECT_EQ(MarkersIn(r, ColourOf(Series::RangeFactor)).size(), 2u);
    // Mae gets a caption even though only the range factor is ticked.
    EXPECT_EQ(r.captions[static_cast<int>(Series::Mae)], " 1,50");
    EXPECT_EQ(SeenAt(Texts(r), 13700, 3130 + 1890)->text, " ,7 ");

    // A history of blank lines only: no marker, nothing counted, the captions stay.
    const PlotResult none = Plot(Inputs({Series::Mae}, false, "10"), {"", ""});
    ASSERT_TRUE(none.failure.empty()) << none.failure;
    EXPECT_EQ(none.recordsShown, 0u);
    EXPECT_TRUE(MarkersIn(none, ColourOf(Series::Mae)).empty());
    // With no record, the captions stay unset, even for a ticked series.
    EXPECT_FALSE(none.captions[0].has_value());
}

}  // namespace
}  // namespace corvane
