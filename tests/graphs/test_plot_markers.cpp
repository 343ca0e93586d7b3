// The plot's markers and records stay within what the picture's pixels need, in any file order.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "graphs/plot.h"
#include "support/correc_lines.h"

namespace corvane {
namespace {

using testkit::History;
using testkit::HistoryLine;

PlotInputs AllSeries(PixelSize pixels, std::string days = "180") {
    PlotInputs in;
    in.numDaysText = std::move(days);
    in.monthText = "12";
    in.dayText = "31";
    in.yearText = "2099";
    in.checked.fill(true);
    for (int k = 0; k < kSeriesCount; ++k) in.colours[k] = SeriesTable()[k].colour;
    in.pixels = pixels;
    return in;
}

std::vector<DrawOp> Markers(const PlotResult& r) {
    std::vector<DrawOp> out;
    for (const DrawOp& op : r.ops) {
        if (op.kind == DrawOp::Kind::Marker) out.push_back(op);
    }
    return out;
}

// Each marker as its colour and pixel (red, green, blue, x, y).
using Placed = std::tuple<int, int, int, int, int>;
std::vector<Placed> PlacedMarkers(const PlotResult& r, PixelSize pixels) {
    const PixelMapping map(pixels);
    std::vector<Placed> out;
    for (const DrawOp& op : Markers(r)) {
        const PixelPoint p = map.ToPixel(op.x, op.y).value();
        out.emplace_back(op.colour.r, op.colour.g, op.colour.b, p.x, p.y);
    }
    return out;
}

// Every series scattered over its scale and beyond it, `count` records over 180 days.
std::vector<std::string> Scattered(int count) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) {
        const double mid = 5700 + (i * 37 % 1800) / 10.0;
        const auto value = [&](int salt, double low, double high) {
            return std::to_string(low + (high - low) * ((i * salt) % 1009) / 1008.0);
        };
        lines.push_back(HistoryLine(mid, mid,
                                    {{8, value(7, 0, 1200)},
                                     {10, value(11, -4, 4)},
                                     {12, value(13, 0.6, 1.4)},
                                     {14, value(17, 0.6, 1.4)},
                                     {16, value(19, -4, 4)},
                                     {18, value(23, 0, 7)},
                                     {19, i % 2 ? "F" : "C"},
                                     {20, value(29, 0, 7)},
                                     {22, value(31, 0, 7)},
                                     {24, value(37, 0, 120)}}));
    }
    return lines;
}

TEST(PlotMarkers, OnePerPixelSoTheirNumberIsBoundedByThePixels) {
    const PixelSize tiny{40, 20};
    const int reach = PixelMapping(tiny).Reach(kMarkerRadii.back());
    const std::size_t cells = static_cast<std::size_t>(tiny.width + 2 * reach) *
                              static_cast<std::size_t>(tiny.height + 2 * reach);
    std::size_t kept = 0;
    for (const int count : {2000, 20000}) {
        const PlotResult r =
            ComputePlotFromContent(AllSeries(tiny), History(Scattered(count)), "correc.txt");
        ASSERT_TRUE(r.failure.empty()) << r.failure;
        ASSERT_EQ(r.recordsShown, static_cast<std::size_t>(count));
        const std::vector<Placed> placed = PlacedMarkers(r, tiny);
        EXPECT_LE(placed.size(), cells) << count;
        std::set<std::pair<int, int>> pixels;
        for (const Placed& p : placed) pixels.emplace(std::get<3>(p), std::get<4>(p));
        EXPECT_EQ(pixels.size(), placed.size()) << "two markers on one pixel";
        // Ten times the records, yet hardly more markers: the pixels were nearly all taken.
        if (kept > 0) {
            EXPECT_LT(placed.size(), kept * 3 / 2);
        }
        kept = placed.size();
    }
}

