#pragma once
// Program-wide state: lives from start-up to the end of the process, owned by the program
// session, which hands out only a const view of it. The settings that the window shows (the
// hour, the boxes, the Options checks) are in the settings model (run/run_settings.h), and the
// seasonal averages with the run launcher: each fact in one place.
#include "graphs/graph_choices.h"

namespace corvane {

struct ProgramState {
    double reservedField = 0;        // line 1 of the settings file, written back unchanged
    bool schedulerOn = false;        // the scheduler display state ON
    GraphChoiceList graphChoices{};  // all unset until start-up assigns them
    double immediateRunCode = 0;     // imcode.txt as read at start-up
};

}  // namespace corvane
