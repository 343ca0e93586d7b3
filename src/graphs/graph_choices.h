#pragma once
// The graph window's saved choices, kept in the settings file between starts.
#include <array>

#include "core/line_forms.h"

namespace corvane {

// The eleven choices: numdays, then chkmae, chkpmae, chkrmae, chkti, chkrf, chkslp, chkdp, chkal,
// chknf, chkpu. Each item is unset, a number or a text.
using GraphChoiceList = std::array<Item, 11>;

// Defaults assigned at start-up when the settings file has no line 10.
inline GraphChoiceList DefaultGraphChoices() {
    return {Item{180.0}, Item{1.0}, Item{0.0}, Item{0.0}, Item{1.0}, Item{1.0},
            Item{0.0},   Item{1.0}, Item{1.0}, Item{0.0}, Item{0.0}};
}

}  // namespace corvane