TEST(PlotMarkers, TheLastOnAPixelIsKeptInItsPlaceAmongTheOthers) {
    // Three records at one time: intercept (red) and dew point offset (blue) on the middle line
    // (0) and on the line one degree above it (1).
    const std::vector<std::string> lines = {HistoryLine(5900, 5900, {{10, "0"}, {16, "0"}}),
                                            HistoryLine(5900, 5900, {{10, "1"}, {16, "0"}}),
                                            HistoryLine(5900, 5900, {{10, "0"}, {16, "1"}})};
    const Rgb red = SeriesTable()[static_cast<int>(Series::TempIntercept)].colour;
    const Rgb blue = SeriesTable()[static_cast<int>(Series::DewPointOffset)].colour;
    struct Case {
        bool keepEveryMarker;
        std::vector<std::pair<Rgb, double>> drawn;  // colour and y, in drawing order
    };
    const Case cases[] = {
        // Red last on the middle line, blue last above it, in that order.
        {false, {{red, 3230}, {blue, 1970}}},
        {true, {{red, 3230}, {blue, 3230}, {red, 1970}, {blue, 3230}, {red, 3230}, {blue, 1970}}},
    };
    for (const Case& c : cases) {
        PlotInputs in = AllSeries({922, 449});
        in.checked.fill(false);
        in.checked[static_cast<int>(Series::TempIntercept)] = true;
        in.checked[static_cast<int>(Series::DewPointOffset)] = true;
        in.keepEveryMarker = c.keepEveryMarker;
        const PlotResult r = ComputePlotFromContent(in, History(lines), "correc.txt");
        ASSERT_TRUE(r.failure.empty()) << r.failure;
        const std::vector<DrawOp> markers = Markers(r);
        ASSERT_EQ(markers.size(), c.drawn.size()) << c.keepEveryMarker;
        for (std::size_t i = 0; i < markers.size(); ++i) {
            EXPECT_EQ(markers[i].colour, c.drawn[i].first) << i;
            EXPECT_DOUBLE_EQ(markers[i].y, c.drawn[i].second) << i;
            EXPECT_EQ(markers[i].x, 13450);
        }
    }
}

TEST(PlotReading, RecordsInAnyOrderGiveTheSameMeansAndMarkers) {
    // Far more records than the plot keeps before it drops those out of view: midpoints cycle
    // through 400 days, so the latest is met early and most records fall out of a 180-day view.
    // Values are quarters and halves, whose sums are exact in any order.
    std::vector<std::pair<int, std::string>> records;
    for (int i = 0; i < 40000; ++i) {
        const int mid = 5000 + i % 400;
        records.emplace_back(mid, HistoryLine(mid, mid,
                                              {{18, std::to_string((i % 8) * 0.25)},
                                               {10, std::to_string((i % 5 - 2) * 0.5)},
                                               {12, std::to_string(1 + (i % 3 - 1) * 0.125)},
                                               {24, std::to_string(i % 100)}}));
    }
    const auto plot = [](const std::vector<std::pair<int, std::string>>& in) {
        std::vector<std::string> lines;
        for (const auto& r : in) lines.push_back(r.second);
        return ComputePlotFromContent(AllSeries({922, 449}), History(lines), "correc.txt");
    };
    const PlotResult cycling = plot(records);
    ASSERT_TRUE(cycling.failure.empty()) << cycling.failure;
    // Midpoints 5220 to 5399 are in view (5219 lies a hair beyond the left edge), 100 each.
    EXPECT_EQ(cycling.recordsShown, 18000u);
    EXPECT_EQ(cycling.maxMidpoint, 5399);
    std::vector<Placed> expected = PlacedMarkers(cycling, {922, 449});
    std::sort(expected.begin(), expected.end());

    std::reverse(records.begin(), records.end());
    const PlotResult newestFirst = plot(records);
    std::stable_sort(records.begin(), records.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const PlotResult oldestFirst = plot(records);
    for (const PlotResult* r : {&newestFirst, &oldestFirst}) {
        ASSERT_TRUE(r->failure.empty()) << r->failure;
        EXPECT_EQ(r->recordsRead, 40000u);
        EXPECT_EQ(r->recordsShown, 18000u);
        EXPECT_EQ(r->captions, cycling.captions);
        std::vector<Placed> placed = PlacedMarkers(*r, {922, 449});
        std::sort(placed.begin(), placed.end());
        EXPECT_EQ(placed, expected);
    }
}

}  // namespace
}  // namespace corvane
