// Painting the operation list: the fast way gives the same pixels as one operation at a time,
// and keeping one marker per series and pixel gives the same pixels as keeping every marker.
#include <gtest/gtest.h>

#include <QPainter>
#include <QPen>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "graphs/plot.h"
#include "graphs/plot_render.h"
#include "support/correc_lines.h"

namespace corvane {
namespace {

// Markers everywhere, also on and beyond the edges of the surface and off every scale.
std::vector<std::string> MarkersEverywhere() {
    // Four hundred records, each giving one value for every listed field, so each series gets a
    // marker per record.
    std::vector<std::string> lines;
    for (int i = 0; i < 400; ++i) {
        // Record midpoints step by 0.45 from 5000 up to 5179.55, and each record spans three
        // either side. For example, i = 10 gives mid 5004.5 and the span 5001.5 to 5007.5.
        const double mid = 5000 + i * 0.45;
        // The value cycles through 37 steps of 0.17, from -1.5 up to 4.62. The same text goes into
        // several fields, so markers of different series land on the same heights.
        const std::string v = std::to_string((i % 37) * 0.17 - 1.5);
        lines.push_back(testkit::HistoryLine(mid - 3, mid + 3,
                                             {{10, v},
                                              {12, std::to_string(0.8 + (i % 9) * 0.05)},
                                              {14, v},
                                              {16, v},
                                              {18, std::to_string(i % 13)},
                                              {19, i % 3 == 0 ? "F" : "C"},
                                              {20, v},
                                              {22, v},
                                              {8, std::to_string(i * 3)},
                                              {24, std::to_string(i % 101)}}));
    }
    // One last record holds 1e300 and -99999999, values that fall off every scale. Both paint
    // modes must agree on it, and neither may throw.
    lines.push_back(testkit::HistoryLine(5180, 5180, {{18, "1e300"}, {12, "-99999999"}}));
    return lines;
}

// Two thousand records within three days, whose series meet on a few heights in ever changing
// order: intercept and dew point offset on the same degrees, range factor and slope on the same
// factors, the three errors on the same degrees, on a scale of whole pixels and in between.
std::vector<std::string> CrowdedAndOverlapping() {
    std::vector<std::string> lines;
    for (int i = 0; i < 2000; ++i) {
        // Midpoints repeat every 60 records, between 5200 and 5202.95. So 2000 records pile onto
        // 60 positions, about 33 on each.
        const double mid = 5200 + (i % 60) * 0.05;
        const auto pick = [&](int salt, const std::vector<const char*>& from) {
            // The index is (i * salt / 7) % size, with integer division, so neighbouring records
            // often share a value. For example, i = 10 and salt 3 give 30 / 7 = 4, then 4 % 5 = 4,
            // which picks "0.01". Each field has its own salt, so the order in which series
            // overlap keeps changing.
            return std::string(from[static_cast<std::size_t>((i * salt / 7) % from.size())]);
        };
        // Several fields share one list of values, which forces their markers onto the same
        // heights.
        const std::vector<const char*> degrees = {"-1", "0", "0.5", "1", "0.01"};
        const std::vector<const char*> factors = {"0.9", "1", "1.1", "1.002"};
        lines.push_back(testkit::HistoryLine(mid, mid,
                                             {{10, pick(3, degrees)},
                                              {16, pick(5, degrees)},
                                              {12, pick(11, factors)},
                                              {14, pick(13, factors)},
                                              {18, pick(17, degrees)},
                                              {20, pick(19, degrees)},
                                              {22, pick(23, degrees)}}));
    }
    return lines;
}

// Every series is checked and takes its colour from SeriesTable. Each test sets the pixel size and
// temperature unit itself.
PlotInputs EverySeries() {
    PlotInputs in;
    in.numDaysText = "180";
    in.monthText = "1";
    in.dayText = "1";
    in.yearText = "2099";
    in.checked.fill(true);
    for (int k = 0; k < kSeriesCount; ++k) in.colours[k] = SeriesTable()[k].colour;
    return in;
}

// The number of differing pixels, and where the first few are.
std::string Differences(const QImage& a, const QImage& b) {
    // Every differing pixel is counted, but only the first five positions are recorded. Each
    // colour is masked to its low 24 bits. It walks a's dimensions, so both images must be the
    // same size.
    int diffs = 0;
    std::string where;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y) && ++diffs <= 5) {
                where += " (" + std::to_string(x) + "," + std::to_string(y) + ": " +
                         std::to_string(a.pixel(x, y) & 0xFFFFFF) + " vs " +
                         std::to_string(b.pixel(x, y) & 0xFFFFFF) + ")";
            }
        }
    }
    // An empty result means identical pictures, so EXPECT_EQ against "" prints the count and
    // positions only on failure.
    return diffs == 0 ? "" : std::to_string(diffs) + " pixels differ:" + where;
}

