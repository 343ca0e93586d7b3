#pragma once
// The settings on their way between cvrtinit.txt and the program: start-up puts what it read
// into the controls and the program-wide state, Close Program takes them back out. Both ways are
// here, side by side, so that every setting has one place where it goes in and out. The site name
// and the folder are texts of the code page `codePage` in the file (see run/file_text.h).
#include <optional>

#include "app/control_values.h"
#include "app/program_state.h"
#include "app/settings_file.h"

namespace corvane {

// The controls after start-up read `read` over them. What was not read keeps its value, except
// that the period box is empty when line 4 was never read and, after a reading without failure,
// the close-after-run box is checked exactly when line 9 says so. The catch-up and wake-up
// choices are off unless the file turns them on.
ControlValues ControlsFromSettings(const SettingsRead& read, ControlValues controls, int codePage);

// The program-wide state after start-up read `read` over it. The scheduler is off unless the
// file turns it on; the graph window's choices take their defaults when a
// reading without failure ended before line 10, and stay unset after a failure before it.
ProgramState StateFromSettings(const SettingsRead& read, ProgramState state);

// What Close Program writes from the controls and the state; empty when the period box does not
// hold a whole number of days in the 16-bit range (`separator`: the user's decimal separator).
// Refuse names the code page cannot hold before: each such character would be written as '?'.
std::optional<Settings> SettingsFromControls(const ControlValues& controls,
                                             const ProgramState& state, char separator,
                                             int codePage);

}  // namespace corvane
