#pragma once
// The graph window: choices of what to plot, the plot area and the mean labels.
#include <QWidget>
#include <memory>

#include "graphs/graph_choices.h"

namespace corvane {

// The object names of the window and its controls. The check boxes of the ten quantities and
// their mean labels are named in SeriesTable() (graphs/plot.h).
namespace graph_control_name {
inline constexpr const char* kWindow = "graphform";
inline constexpr const char* kPlotArea = "pic";
inline constexpr const char* kHistoryPathCaption = "Label1";
inline constexpr const char* kHistoryPath = "corpath";
inline constexpr const char* kLatestCaption = "Label2";
inline constexpr const char* kDateCaption = "Label3";
inline constexpr const char* kMonth = "montx";
inline constexpr const char* kDay = "daytx";
inline constexpr const char* kYear = "yeartx";
inline constexpr const char* kNumDaysCaption = "Label4";
inline constexpr const char* kNumDays = "numdays";
inline constexpr const char* kPlotButton = "Command1";
inline constexpr const char* kExitButton = "Command2";
inline constexpr const char* kDateNote = "Label9";
// The caption under the plot, in three pieces: the words, "red" in red, the closing bracket.
inline constexpr const char* kAxisCaption = "Label7";
inline constexpr const char* kAxisCaptionRed = "Label6";
inline constexpr const char* kAxisCaptionEnd = "Label8";
inline constexpr const char* kMeansCaption = "Label5";
inline constexpr const char* kFahrenheit = "opfar";
inline constexpr const char* kCelsius = "opcel";
}  // namespace graph_control_name

class Platform;
struct PlotInputs;

class GraphWindow : public QWidget {
    Q_OBJECT
  public:
    // Runs the load step (the saved choices, path, today's date, the history's unit) before it
    // is shown.
    GraphWindow(const GraphChoiceList& choices, Platform& platform, QWidget* parent = nullptr);
    ~GraphWindow() override;

  signals:
    // Exit: the choices to keep until the window opens again and to save at Close Program.
    void choicesSaved(const GraphChoiceList& choices);

  private:
    struct Controls;

    double Dpi() const;
    void BuildControls();
    // The load step: the saved choices, the history's path, today's date, the history's unit.
    void Load(const GraphChoiceList& choices);
    // The colour dashes beside the check boxes, in the colours of their captions.
    void DrawColourMarks();
    PlotInputs PlotInputsFromControls() const;
    // Plot: the picture and the means, or a message that leaves both as they were.
    void Plot();
    // Exit: hands on the choices and closes the window.
    void Exit();

    Platform& platform_;
    std::unique_ptr<Controls> c_;
};

}  // namespace corvane
