/*
 * Keeps the main window's values in one ControlValues and turns each kind of change into its own
 * signal: start-up replaces them whole, edits go through EditControls, and the two opt-in choices
 * and the clock signal only on a real change. Schedule, NameRefusal, Inputs and SeasonalDates
 * build fresh values from the current controls and change nothing.
 */
#include "run/run_settings.h"

#include <utility>

#include "core/numbers.h"
#include "run/file_text.h"

namespace corvane {

// Emits even when the new values equal the old; RunScheduler::Follow answers by taking the
// schedule and catch-up choice again.
void RunSettings::ReplaceControls(const ControlValues& controls) {
    controls_ = controls;
    emit controlsReplaced();
}

// Any hour of 0 or more goes through EditControls, so controlsEdited fires and the scheduler
// computes its next-run text again.
void RunSettings::SelectHour(int hour) {
    if (hour < 0) return;  // none selected: the hour stays
    EditControls([hour](ControlValues& c) { c.hour = hour; });
}

// Setting the value it already holds emits nothing, so the scheduler's SetCatchUp hears only real
// changes.
void RunSettings::SetCatchUpMissedRuns(bool on) {
    if (controls_.catchUpMissedRuns == on) return;
    controls_.catchUpMissedRuns = on;
    emit catchUpChanged(on);
}

void RunSettings::SetWakeForRuns(bool on) {
    if (controls_.wakeForRuns == on) return;
    controls_.wakeForRuns = on;
    emit wakeForRunsChanged(on);
}

// Compares text forms, so a tick that leaves year, month, day and clock text as they were emits
// nothing; the numbers are unpadded, month 5 giving "5".
void RunSettings::TakeDateAndClock(const ClockReading& now) {
    const QString year = QString::number(now.year);
    const QString month = QString::number(now.month);
    const QString day = QString::number(now.day);
    const QString clock = QString::fromStdString(now.timeText);
    if (year == controls_.yearText && month == controls_.monthText && day == controls_.dayText &&
        clock == controls_.clockText) {
        return;
    }
    controls_.yearText = year;
    controls_.monthText = month;
    controls_.dayText = day;
    controls_.clockText = clock;
    emit dateAndClockChanged();
}

void RunSettings::TakeClock(const ClockReading& now) {
    const QString clock = QString::fromStdString(now.timeText);
    if (clock == controls_.clockText) return;
    controls_.clockText = clock;
    emit dateAndClockChanged();
}

// Minutes come from the leading number of the minutes box; the seven day checks are copied index
// for index, Monday first.
ScheduleControls RunSettings::Schedule() const {
    ScheduleControls schedule;
    schedule.hour = controls_.hour;
    schedule.minutes = LeadingNumber(controls_.minutesText.toStdString());
    for (int d = 0; d < 7; ++d) schedule.dayChecked[d] = controls_.dayChecked[d];
    return schedule;
}

// The site name is checked before the folder, and only the first that fails is named in the
// message.
std::string RunSettings::NameRefusal(int codePage) const {
    for (const auto& [what, text] :
         {std::pair<const char*, const QString&>{"site name", controls_.siteName},
          {"folder", controls_.folder}}) {
        const QString unwritable = CharactersOutsideFileText(text, codePage);
        if (unwritable.isEmpty()) continue;
        return std::string("The ") + what + " \"" + text.toStdString() +
               "\" holds characters that the program's files cannot hold: " +
               unwritable.toStdString() + ". Please change it; nothing was written.";
    }
    return {};
}

RunInputs RunSettings::Inputs(int codePage) const {
    RunInputs inputs;
    inputs.nameRefusal = NameRefusal(codePage);
    inputs.boxes = {controls_.yearText.toStdString(), controls_.monthText.toStdString(),
                    controls_.dayText.toStdString(), controls_.periodText.toStdString()};
    // While a name is refused, the folder and site name are left unset; the four boxes and the
    // prior-years choice are still filled.
    if (inputs.nameRefusal.empty()) {
        inputs.folder = ToFileText(controls_.folder, codePage);
        inputs.siteName = ToFileText(controls_.siteName, codePage);
    }
    inputs.includePriorYears = controls_.includePriorYears;
    return inputs;
}

SeasonalInput RunSettings::SeasonalDates(char separator) const {
    SeasonalInput dates;
    dates.yearText = controls_.yearText.toStdString();
    dates.monthText = controls_.monthText.toStdString();
    dates.dayText = controls_.dayText.toStdString();
    dates.includePriorYears = controls_.includePriorYears;
    dates.separator = separator;
    return dates;
}

}  // namespace corvane
