/*
 * Carries settings between the parsed file and the program. ControlsFromSettings and
 * StateFromSettings each take a copy of the current controls or state, lay a SettingsRead over it
 * and return it. SettingsFromControls builds the Settings that FormatSettings writes. The site
 * name and the folder pass through the code page in both directions, and numbers read from the
 * file reach the text boxes through NumberText.
 */
#include "app/settings_model.h"

#include "core/numbers.h"
#include "run/file_text.h"

namespace corvane {

namespace {

QString BoxText(double value) { return QString::fromStdString(NumberText(value)); }

}  // namespace

ControlValues ControlsFromSettings(const SettingsRead& read, ControlValues controls, int codePage) {
    if (read.siteName) controls.siteName = FromFileText(*read.siteName, codePage);
    if (read.folder) controls.folder = FromFileText(*read.folder, codePage);
    controls.periodText = read.period ? BoxText(*read.period) : QString();
    // Only the days read before a failure are copied, so a failure at the fourth day leaves the
    // last four boxes as they were.
    for (std::size_t i = 0; i < read.days.size(); ++i) controls.dayChecked[i] = read.days[i];
    if (read.hour) controls.hour = *read.hour;
    if (read.minutes) controls.minutesText = BoxText(*read.minutes);
    if (!read.failed) controls.closeAfterRun = read.closeAfterRun.value_or(false);
    if (read.includePriorYears) controls.includePriorYears = *read.includePriorYears;
    controls.catchUpMissedRuns = read.catchUp.value_or(false);
    controls.wakeForRuns = read.wakeForRuns.value_or(false);
    return controls;
}

ProgramState StateFromSettings(const SettingsRead& read, ProgramState state) {
    if (read.reservedField) state.reservedField = *read.reservedField;
    state.schedulerOn = read.schedulerOn.value_or(false);
    if (read.graphChoices) {
        state.graphChoices = *read.graphChoices;
    } else if (!read.failed) {
        state.graphChoices = DefaultGraphChoices();
    }
    return state;
}

std::optional<Settings> SettingsFromControls(const ControlValues& controls,
                                             const ProgramState& state, char separator,
                                             int codePage) {
    // The period is the only value that can refuse the whole write: a box holding "abc" or 40000
    // gives no Settings.
    const std::optional<int> period =
        PeriodForSettings(controls.periodText.toStdString(), separator);
    if (!period) return std::nullopt;
    Settings s;
    s.reservedField = state.reservedField;
    s.siteName = ToFileText(controls.siteName, codePage);
    s.folder = ToFileText(controls.folder, codePage);
    s.period = *period;
    s.days = controls.dayChecked;
    s.hour = controls.hour;
    // Minutes go through LeadingNumber, which yields a plain double, so this box cannot refuse the
    // write.
    s.minutes = LeadingNumber(controls.minutesText.toStdString());
    s.schedulerOn = state.schedulerOn;
    s.closeAfterRun = controls.closeAfterRun;
    s.graphChoices = state.graphChoices;
    s.includePriorYears = controls.includePriorYears;
    s.catchUp = controls.catchUpMissedRuns;
    s.wakeForRuns = controls.wakeForRuns;
    return s;
}

}  // namespace corvane
