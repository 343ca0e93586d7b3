#include "graphs/plot.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "core/correction_history.h"
#include "core/day_number.h"
#include "core/numbers.h"
#include "graphs/plot_records.h"

namespace corvane {

const std::array<SeriesInfo, kSeriesCount>& SeriesTable() {
    static const std::array<SeriesInfo, kSeriesCount> table = {{
        {"chkmae", "Mean absolute error", {128, 0, 0}, "maelbl", 5, 2},
        {"chkpmae", "Predicted MAE", {192, 64, 0}, "pmaelbl", 5, 2},
        {"chkrmae", "Estimated raw MAE", {255, 128, 0}, "rmaelbl", 5, 2},
        {"chkti", "Temperature intercept", {255, 0, 0}, "tilbl", 5, 2},
        {"chkrf", "Temperature range factor", {192, 0, 192}, "rflbl", 5, 3},
        {"chkslp", "Tendency to normal (slope)", {0, 128, 0}, "slplbl", 5, 3},
        {"chkdp", "Dew point offset", {0, 0, 255}, "dplbl", 5, 2},
        {"chkal", "Analysis length (days)", {0, 64, 64}, "allbl", 6, 1},
        {"chknf", "Number of forecasts", {0, 128, 128}, "nflbl", 6, 1},
        {"chkpu", "Percent use of NUBRA-Lite", {0, 192, 192}, "pulbl", 6, 1},
    }};
    return table;
}

namespace {

constexpr double kPlotWidth = 13200;
constexpr double kTop = 80;
constexpr double kBottom = 6380;
constexpr double kCentre = 3230;
constexpr double kHeight = 6300;
constexpr int Idx(Series s) { return static_cast<int>(s); }

// A row of the Celsius grid (the Fahrenheit grid has rows half as high): a tenth of the height.
constexpr double kTenthOfHeight = kHeight / 10;
// The numbers along the axes stand this far above the grid line that they label.
constexpr double kLabelRaise = 100;

// The order in which the markers of one record are drawn.
constexpr std::array<Series, kSeriesCount> kMarkerOrder = {
    Series::Mae,           Series::PredictedMae,   Series::RawMae,
    Series::TempIntercept, Series::DewPointOffset, Series::RangeFactor,
    Series::Slope,         Series::AnalysisLength, Series::ForecastCount,
    Series::NblWeight};

// A temperature series: held in Celsius degrees, its mean shown in the display unit.
constexpr bool IsTemperature(Series s) {
    return s == Series::Mae || s == Series::PredictedMae || s == Series::RawMae ||
           s == Series::TempIntercept || s == Series::DewPointOffset;
}

class OpList {
  public:
    explicit OpList(PlotResult& r) : r_(r) {}
    void Clear() { r_.ops.push_back({DrawOp::Kind::Clear}); }
    void PenWidth(int w) {
        DrawOp op{DrawOp::Kind::PenWidth};
        op.aux = w;
        r_.ops.push_back(op);
    }
    void Line(double x1, double y1, double x2, double y2, Rgb c) {
        r_.ops.push_back({DrawOp::Kind::Line, c, 0, x1, y1, x2, y2});
    }
    void TextColour(Rgb c) { r_.ops.push_back({DrawOp::Kind::TextColour, c}); }
    void Text(double x, double y, std::string text) {
        r_.texts.push_back(std::move(text));
        DrawOp op{DrawOp::Kind::Text};
        op.aux = static_cast<std::int32_t>(r_.texts.size() - 1);
        op.x = x;
        op.y = y;
        r_.ops.push_back(op);
    }

