#pragma once
// The graph of the correction history as a list of drawing operations in plot units: the plot
// area spans x 0..13890 (right) and y 0..6800 (down). Computing the list needs no window; the
// graph window paints it into its kept image.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The ten quantities, in the order of their check boxes (and of the saved graph choices).
enum class Series : int {
    Mae,             // chkmae
    PredictedMae,    // chkpmae
    RawMae,          // chkrmae
    TempIntercept,   // chkti
    RangeFactor,     // chkrf
    Slope,           // chkslp
    DewPointOffset,  // chkdp
    AnalysisLength,  // chkal
    ForecastCount,   // chknf
    NblWeight,       // chkpu
};
inline constexpr int kSeriesCount = 10;

struct SeriesInfo {
    const char* checkName;  // object name of the check box
    const char* caption;
    Rgb colour;             // design colour of the caption and the markers
    const char* labelName;  // object name of the mean label
    int width;              // FormatFixed width and decimals of the mean
    int decimals;
};
// Indexed by Series.
const std::array<SeriesInfo, kSeriesCount>& SeriesTable();

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kLightGrey{192, 192, 192};
inline constexpr Rgb kDarkGrey{128, 128, 128};
inline constexpr Rgb kMonthRed{255, 0, 0};

// A marker: a point and circles of these radii (horizontal plot units) around it.
inline constexpr std::array<double, 3> kMarkerRadii = {5, 10, 15};

// One drawing operation. Lines and markers carry their colour; texts are drawn in the colour
// set by the last TextColour (black after Clear). Pen widths are in pixels and apply to lines
// and markers until the next PenWidth (1 after Clear).
struct DrawOp {
    enum class Kind : std::uint8_t { Clear, PenWidth, Line, Marker, TextColour, Text };
    Kind kind = Kind::Clear;
    Rgb colour{};
    std::int32_t aux = 0;  // PenWidth: the width; Text: index into PlotResult::texts
    double x = 0;
    double y = 0;
    double x2 = 0;  // Line: the end point
    double y2 = 0;
};

inline constexpr double kPlotWidthUnits = 13890;
inline constexpr double kPlotHeightUnits = 6800;

// The size in pixels of the picture that a plot is painted into.
struct PixelSize {
    int width = 0;
    int height = 0;
};

struct PixelPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

// Plot units to the pixels of a picture: the one mapping used to paint the plot and to tell
// which of its markers fall on the same pixel.
class PixelMapping {
  public:
    explicit PixelMapping(PixelSize pixels)
        : sx_(std::max(0, pixels.width) / kPlotWidthUnits),
          sy_(std::max(0, pixels.height) / kPlotHeightUnits) {}
    // The pixel of a point in plot units; empty for a point that is not a finite number.
    // Points far outside the surface are pulled in to a distance that still lies outside it.
    std::optional<PixelPoint> ToPixel(double x, double y) const {
        const std::optional<int> column = Column(x);
        const std::optional<int> row = Row(y);
        if (!column || !row) return std::nullopt;
        return PixelPoint{*column, *row};
    }
    // The same for one coordinate: ToPixel(x, y) is (Column(x), Row(y)) when both exist.
    std::optional<int> Column(double x) const { return Axis(x * sx_); }
    std::optional<int> Row(double y) const { return Axis(y * sy_); }
    // A radius in horizontal plot units, in pixels.
    double RadiusPixels(double radius) const { return radius * sx_; }
    // How far from its centre a one-pixel circle of `radius` units can set pixels, with room
    // to spare: a circle whose centre lies farther outside the picture sets none.
    int Reach(double radius) const { return static_cast<int>(std::ceil(RadiusPixels(radius))) + 3; }

  private:
    // Far enough outside any picture, small enough for a painter's fixed-point arithmetic.
    static constexpr double kFarPixels = 100000;
    // Nearest whole number, halves away from zero; empty for a value that is no number.
    static std::optional<int> Axis(double pixels) {
        if (!std::isfinite(pixels)) return std::nullopt;
        const double v = std::clamp(pixels, -kFarPixels, kFarPixels);
        return v >= 0 ? static_cast<int>(v + 0.5) : -static_cast<int>(-v + 0.5);
    }
    double sx_;
    double sy_;
};

// A plot holds the records within its span until it is drawn; once it finds more than this many
// there, it gives a message instead of a picture.
inline constexpr std::size_t kMaxRecordsInSpan = 2'000'000;

struct PlotInputs {
    std::string historyPath;  // text of corpath
    std::string numDaysText;  // text of numdays
    std::string monthText;    // the "Latest" date: montx, daytx, yeartx
    std::string dayText;
    std::string yearText;
    bool fahrenheit = false;  // opfar selected
    std::array<bool, kSeriesCount> checked{};
    std::array<Rgb, kSeriesCount> colours{};  // the boxes' text colours at the time of the plot
    char separator = '.';                     // the user's decimal separator
    // The picture the plot will be painted into: the plot area's inside at 96 dpi unless set.
    // Markers that set no pixel of it are left out, and of the markers centred on one pixel only
    // the last is kept (it covers the others), so the plot holds no more than its pixels need.
    PixelSize pixels{922, 449};
    bool keepEveryMarker = false;  // keep them all instead, whatever their pixels (comparisons)
    std::size_t recordLimit = kMaxRecordsInSpan;  // a smaller limit for tests
};

struct PlotResult {
    // Non-empty when nothing may be drawn: the message for the user. The previous picture and
    // means then stay as they are.
    std::string failure;
    std::vector<DrawOp> ops;
    std::vector<std::string> texts;
    // New caption of each mean label (Series order); empty optional = keep the earlier text.
    std::array<std::optional<std::string>, kSeriesCount> captions;
    // What was read, for whoever wants to know.
    std::size_t recordsRead = 0;
    std::size_t recordsShown = 0;
    double maxMidpoint = 0;
};

inline constexpr double kMaxNumberOfDays = 36500;

// Everything a press of "Plot" does, as data: reads the history named in `in.historyPath`.
PlotResult ComputePlot(const PlotInputs& in);
// The same on history bytes already in memory; `name` stands for the file in messages.
PlotResult ComputePlotFromContent(const PlotInputs& in, std::string content,
                                  const std::string& name);

}  // namespace corvane
