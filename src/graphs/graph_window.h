#pragma once
// The graph window: choices of what to plot, the plot area and the mean labels.
#include <QWidget>
#include <memory>

#include "graphs/graph_choices.h"

namespace corvane {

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
