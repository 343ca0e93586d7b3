// Start-up, Close Program, the end of the program and the viewer buttons.
#include <QStringList>
#include <filesystem>

#include "analysis/seasonal_pass.h"
#include "app/run_controller.h"
#include "app/settings_file.h"
#include "app/settings_model.h"
#include "core/file_io.h"
#include "core/line_forms.h"
#include "core/numbers.h"
#include "platform/platform.h"
#include "run/rovix_watch.h"
#include "run/run_power.h"
#include "runlog/log_entries.h"
#include "schedule/start_up_windows.h"
#include "schedule/window_length.h"
#include "viewers/viewer_actions.h"

namespace corvane {

namespace {

// Only the start of these files is ever read: eleven short lines, one number.
constexpr std::size_t kLongestSettingsFile = 1 << 20;
constexpr std::size_t kLongestRequestFile = 4096;

}  // namespace

bool RunController::StartUp() {
    const bool request = ReadStartUpFiles();
    // What became of the rovix.exe that earlier starts of the program left running.
    watch_->SettleNoted();
    ReadLongRunLimit();
    if (request) {
        Run(RunKind::Request);
        // The program ends at once: the next start tells what became of this run.
        watch_->LeaveRunning();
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

    const SettingsRead read = ParseSettings(ReadFileStart(kSettingsFile, kLongestSettingsFile));
    controls_ = ControlsFromSettings(read, controls_, platform_.FileCodePage());
    state_ = StateFromSettings(read, state_);
    emit controlsReplaced();

    if (read.failed) ShowMessage(kFirstUseMessage);
    if (read.period.value_or(0) < 15) ShowMessage(kShortPeriodMessage);

    scheduler_->SetCatchUp(state_.catchUpMissedRuns);
    power_->SetWakeForRuns(state_.wakeForRuns);
    scheduler_->Switch(state_.schedulerOn);
    journal_->ReadLastRun();
    scheduler_->RefreshNextRun();

    return TakeRequest(state_.immediateRunCode);
}

bool RunController::TakeRequest(double& code) {
    code = ParseRequestCode(ReadFileStart(kRequestFile, kLongestRequestFile));
    if (code != kImmediateRunRequest) return false;
    code = kImmediateRunDone;
    WriteOrSay(kRequestFile, RequestAcknowledgement(),
               "The request for an immediate run may be taken again at the next start.");
    return true;
}

RunController::AnotherStart RunController::TakeAnotherStart() {
    if (ended_) return AnotherStart::Ending;
    double code = 0;
    if (!TakeRequest(code)) return AnotherStart::NothingAsked;
    // Made at once, with today's date: once 21 is written nothing may keep the run from being
    // made (a close queued behind it would).
    RefreshDateAndClock(platform_.Now());
    Run(RunKind::Request);
    return AnotherStart::RequestTaken;
}

void RunController::AccountForWindowsAtStartUp() {
    const WallTime now = WallTime::FromReading(platform_.Now());
    // Two days back: the windows of the last 24 hours, and the lines before them that tell
    // whether the program was in use then.
    const std::optional<WallTime> from =
        WallTime::FromWallSeconds(now.WallSeconds() - 2 * kSecondsPerDay);
    const RunLog& log = journal_->Log();
    const LoggedWindows logged = WindowsInLog(log.TextSince(from.value_or(now)));
    const StartUpWindows owed =
        WindowsAtStartUp(now, ScheduleFromControls(), logged, log.LastWindow());
    // A schedule changed while the program was closed is logged as changed now.
    if (!logged.scheduleChanges.empty()) {
        scheduler_->SetLoggedSchedule(logged.scheduleChanges.back().change.schedule);
    }
    // A note stamped after now was set aside: said once, then removed (the next run notes its
    // window again). A log whose last line is stamped after now is said while it stands.
    if (owed.noteAfterNow) {
        ShowMessage(std::string("The note of the last scheduled window that had its run (") +
                    kLastWindowFile + ") is stamped " + TimestampText(*owed.noteAfterNow) +
                    ", after the present time: the clock was once set wrong. It was set aside, "
                    "and the windows since then are accounted for without it.");
        log.ForgetWindow();
    }
    if (owed.logAfterNow) {
        ShowMessage("The last line of the run log is stamped " + TimestampText(*owed.logAfterNow) +
                    ", after the present time: the clock was once set wrong. It is not taken as "
                    "a sign that the program ran since; the windows since the last line stamped "
                    "before now are accounted for.");
    }
    // A closure longer than a day first, as one line; then the last 24 hours.
    if (owed.earlier.count > 0) {
        Log(MissedWindowSpan(owed.earlier.first, owed.earlier.last, owed.earlier.count,
                             std::nullopt));
    }
    const std::vector<WallTime>& unrecorded = owed.unrecorded;
    if (!unrecorded.empty()) {
        RunRecord line =
            MissedWindowSpan(unrecorded.front(), unrecorded.back(),
                             static_cast<std::int64_t>(unrecorded.size()), std::nullopt);
        // The window open now is run, and its run stands for the latest missed one.
        if (state_.catchUpMissedRuns && owed.open && owed.latestWithoutRun &&
            owed.latestWithoutRun->WallSeconds() == unrecorded.back().WallSeconds()) {
            line.madeUpBy = owed.open;
        }
        Log(line);
    }
    // Runs are made once the event loop runs, that is, once the window is shown.
    scheduler_->TakeStartUpWindows(now, owed);
}

bool RunController::CloseProgram() {
    if (ended_) return true;
    const std::optional<Settings> settings = SettingsFromControls(
        controls_, state_, platform_.DecimalSeparator(), platform_.FileCodePage());
    if (!settings) {
        ShowMessage("The length of the analysis period (\"" + controls_.periodText.toStdString() +
                    "\") must be a whole number of days from -32768 to 32767. Please correct it; "
                    "the settings were not saved and the program stays open.");
        return false;
    }
    if (!NamesWritable()) return false;
    WriteOrSay(kSettingsFile, FormatSettings(*settings),
               "The settings were not saved; the settings file stays as it was.");
    emit closeWindowRequested();
    Quit();
    return true;
}

void RunController::Quit() {
    if (!markerCleared_) {
        markerCleared_ = true;
        scheduler_->Stop();
        power_->Release();
        WriteOrSay(kMarkerFile, MarkerContent(false),
                   "Other programs may take Corvane-NB for still running.");
    }
    if (!ended_) {
        AbandonRunsInProgress("the program was closed while its message was open");
        watch_->LeaveRunning();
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

void RunController::ReadLongRunLimit() {
    const std::optional<std::string> text = ReadFileStart(kLongRunLimitFile, 64);
    std::optional<int> hours;
    const std::vector<std::string> lines = text ? SplitLines(*text) : std::vector<std::string>{};
    if (!lines.empty()) {
        const std::optional<double> value = StrictNumber(lines[0]);
        if (value && *value >= 1 && *value <= kLongestRunLimitHours &&
            *value == static_cast<int>(*value)) {
            hours = static_cast<int>(*value);
        }
    }
    longRunLimitHours_ = hours;
    watch_->SetLimit(hours);
    emit longRunLimitChanged(hours);
}

bool RunController::SetLongRunLimitHours(std::optional<int> hours) {
    if (hours && (*hours < 1 || *hours > kLongestRunLimitHours)) hours.reset();
    if (hours) {
        if (!WriteOrSay(kLongRunLimitFile, ItemLine({Item{static_cast<double>(*hours)}}),
                        "The limit on how long rovix.exe may run was not set.")) {
            return false;
        }
    } else if (!RemoveFile(kLongRunLimitFile)) {
        ShowMessage(std::string("The file ") + kLongRunLimitFile +
                    " could not be deleted: the limit on how long rovix.exe may run stays set.");
        return false;
    }
    longRunLimitHours_ = hours;
    watch_->SetLimit(hours);
    emit longRunLimitChanged(hours);
    return true;
}

void RunController::ViewRunLog() {
    if (!std::filesystem::exists(kRunLogFile)) {
        ShowMessage(std::string("The run log ") + kRunLogFile +
                    " does not exist yet: it begins with the first run.");
        return;
    }
    // As View History shows correc.txt: on Windows in Notepad, through the script host.
    state_.lastTaskId = ShowRunLog(platform_);
}

void RunController::ViewHistory() { state_.lastTaskId = ShowHistory(platform_); }

void RunController::OpenManager() { state_.lastTaskId = StartManager(platform_); }

}  // namespace corvane
