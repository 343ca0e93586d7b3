// Start-up, Close Program, the end of the program and the viewer buttons.
#include <QStringList>
#include <filesystem>

#include "analysis/seasonal_pass.h"
#include "app/file_text.h"
#include "app/run_controller.h"
#include "app/settings_file.h"
#include "core/file_io.h"
#include "core/numbers.h"
#include "platform/platform.h"
#include "schedule/start_up_windows.h"
#include "viewers/viewer_actions.h"

namespace corvane {

namespace {

// Only the start of these files is ever read: eleven short lines, one number.
constexpr std::size_t kLongestSettingsFile = 1 << 20;
constexpr std::size_t kLongestRequestFile = 4096;

}  // namespace

bool RunController::StartUp() {
    if (ReadStartUpFiles()) {
        Run(RunKind::Request);
        return true;
    }
    if (state_.schedulerOn) AccountForWindowsAtStartUp();
    return false;
}

bool RunController::ReadStartUpFiles() {
    WriteOrSay(kMarkerFile, MarkerContent(true),
               "Other programs cannot see that Corvane-NB is running.");
    state_.immediateRunCode = 0;
    state_.schedulerOn = false;
    RefreshDateAndClock(platform_.Now());
    state_.runHourIndex = 0;
    state_.closeAfterRunFlag = 0;

    const SettingsRead read = ParseSettings(ReadFileStart(kSettingsFile, kLongestSettingsFile));
    if (read.reservedField) state_.reservedField = *read.reservedField;
    if (read.siteName) controls_.siteName = FromFileText(*read.siteName);
    if (read.folder) controls_.folder = FromFileText(*read.folder);
    for (std::size_t i = 0; i < read.days.size(); ++i) controls_.dayChecked[i] = read.days[i] == 1;
    if (read.runHourIndex) {
        state_.runHourIndex = *read.runHourIndex;
        controls_.selectedHour = *read.runHourIndex;
    }
    if (read.minutes) controls_.minutesText = QString::fromStdString(NumberText(*read.minutes));
    if (read.schedulerOn) state_.schedulerOn = *read.schedulerOn == 1;
    if (read.closeAfterRun) state_.closeAfterRunFlag = *read.closeAfterRun;
    if (read.graphChoices) {
        state_.graphChoices = *read.graphChoices;
    } else if (!read.failed) {
        state_.graphChoices = DefaultGraphChoices();
    }
    if (read.ilyr) controls_.includePriorYears = *read.ilyr == 1;
    state_.catchUpMissedRuns = read.catchUp.value_or(false);
    if (!read.failed) controls_.closeAfterRun = state_.closeAfterRunFlag == 1;
    controls_.periodText =
        read.period ? QString::fromStdString(NumberText(*read.period)) : QString();
    emit controlsReplaced();

    if (read.failed) ShowMessage(kFirstUseMessage);
    if (read.period.value_or(0) < 15) ShowMessage(kShortPeriodMessage);

    scheduler_->SetCatchUp(state_.catchUpMissedRuns);
    scheduler_->Switch(state_.schedulerOn);
    journal_->ReadLastRun();
    scheduler_->RefreshNextRun();

    state_.immediateRunCode = ParseRequestCode(ReadFileStart(kRequestFile, kLongestRequestFile));
    if (state_.immediateRunCode != kImmediateRunRequest) return false;
    state_.immediateRunCode = kImmediateRunDone;
    WriteOrSay(kRequestFile, RequestAcknowledgement(),
               "The request for an immediate run may be taken again at the next start.");
    return true;
}

void RunController::AccountForWindowsAtStartUp() {
    const WallTime now = WallTime::FromReading(platform_.Now());
    // Two days back: the windows of the last 24 hours, and the lines before them that tell
    // whether the program was in use then.
    const std::optional<WallTime> from = WallTime::FromWallSeconds(now.WallSeconds() - 2 * 86400);
    const RunLog& log = journal_->Log();
    const StartUpWindows owed = WindowsAtStartUp(
        now, ScheduleFromControls(), log.TextSince(from.value_or(now)), log.LastWindow());
    const std::vector<WallTime>& unrecorded = owed.unrecorded;
    if (!unrecorded.empty()) {
        Log(MissedWindowSpan(unrecorded.front(), unrecorded.back(),
                             static_cast<std::int64_t>(unrecorded.size()), std::nullopt));
    }
    // Runs are made once the event loop runs, that is, once the window is shown.
    scheduler_->TakeStartUpWindows(now, owed);
}

bool RunController::CloseProgram() {
    if (ended_) return true;
    const char separator = platform_.DecimalSeparator();
    const std::string periodText = controls_.periodText.toStdString();
    const std::optional<int> period = PeriodForSettings(periodText, separator);
    if (!period) {
        ShowMessage("The length of the analysis period (\"" + periodText +
                    "\") must be a whole number of days from -32768 to 32767. Please correct it; "
                    "the settings were not saved and the program stays open.");
        return false;
    }
    if (!NamesWritable()) return false;
    SettingsValues v;
    v.reservedField = state_.reservedField;
    v.siteName = ToFileText(controls_.siteName);
    v.folder = ToFileText(controls_.folder);
    v.period = *period;
    for (int i = 0; i < 7; ++i) v.days[i] = controls_.dayChecked[i] ? 1 : 0;
    v.runHourIndex = state_.runHourIndex;
    v.minutes = LeadingNumber(controls_.minutesText.toStdString());
    v.schedulerOn = state_.schedulerOn ? 1 : 0;
    v.closeAfterRun = controls_.closeAfterRun ? 1 : 0;
    v.graphChoices = state_.graphChoices;
    v.ilyr = controls_.includePriorYears ? 1 : 0;
    v.catchUp = state_.catchUpMissedRuns;
    WriteOrSay(kSettingsFile, FormatSettings(v),
               "The settings were not saved; the settings file stays as it was.");
    emit closeWindowRequested();
    Quit();
    return true;
}

void RunController::Quit() {
    if (!markerCleared_) {
        markerCleared_ = true;
        scheduler_->Stop();
        WriteOrSay(kMarkerFile, MarkerContent(false),
                   "Other programs may take Corvane-NB for still running.");
    }
    if (!ended_) {
        AbandonRunsInProgress("the program was closed while its message was open");
        ended_ = true;
        emit programEnded();
    }
}

void RunController::ShowTestReport() {
    SeasonalInput dates;
    dates.yearText = controls_.yearText.toStdString();
    dates.monthText = controls_.monthText.toStdString();
    dates.dayText = controls_.dayText.toStdString();
    dates.includePriorYears = controls_.includePriorYears;
    dates.separator = platform_.DecimalSeparator();
    const SeasonalPassOutcome outcome = RunSeasonalPass(dates);
    if (outcome.averages) state_.seasonalAverages = *outcome.averages;
    if (!outcome.message.empty()) ShowMessage(outcome.message);
    state_.lastTaskId = ShowReport(platform_);
}

void RunController::ViewRunLog() {
    if (!std::filesystem::exists(kRunLogFile)) {
        ShowMessage(std::string("The run log ") + kRunLogFile +
                    " does not exist yet: it begins with the first run.");
        return;
    }
    if (!platform_.OpenTextFile(kRunLogFile)) {
        ShowMessage(std::string("Cannot start a text viewer to show ") + kRunLogFile +
                    ". The file can be opened with any text editor.");
    }
}

void RunController::ViewHistory() { state_.lastTaskId = ShowHistory(platform_); }

void RunController::OpenManager() { state_.lastTaskId = StartManager(platform_); }

}  // namespace corvane
