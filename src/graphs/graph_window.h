#pragma once
// The graph window: choices of what to plot, the plot area and the mean labels.
#include <QWidget>

#include "graphs/graph_choices.h"

namespace corvane {

class Platform;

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
};

}  // namespace corvane
