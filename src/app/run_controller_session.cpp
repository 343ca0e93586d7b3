// Start-up, Close Program, the end of the program and the viewer buttons.
#include <QStringList>
#include <QTimer>
#include <filesystem>

#include "analysis/seasonal_pass.h"
#include "app/run_controller.h"
#include "app/settings_file.h"
#include "app/settings_model.h"
#include "core/file_io.h"
#include "platform/platform.h"
#include "schedule/missed_windows.h"
#include "schedule/run_log_scan.h"
#include "schedule/start_up_windows.h"
#include "viewers/viewer_actions.h"

namespace corvane {

namespace {

// Only the start of these files is ever read: eleven short lines, one number.
constexpr std::size_t kLongestSettingsFile = 1 << 20;
constexpr std::size_t kLongestRequestFile = 4096;

}  // namespace

bool RunController::StartUp() {
    WriteOrSay(kMarkerFile, MarkerContent(true),
               "Other programs cannot see that Corvane-NB is running.");
    state_.immediateRunCode = 0;
    state_.schedulerOn = false;
    RefreshDateAndClock(platform_.Now());

    const SettingsRead read = ParseSettings(ReadFileStart(kSettingsFile, kLongestSettingsFile));
    controls_ = ControlsFromSettings(read, controls_);
    state_ = StateFromSettings(read, state_);
    emit controlsReplaced();

    if (read.failed) Message(kFirstUseMessage);
    if (read.period.value_or(0) < 15) Message(kShortPeriodMessage);

    SetDisplayState(state_.schedulerOn);
    if (const std::optional<RunRecord> last = LastRunInLog(runLog_.RecentText())) {
        lastRun_ = *last;
        lastRunText_ = QString::fromStdString(StatusText(*last));
    } else {
        lastRunText_ = QStringLiteral("Last run: none yet");
    }
    emit statusChanged();
    UpdateNextRun();

    state_.immediateRunCode = ParseRequestCode(ReadFileStart(kRequestFile, kLongestRequestFile));
    if (state_.immediateRunCode == kImmediateRunRequest) {
        state_.immediateRunCode = kImmediateRunDone;
        WriteOrSay(kRequestFile, RequestAcknowledgement(),
                   "The request for an immediate run may be taken again at the next start.");
        Run(RunKind::Request);
        return true;
    }
    if (state_.schedulerOn) AccountForWindowsAtStartUp();
    return false;
}

void RunController::AccountForWindowsAtStartUp() {
    const ClockReading reading = platform_.Now();
    const WallTime now = WallTime::FromReading(reading);
    // Two days back: the windows of the last 24 hours, and the lines before them that tell
    // whether the program was in use then.
    const std::optional<WallTime> from = WallTime::FromWallSeconds(now.WallSeconds() - 2 * 86400);
    const StartUpWindows owed = WindowsAtStartUp(
        now, ScheduleFromControls(), runLog_.TextSince(from.value_or(now)), runLog_.LastWindow());
    const auto take = [this](const WallTime& w) {
        gate_.MarkFired(w.year, w.month, w.day, w.secondsOfDay);
    };
    for (const WallTime& window : owed.ran) take(window);
    const std::vector<WallTime>& unrecorded = owed.unrecorded;
    if (!unrecorded.empty()) {
        Record(MissedWindowSpan(unrecorded.front(), unrecorded.back(),
                                static_cast<std::int64_t>(unrecorded.size()), std::nullopt));
    }
    // Runs are made once the event loop runs, that is, once the window is shown.
    if (owed.open) {
        take(*owed.open);
        QueueRun(RunKind::Scheduled, owed.open);
    } else if (state_.catchUpMissedRuns && owed.latestWithoutRun) {
        take(*owed.latestWithoutRun);
        QueueRun(RunKind::CatchUp, owed.latestWithoutRun);
    }
    // A jump of the clock before the first tick is a jump too.
    previousTick_ = reading;
}

bool RunController::CloseProgram() {
    if (ended_) return true;
    const std::optional<Settings> settings =
        SettingsFromControls(controls_, state_, platform_.DecimalSeparator());
    if (!settings) {
        Message("The length of the analysis period (\"" + controls_.periodText.toStdString() +
                "\") must be a whole number of days from -32768 to 32767. Please correct it; "
                "the settings were not saved and the program stays open.");
        return false;
    }
    if (!NamesWritable()) return false;
    WriteOrSay(kSettingsFile, FormatSettings(*settings),
               "The settings were not saved; the settings file stays as it was.");
    emit closeWindowRequested();
    Unload();
    return true;
}

void RunController::Unload() {
    if (!unloaded_) {
        unloaded_ = true;
        schedulerTimer_->stop();
        clockTimer_->stop();
        alignedTick_->stop();
        WriteOrSay(kMarkerFile, MarkerContent(false),
                   "Other programs may take Corvane-NB for still running.");
    }
    if (!ended_) {
        StandAsideWaitingRuns("the program was closed while its message was open");
        ended_ = true;
        emit programEnded();
    }
}

void RunController::Test() {
    SeasonalPass();
    state_.lastTaskId = ShowReport(platform_);
}

void RunController::ViewRunLog() {
    if (!std::filesystem::exists(kRunLogFile)) {
        Message(std::string("The run log ") + kRunLogFile +
                " does not exist yet: it begins with the first run.");
        return;
    }
    if (!platform_.OpenTextFile(kRunLogFile)) {
        Message(std::string("Cannot start a text viewer to show ") + kRunLogFile +
                ". The file can be opened with any text editor.");
    }
}

void RunController::ViewHistory() { state_.lastTaskId = ShowHistory(platform_); }

void RunController::OpenManager() { state_.lastTaskId = StartManager(platform_); }

}  // namespace corvane
