#pragma once
// The graph of the correction history as a list of drawing operations in plot units: the plot
// area spans x 0..13890 (right) and y 0..6800 (down). Computing the list needs no window; the
// graph window paints it into its kept image.
#include <array>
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

// One drawing operation. Lines, points and circles carry their colour; texts are drawn in the
// colour set by the last TextColour (black after Clear). Pen widths are in pixels and apply to
// lines, points and circles until the next PenWidth (1 after Clear).
struct DrawOp {
    enum class Kind : std::uint8_t { Clear, PenWidth, Line, Point, Circle, TextColour, Text };
    Kind kind = Kind::Clear;
    Rgb colour{};
    std::int32_t aux = 0;  // PenWidth: the width; Text: index into PlotResult::texts
    double x = 0;
    double y = 0;
    double x2 = 0;  // Line: the end point; Circle: x2 is the radius in horizontal units
    double y2 = 0;
};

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

inline constexpr double kPlotWidthUnits = 13890;
inline constexpr double kPlotHeightUnits = 6800;
inline constexpr double kMaxNumberOfDays = 36500;

// Everything a press of "Plot" does, as data: reads the history named in `in.historyPath`.
PlotResult ComputePlot(const PlotInputs& in);
// The same on history bytes already in memory; `name` stands for the file in messages.
PlotResult ComputePlotFromContent(const PlotInputs& in, std::string content,
                                  const std::string& name);

}  // namespace corvane
