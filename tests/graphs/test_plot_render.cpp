// Painting the operation list: the fast way gives the same pixels as one operation at a time.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "graphs/history_text.h"
#include "graphs/plot.h"
#include "graphs/plot_render.h"

namespace corvane {
namespace {

TEST(PlotRender, StampsGiveTheSamePixelsAsOneOperationAtATime) {
    // Markers everywhere, also on and beyond the edges of the surface and off every scale.
    std::vector<std::string> lines;
    for (int i = 0; i < 400; ++i) {
        const double mid = 5000 + i * 0.45;
        const std::string v = std::to_string((i % 37) * 0.17 - 1.5);
        lines.push_back(testing::HistoryLine(mid - 3, mid + 3,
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
    lines.push_back(testing::HistoryLine(5180, 5180, {{18, "1e300"}, {12, "-99999999"}}));
    PlotInputs in;
    in.numDaysText = "180";
    in.monthText = "1";
    in.dayText = "1";
    in.yearText = "2099";
    in.checked.fill(true);
    for (int k = 0; k < kSeriesCount; ++k) in.colours[k] = SeriesTable()[k].colour;
    const QFont font = GraphFont(96);
    for (const bool fahrenheit : {false, true}) {
        in.fahrenheit = fahrenheit;
        const PlotResult plot = ComputePlotFromContent(in, testing::History(lines), "correc.txt");
        ASSERT_TRUE(plot.failure.empty()) << plot.failure;
        for (const QSize size : {QSize(922, 449), QSize(1845, 898), QSize(461, 225)}) {
            QImage fast(size, QImage::Format_RGB32);
            QImage slow(size, QImage::Format_RGB32);
            RenderPlot(fast, plot.ops, plot.texts, font, RenderMode::Stamps);
            RenderPlot(slow, plot.ops, plot.texts, font, RenderMode::OneByOne);
            int diffs = 0;
            std::string where;
            for (int y = 0; y < size.height(); ++y) {
                for (int x = 0; x < size.width(); ++x) {
                    if (fast.pixel(x, y) != slow.pixel(x, y)) {
                        if (++diffs <= 5) {
                            where += " (" + std::to_string(x) + "," + std::to_string(y) + ": " +
                                     std::to_string(fast.pixel(x, y) & 0xFFFFFF) + " vs " +
                                     std::to_string(slow.pixel(x, y) & 0xFFFFFF) + ")";
                        }
                    }
                }
            }
            EXPECT_EQ(diffs, 0) << size.width() << " x " << size.height() << where;
        }
    }
}

TEST(PlotRender, NumbersBeyondAnyScaleAreDrawnNowhereAndHarmNothing) {
    const std::string huge(400, '9');  // reads as infinity
    PlotInputs in;
    in.numDaysText = "36500";
    in.monthText = "1";
    in.dayText = "1";
    in.yearText = "2099";
    in.checked.fill(true);
    for (const auto& lines :
         {std::vector<std::string>{testing::HistoryLine(5000, 5000, {{18, huge}, {12, "-" + huge}}),
                                   testing::HistoryLine(5001, 5001)},
          std::vector<std::string>{testing::HistoryLine(5000, 5000), "1  2  PM  x.nbf  " + huge}}) {
        const PlotResult plot = ComputePlotFromContent(in, testing::History(lines), "correc.txt");
        ASSERT_TRUE(plot.failure.empty()) << plot.failure;
        QImage fast(QSize(922, 449), QImage::Format_RGB32);
        QImage slow(QSize(922, 449), QImage::Format_RGB32);
        RenderPlot(fast, plot.ops, plot.texts, GraphFont(96), RenderMode::Stamps);
        RenderPlot(slow, plot.ops, plot.texts, GraphFont(96), RenderMode::OneByOne);
        EXPECT_EQ(fast, slow);
    }
}

TEST(PlotRender, OneMappingFromPlotUnitsToPixels) {
    const PlotMapping map(QSize(1389, 680));
    EXPECT_EQ(map.ToPixel(0, 0), QPoint(0, 0));
    EXPECT_EQ(map.ToPixel(13890, 6800), QPoint(1389, 680));
    EXPECT_EQ(map.ToPixel(13450, 3230), QPoint(1345, 323));
    EXPECT_DOUBLE_EQ(map.RadiusPixels(15), 1.5);
    // Values off every scale stay far outside instead of overflowing; non-numbers are dropped.
    EXPECT_LT(map.ToPixel(0, -1e300)->y(), -10000);
    EXPECT_GT(map.ToPixel(1e300, 0)->x(), 10000);
    EXPECT_FALSE(map.ToPixel(std::numeric_limits<double>::quiet_NaN(), 0).has_value());
    EXPECT_FALSE(map.ToPixel(0, std::numeric_limits<double>::infinity()).has_value());
}

}  // namespace
}  // namespace corvane
