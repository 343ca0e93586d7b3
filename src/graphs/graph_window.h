#pragma once
// The graph window: choices of what to plot, the plot area and the mean labels.
#include <QWidget>

namespace corvane {

struct ProgramState;
class Platform;

class GraphWindow : public QWidget {
    Q_OBJECT
public:
    // Runs the load step (choices, path, today's date, the history's unit) before it is shown.
    GraphWindow(ProgramState& state, Platform& platform, QWidget* parent = nullptr);
    ~GraphWindow() override;
};

}  // namespace corvane