// A base size, one near double and one near half, so plot units round to pixels at uneven scales.
const QSize kSizes[] = {QSize(922, 449), QSize(1845, 898), QSize(461, 225)};

TEST(PlotRender, StampsGiveTheSamePixelsAsOneOperationAtATime) {
    PlotInputs in = EverySeries();
    const QFont font = GraphFont(96);
    for (const bool fahrenheit : {false, true}) {
        in.fahrenheit = fahrenheit;
        for (const QSize size : kSizes) {
            in.pixels = PixelSize{size.width(), size.height()};
            // The plot is computed again for each size, because in.pixels is part of the inputs
            // that produce the operations.
            const PlotResult plot =
                ComputePlotFromContent(in, testkit::History(MarkersEverywhere()), "correc.txt");
            ASSERT_TRUE(plot.failure.empty()) << plot.failure;
            QImage fast(size, QImage::Format_RGB32);
            QImage slow(size, QImage::Format_RGB32);
            // Both images paint the same ops and texts; only the mode differs.
            RenderPlot(fast, plot.ops, plot.texts, font, RenderMode::Stamps);
            RenderPlot(slow, plot.ops, plot.texts, font, RenderMode::OneByOne);
            EXPECT_EQ(Differences(fast, slow), "") << size.width() << " x " << size.height();
        }
    }
}

TEST(PlotRender, MarkersKeptOncePerPixelPaintTheSamePictureAsEveryMarker) {
    PlotInputs in = EverySeries();
    const QFont font = GraphFont(96);
    // Both data sets go through every unit and size. Structured bindings take the name and line
    // list from each pair.
    for (const auto& [name, lines] : {std::pair{"everywhere", MarkersEverywhere()},
                                      std::pair{"crowded", CrowdedAndOverlapping()}}) {
        for (const bool fahrenheit : {false, true}) {
            in.fahrenheit = fahrenheit;
            for (const QSize size : kSizes) {
                // SCOPED_TRACE labels every failure inside this iteration, for example "crowded F
                // 461 x 225".
                SCOPED_TRACE(std::string(name) + (fahrenheit ? " F " : " C ") +
                             std::to_string(size.width()) + " x " + std::to_string(size.height()));
                in.pixels = PixelSize{size.width(), size.height()};
                // The same inputs are computed twice, and keepEveryMarker is the only thing that
                // differs between the two runs.
                in.keepEveryMarker = false;
                const PlotResult kept =
                    ComputePlotFromContent(in, testkit::History(lines), "correc.txt");
                in.keepEveryMarker = true;
                const PlotResult every =
                    ComputePlotFromContent(in, testkit::History(lines), "correc.txt");
                ASSERT_TRUE(kept.failure.empty()) << kept.failure;
                // Keeping one marker per pixel may change only the operation list, never the
                // captions.
                EXPECT_EQ(kept.captions, every.captions);
                // The crowded markers mostly share their pixels.
                if (std::string(name) == "crowded") {
                    // The crowded set must shrink at least fourfold. For example, 4000 operations
                    // with every marker kept allow fewer than 1000 once thinned.
                    EXPECT_LT(kept.ops.size() * 4, every.ops.size());
                }
                QImage a(size, QImage::Format_RGB32);
                QImage b(size, QImage::Format_RGB32);
                // Both sides use Stamps, since the first test already ties Stamps to OneByOne.
                RenderPlot(a, kept.ops, kept.texts, font, RenderMode::Stamps);
                RenderPlot(b, every.ops, every.texts, font, RenderMode::Stamps);
                EXPECT_EQ(Differences(a, b), "");
            }
        }
    }
}