  private:
    PlotResult& r_;
};

// Strict reading of one of the "Latest" boxes; a message naming the box when it is no number.
std::optional<double> LatestBox(const std::string& text, const char* box, char sep,
                                std::string& failure) {
    std::optional<double> v = StrictNumber(text, sep);
    if (!v && failure.empty()) {
        failure = "Please enter the latest date as numbers: the " + std::string(box) +
                  " box holds \"" + text + "\".";
    }
    return v;
}

// Step 6: the numbers along the axes, each series in the colour of its box.
void DrawAxisNumbers(const PlotInputs& in, double L, OpList& out) {
    const auto on = [&](Series s) { return in.checked[Idx(s)]; };
    const char sep = in.separator;
    constexpr std::array<Series, kSeriesCount> order = {
        Series::RawMae,         Series::PredictedMae,  Series::Mae,   Series::TempIntercept,
        Series::DewPointOffset, Series::RangeFactor,   Series::Slope, Series::NblWeight,
        Series::ForecastCount,  Series::AnalysisLength};
    for (Series s : order) {
        if (!on(s)) continue;
        out.TextColour(in.colours[Idx(s)]);
        switch (s) {
            case Series::RawMae:
            case Series::PredictedMae:
            case Series::Mae:
                for (int i = 0; i <= static_cast<int>(L); ++i) {
                    out.Text(i == 10 ? 10 : 30, kBottom - kLabelRaise - kHeight * i / L,
                             PrintForm(i, sep));
                }
                break;
            case Series::TempIntercept:
            case Series::DewPointOffset: {
                const bool oddOnly = s == Series::DewPointOffset && on(Series::TempIntercept);
                for (int i = -3; i <= 3; ++i) {
                    if (oddOnly && i % 2 == 0) continue;
                    out.Text(13500, kCentre - kLabelRaise - kHeight * i / L, PrintForm(i, sep));
                }
                break;
            }
            case Series::RangeFactor:
            case Series::Slope: {
                const bool oddOnly = s == Series::Slope && on(Series::RangeFactor);
                for (int i = -3; i <= 3; ++i) {
                    if (oddOnly && i % 2 == 0) continue;
                    out.Text(i == 0 ? 13780 : 13700, kCentre - kLabelRaise - kTenthOfHeight * i,
                             PrintForm(i / 10.0 + 1, sep));
                }
                break;
            }
            case Series::NblWeight:
                out.Text(13720, kBottom - kLabelRaise, "0");
                out.Text(13660, 5650, "10");
                out.Text(13600, 0, "100");
                break;
            case Series::ForecastCount:
                out.Text(13720, kBottom - kLabelRaise, "0");
                out.Text(13600, 610, "900");
                break;
            case Series::AnalysisLength:
                out.Text(13720, kBottom - kLabelRaise, "0");
                out.Text(13600, 0, "100");
                break;
        }
        out.TextColour(kBlack);
    }
}

double SeriesY(Series s, double v, double rowSpacing, double u) {
    switch (s) {
        case Series::Mae:
        case Series::PredictedMae:
        case Series::RawMae:
            return kBottom - 2 * rowSpacing * u * v;
        case Series::TempIntercept:
        case Series::DewPointOffset:
            return kCentre - 2 * rowSpacing * u * v;
        case Series::RangeFactor:
        case Series::Slope:
            return kCentre - kHeight * (v - 1);
        case Series::AnalysisLength:
        case Series::NblWeight:
            return kBottom - v * kTenthOfHeight / 10;
        case Series::ForecastCount:
            return kBottom - v * kTenthOfHeight / 100;
    }
    return 0;
}

// Step 7's markers, a point and three circles for each chosen series of each record in view,
// in the order of the records and, within one, of kMarkerOrder. Unless every marker is to be
// kept, a marker that sets no pixel of the picture is left out, and of the markers centred on
// one pixel only the last is kept. All markers are drawn with a one-pixel pen and have the same
// shape, so the last one on a pixel sets every pixel that an earlier one there set, over
// whatever was drawn in between, and only its colour stays. Walking backwards, the first marker
// met on a pixel is the one to keep.
void AddMarkers(const PlotInputs& in, RecordTable& table, double rowSpacing, double u,
                std::vector<DrawOp>& ops) {
    std::vector<Series> chosen;
    for (Series ser : kMarkerOrder) {
        if (in.checked[Idx(ser)]) chosen.push_back(ser);
    }
    const auto marker = [&](double x, double y, Series ser) {
        return DrawOp{DrawOp::Kind::Marker, in.colours[Idx(ser)], 0, x, y, 0, 0};
    };
    const auto y = [&](Series ser, const GraphRecord& g) {
        return SeriesY(ser, g.value[Idx(ser)], rowSpacing, u);
    };
    if (in.keepEveryMarker) {
        table.ForEach([&](const GraphRecord& g) {
            if (!table.InView(g)) return;
            for (Series ser : chosen) ops.push_back(marker(table.X(g), y(ser, g), ser));
        });
        return;
    }
    // One flag per pixel of the picture and of the margin around it from which a marker still
    // reaches into the picture.
    const PixelMapping map(in.pixels);
    const int reach = map.Reach(kMarkerRadii.back());
    const std::ptrdiff_t columns = std::max(0, in.pixels.width) + 2 * reach;
    const std::ptrdiff_t rows = std::max(0, in.pixels.height) + 2 * reach;
    std::vector<bool> taken(static_cast<std::size_t>(rows * columns));

    const std::size_t first = ops.size();
    table.TakeBackwards([&](const GraphRecord& g) {
        const double x = table.X(g);
        if (!TimeScale::InView(x)) return;
        const std::optional<int> px = map.Column(x);
        if (!px) return;
        const std::ptrdiff_t column = *px + reach;
        if (column < 0 || column >= columns) return;
        for (auto ser = chosen.rbegin(); ser != chosen.rend(); ++ser) {
            const double yUnits = y(*ser, g);
            const std::optional<int> py = map.Row(yUnits);
            if (!py) continue;
            const std::ptrdiff_t row = *py + reach;
            if (row < 0 || row >= rows) continue;
            const auto cell = static_cast<std::size_t>(row * columns + column);
            if (taken[cell]) continue;
            taken[cell] = true;
            ops.push_back(marker(x, yUnits, *ser));
        }
    });
    std::reverse(ops.begin() + static_cast<std::ptrdiff_t>(first), ops.end());
}

template <typename OpenReader>
PlotResult Compute(const PlotInputs& in, const std::string& name, OpenReader openReader) {
    PlotResult result;
    const char sep = in.separator;

    // Step 1: the day count, then the limits it must keep and the "Latest" date.
    if (!IsNumericText(in.numDaysText, sep)) {
        result.failure = "Please enter a value in the 'Number of days' box.";
        return result;
    }
    const double N = StrictNumber(in.numDaysText, sep).value_or(0);
    // Above a hundred years the grid and label loops would run for ages; a count so small
    // that a five-day step is wider than any number cannot be drawn either.
    if (!(N > 0 && N <= kMaxNumberOfDays && std::isfinite(kPlotWidth / (N / 5)))) {
        result.failure = "The 'Number of days' box holds \"" + in.numDaysText +
                         "\". Please enter a number of days above 0 and not above 36500.";
        return result;
    }
    const auto month = LatestBox(in.monthText, "Month", sep, result.failure);
    const auto day = LatestBox(in.dayText, "Day", sep, result.failure);
    const auto year = LatestBox(in.yearText, "Year", sep, result.failure);
    if (!result.failure.empty()) return result;
    const double latestDay = DayNumber(*month, *day, *year);

    const double steps = N / 5;
    const double w = kPlotWidth / steps;

    // Step 5 comes first here so that a file that cannot be plotted leaves the picture alone.
    RecordTable table(TimeScale{w}, in.recordLimit);
    {
        ReadFailure openFailure;
        std::unique_ptr<CorrectionReader> reader = openReader(openFailure);
        RecordsRead read =
            ReadRecords(*reader, openFailure, latestDay, name, in.numDaysText, table);
        reader->Close();
        result.recordsRead = read.count;
        if (!read.failure.empty()) {
            result.failure = std::move(read.failure);
            return result;
        }
    }
    const double maxMidpoint = table.MaxMidpoint();
    result.maxMidpoint = maxMidpoint;

    const double u = in.fahrenheit ? 1.8 : 1.0;
    const int rows = in.fahrenheit ? 20 : 10;
    const double s = in.fahrenheit ? kTenthOfHeight / 2 : kTenthOfHeight;
    const double L = in.fahrenheit ? 10 : 5;
    const auto on = [&](Series x) { return in.checked[Idx(x)]; };

    result.ops.reserve(64 + static_cast<std::size_t>(steps) * 4);
    OpList out(result);

    // Step 2.
    out.Clear();

    // Step 3: horizontal grid; the centre line is thick when a centred series is chosen.
    const bool centred = on(Series::TempIntercept) || on(Series::RangeFactor) ||
                         on(Series::Slope) || on(Series::DewPointOffset);
    for (int i = 0; i <= rows; ++i) {
        const double y = kTop + i * s;
        const bool thick = centred && y == kCentre;
        if (thick) out.PenWidth(3);
        out.Line(kLeftEdge, y, kRightEdge, y, i % 2 == 0 ? kDarkGrey : kLightGrey);
        if (thick) out.PenWidth(1);
    }

    // Step 4: vertical grid, one line per five days from the right edge.
    for (int i = 0; i <= steps; ++i) {
        const double x = kRightEdge - i * w;
        out.Line(x, kTop, x, kBottom, i % 2 == 0 ? kDarkGrey : kLightGrey);
    }

    // Step 6.
    DrawAxisNumbers(in, L, out);

    // Step 7: the sums over the records in view, in file order, and their markers.
    std::array<double, kSeriesCount> sums{};
    std::size_t c = 0;
    table.ForEach([&](const GraphRecord& g) {
        if (!table.InView(g)) return;
        ++c;
        for (int k = 0; k < kSeriesCount; ++k) sums[k] += g.value[k];
    });
    result.recordsShown = c;
    AddMarkers(in, table, s, u, result.ops);

    // Step 8.
    if (c > 0) {
        for (int k = 0; k < kSeriesCount; ++k) {
            const Series ser = static_cast<Series>(k);
            const double mean = IsTemperature(ser) ? sums[k] * u / static_cast<double>(c)
                                                   : sums[k] / static_cast<double>(c);
            const SeriesInfo& info = SeriesTable()[k];
            result.captions[k] = FormatFixed(mean, info.width, info.decimals, sep);
        }
    }

    // Step 9: day numbers every ten days, month numbers in red about once a month.
    for (int i = 0; i <= 2 * steps; ++i) {
        const double t = maxMidpoint - 5.0 * i;
        const std::optional<CalendarDate> date = DateOfDayNumber(t);
        if (!date) continue;
        const double x = kRightEdge - i * w;
        const int d = date->day;
        if (i % 2 == 0) {
            const double dx = d <= 9 ? 90 : (d <= 19 ? 140 : 120);
            out.Text(x - dx, 6430, PrintForm(d, sep));
        } else if (d >= 10 && d <= 19) {
            out.TextColour(kMonthRed);
            out.Text(x - 100, 6590, PrintForm(date->month, sep));
            out.TextColour(kBlack);
        }
    }
    return result;
}

}  // namespace

PlotResult ComputePlot(const PlotInputs& in) {
    return Compute(in, in.historyPath, [&](ReadFailure& f) {
        return std::make_unique<CorrectionReader>(in.historyPath, ReaderRules::Full(), f);
    });
}

PlotResult ComputePlotFromContent(const PlotInputs& in, std::string content,
                                  const std::string& name) {
    return Compute(in, name, [&](ReadFailure& f) {
        return std::make_unique<CorrectionReader>(std::move(content), name, ReaderRules::Full(), f);
    });
}

}  // namespace corvane
