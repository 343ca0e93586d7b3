#pragma once
// Program-wide state: lives from start-up to the end of the process, owned by the main window
// and handed by reference to the windows that use it.
#include <array>
#include <cstdint>

#include "analysis/seasonal_averages.h"
#include "core/line_forms.h"

namespace corvane {

// The graph window's eleven saved choices: numdays, then chkmae, chkpmae, chkrmae, chkti, chkrf,
// chkslp, chkdp, chkal, chknf, chkpu. Each item is unset, a number or a text.
using GraphChoiceList = std::array<Item, 11>;

// Defaults assigned at start-up when the settings file has no line 10.
inline GraphChoiceList DefaultGraphChoices() {
    return {Item{180.0}, Item{1.0}, Item{0.0}, Item{0.0}, Item{1.0}, Item{1.0},
            Item{0.0}, Item{1.0}, Item{1.0}, Item{0.0}, Item{0.0}};
}

struct ProgramState {
    double reservedField = 0;
    int schedulerOn = 0;
    int runHourIndex = 0;
    int closeAfterRunFlag = 0;
    GraphChoiceList graphChoices{};  // all unset until start-up assigns them
    double immediateRunCode = 0;
    std::int64_t lastTaskId = 0;
    SeasonalAverages seasonalAverages{};
};

}  // namespace corvane