TEST(PlotRender, AMarkerIsAPointAndCirclesOfFiveTenAndFifteenUnits) {
    // At five times the plot area's size at 96 dpi the circles are 1, 2 and 3 pixels wide: one
    // marker in the middle and one on the corner.
    const QSize size(2778, 1360);
    // The two markers differ only in colour and position. The second sits on the corner, so most
    // of its circles fall outside the image.
    const std::vector<DrawOp> ops = {
        {DrawOp::Kind::Clear},
        {DrawOp::Kind::Marker, Rgb{192, 0, 192}, 0, 6945, 3400, 0, 0},
        {DrawOp::Kind::Marker, Rgb{0, 0, 255}, 0, 0, 0, 0, 0},
    };
    // The expected picture is drawn directly with QPainter: a white ground, no antialiasing, a
    // one-pixel pen, no fill, and a point plus three circles per marker.
    QImage expected(size, QImage::Format_RGB32);
    expected.fill(Qt::white);
    {
        QPainter p(&expected);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setBrush(Qt::NoBrush);
        for (const auto& [centre, colour] : {std::pair{QPoint(1389, 680), QColor(192, 0, 192)},
                                             std::pair{QPoint(0, 0), QColor(0, 0, 255)}}) {
            p.setPen(QPen(colour, 1));
            p.drawPoint(centre);
            for (const double r : {1.0, 2.0, 3.0}) p.drawEllipse(QPointF(centre), r, r);
        }
    }
    // Both modes must match the hand-drawn picture pixel for pixel.
    for (const RenderMode mode : {RenderMode::Stamps, RenderMode::OneByOne}) {
        QImage picture(size, QImage::Format_RGB32);
        // No texts are given, so only the clear and the two markers are painted.
        RenderPlot(picture, ops, {}, GraphFont(96), mode);
        EXPECT_EQ(Differences(picture, expected), "") << static_cast<int>(mode);
    }
}

TEST(PlotRender, NumbersBeyondAnyScaleAreDrawnNowhereAndHarmNothing) {
    // Four hundred nines is far beyond the double range.
    const std::string huge(400, '9');  // reads as infinity
    PlotInputs in;
    // 36500 days is a hundred years of 365 days, long enough to span the records.
    in.numDaysText = "36500";
    in.monthText = "1";
    in.dayText = "1";
    in.yearText = "2099";
    in.checked.fill(true);
    // In the first case the huge value sits in record fields. In the second it ends a line of
    // another layout that follows a normal record.
    for (const auto& lines :
         {std::vector<std::string>{testkit::HistoryLine(5000, 5000, {{18, huge}, {12, "-" + huge}}),
                                   testkit::HistoryLine(5001, 5001)},
          std::vector<std::string>{testkit::HistoryLine(5000, 5000), "1  2  PM  x.nbf  " + huge}}) {
        const PlotResult plot = ComputePlotFromContent(in, testkit::History(lines), "correc.txt");
        // Neither input may make the computation fail.
        ASSERT_TRUE(plot.failure.empty()) << plot.failure;
        QImage fast(QSize(922, 449), QImage::Format_RGB32);
        QImage slow(QSize(922, 449), QImage::Format_RGB32);
        RenderPlot(fast, plot.ops, plot.texts, GraphFont(96), RenderMode::Stamps);
        RenderPlot(slow, plot.ops, plot.texts, GraphFont(96), RenderMode::OneByOne);
        // Whole images are compared with QImage's operator==.
        EXPECT_EQ(fast, slow);
    }
}

TEST(PlotRender, OneMappingFromPlotUnitsToPixels) {
    // At 1389 x 680 ten plot units make one pixel. For example, 13450, 3230 becomes 1345, 323.
    const PlotMapping map(QSize(1389, 680));
    EXPECT_EQ(map.ToPixel(0, 0), QPoint(0, 0));
    EXPECT_EQ(map.ToPixel(13890, 6800), QPoint(1389, 680));
    EXPECT_EQ(map.ToPixel(13450, 3230), QPoint(1345, 323));
    // 15 units / 10 = 1.5 pixels.
    EXPECT_DOUBLE_EQ(map.RadiusPixels(15), 1.5);
    // Values off every scale stay far outside instead of overflowing; non-numbers are dropped.
    EXPECT_LT(map.ToPixel(0, -1e300)->y(), -10000);
    EXPECT_GT(map.ToPixel(1e300, 0)->x(), 10000);
    // NaN and infinity give no pixel at all, unlike finite 1e300.
    EXPECT_FALSE(map.ToPixel(std::numeric_limits<double>::quiet_NaN(), 0).has_value());
    EXPECT_FALSE(map.ToPixel(0, std::numeric_limits<double>::infinity()).has_value());
}

}  // namespace
}  // namespace corvane
