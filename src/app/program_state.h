#pragma once
// Program-wide state: lives from start-up to the end of the process, owned by the run
// controller, which hands out only a const view of it. The settings that the window shows (the
// hour, the boxes) are in ControlValues, each fact in one place.
#include <cstdint>

#include "core/seasonal_averages.h"
#include "graphs/graph_choices.h"

namespace corvane {

struct ProgramState {
    double reservedField = 0;        // line 1 of the settings file, written back unchanged
    bool schedulerOn = false;        // the scheduler display state ON
    GraphChoiceList graphChoices{};  // all unset until start-up assigns them
    double immediateRunCode = 0;     // imcode.txt as read at start-up
    std::int64_t lastTaskId = 0;     // the program last started (0: the start failed)
    SeasonalAverages seasonalAverages{};
    bool catchUpMissedRuns = false;  // saved as line 12 only while on
    bool wakeForRuns = false;        // saved as line 13 only while on
};

}  // namespace corvane
