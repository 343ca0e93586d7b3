// The wiring of the session's pieces, start-up, the scheduler switch, Close Program and the end
// of the program.
#include "app/program_session.h"

#include "app/settings_file.h"
#include "app/settings_model.h"
#include "app/site_name.h"
#include "core/file_io.h"
#include "core/line_forms.h"
#include "core/numbers.h"
#include "platform/file_append.h"
#include "platform/platform.h"
#include "run/rovix_watch.h"
#include "run/run_power.h"
#include "runlog/log_entries.h"
#include "schedule/missed_windows.h"
#include "schedule/start_up_windows.h"
#include "schedule/window_length.h"

namespace corvane {

namespace {

// Only the start of these files is ever read: eleven short lines, one number.
constexpr std::size_t kLongestSettingsFile = 1 << 20;
constexpr std::size_t kLongestRequestFile = 4096;

}  // namespace

ProgramSession::ProgramSession(Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform) {
    settings_ = new RunSettings(this);
    scheduler_ = new RunScheduler(platform, this);
    journal_ = new RunJournal(AppendOnOwnLine, this);
    launcher_ = new RunLauncher(platform, *settings_, *journal_, this);
    connect(launcher_, &RunLauncher::notice, this, &ProgramSession::notice);
    connect(launcher_, &RunLauncher::closeRequested, this, [this] { CloseProgram(); });
    scheduler_->Follow(*settings_);
    connect(scheduler_, &RunScheduler::ticked, settings_, &RunSettings::TakeDateAndClock);
    connect(scheduler_, &RunScheduler::clockTicked, settings_, &RunSettings::TakeClock);
    connect(scheduler_, &RunScheduler::runDue, launcher_, &RunLauncher::QueueRun);
    connect(scheduler_, &RunScheduler::windowsMissed, launcher_, &RunLauncher::ShowMissedWindows);
    connect(scheduler_, &RunScheduler::runSkipped, launcher_, &RunLauncher::Log);
    connect(scheduler_, &RunScheduler::scheduleChanged, journal_, [this](const ScheduleChange& c) {
        journal_->AddScheduleChange(c, WallTime::FromReading(platform_.Now()));
    });
    connect(scheduler_, &RunScheduler::switched, this, &ProgramSession::displayStateChanged);
    connect(scheduler_, &RunScheduler::nextRunTextChanged, this, &ProgramSession::statusChanged);
    connect(journal_, &RunJournal::lastRunChanged, this, &ProgramSession::statusChanged);
    connect(journal_, &RunJournal::notice, this, &ProgramSession::notice);
    RunPower* power = &launcher_->Power();
    connect(scheduler_, &RunScheduler::nextWindowChanged, power,
            [this, power] { power->SetNextWindow(scheduler_->NextWindow()); });
    connect(settings_, &RunSettings::controlsReplaced, power,
            [this, power] { power->SetWakeForRuns(settings_->Controls().wakeForRuns); });
    connect(settings_, &RunSettings::wakeForRunsChanged, power, &RunPower::SetWakeForRuns);
}

ProgramSession::~ProgramSession() = default;

void ProgramSession::ShowMessage(const std::string& text) { platform_.ShowMessage(text); }

bool ProgramSession::WriteOrSay(const char* file, const std::string& bytes,
                                const std::string& consequence) {
    std::string error;
    if (WriteFileAtomically(file, bytes, error)) return true;
    ShowMessage(std::string("The file ") + file + " could not be written (" + error + "). " +
                consequence);
    return false;
}

bool ProgramSession::StartUp() {
    const bool request = ReadStartUpFiles();
    // What became of the rovix.exe that earlier starts of the program left running.
    launcher_->Watch().SettleNoted();
    ReadLongRunLimit();
    if (request) {
        launcher_->Run(RunKind::Request);
        // The program ends at once: the next start tells what became of this run.
        launcher_->Watch().LeaveRunning();
        return true;
    }
    if (state_.schedulerOn) AccountForWindowsAtStartUp();
    return false;
}

bool ProgramSession::ReadStartUpFiles() {
    WriteOrSay(kMarkerFile, MarkerContent(true),
               "Other programs cannot see that Corvane-NB is running.");
    state_.immediateRunCode = 0;
    state_.schedulerOn = false;
    settings_->TakeDateAndClock(platform_.Now());

    const SettingsRead read = ParseSettings(ReadFileStart(kSettingsFile, kLongestSettingsFile));
    state_ = StateFromSettings(read, state_);
    // The scheduler takes the schedule and the catch-up choice from here, the power management
    // the wake-up choice.
    settings_->ReplaceControls(
        ControlsFromSettings(read, settings_->Controls(), platform_.FileCodePage()));

    if (read.failed) ShowMessage(kFirstUseMessage);
    if (read.period.value_or(0) < 15) ShowMessage(kShortPeriodMessage);

    scheduler_->Switch(state_.schedulerOn);
    journal_->ReadLastRun();
    scheduler_->RefreshNextRun();

    const Request request = TakeRequest();
    state_.immediateRunCode = request.code;
    return request.asked;
}

ProgramSession::Request ProgramSession::TakeRequest() {
    Request request;
    request.code = ParseRequestCode(ReadFileStart(kRequestFile, kLongestRequestFile));
    if (request.code != kImmediateRunRequest) return request;
    request.code = kImmediateRunDone;
    request.asked = true;
    WriteOrSay(kRequestFile, RequestAcknowledgement(),
               "The request for an immediate run may be taken again at the next start.");
    return request;
}

ProgramSession::AnotherStart ProgramSession::TakeAnotherStart() {
    if (ended_) return AnotherStart::Ending;
    if (!TakeRequest().asked) return AnotherStart::NothingAsked;
    // Made at once, with today's date: once 21 is written nothing may keep the run from being
    // made (a close queued behind it would).
    settings_->TakeDateAndClock(platform_.Now());
    launcher_->Run(RunKind::Request);
    return AnotherStart::RequestTaken;
}

void ProgramSession::AccountForWindowsAtStartUp() {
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
        if (settings_->Controls().catchUpMissedRuns && owed.open && owed.latestWithoutRun &&
            owed.latestWithoutRun->WallSeconds() == unrecorded.back().WallSeconds()) {
            line.madeUpBy = owed.open;
        }
        Log(line);
    }
    // Runs are made once the event loop runs, that is, once the window is shown.
    scheduler_->TakeStartUpWindows(now, owed);
}

bool ProgramSession::CloseProgram() {
    if (ended_) return true;
    const ControlValues& controls = settings_->Controls();
    const std::optional<corvane::Settings> settings = SettingsFromControls(
        controls, state_, platform_.DecimalSeparator(), platform_.FileCodePage());
    if (!settings) {
        ShowMessage("The length of the analysis period (\"" + controls.periodText.toStdString() +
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

void ProgramSession::Quit() {
    if (!markerCleared_) {
        markerCleared_ = true;
        scheduler_->Stop();
        launcher_->Power().Release();
        WriteOrSay(kMarkerFile, MarkerContent(false),
                   "Other programs may take Corvane-NB for still running.");
    }
    if (!ended_) {
        launcher_->End();
        ended_ = true;
        emit programEnded();
    }
}

void ProgramSession::ReadLongRunLimit() {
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
    launcher_->Watch().SetLimit(hours);
    emit longRunLimitChanged(hours);
}

bool ProgramSession::SetLongRunLimitHours(std::optional<int> hours) {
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
    launcher_->Watch().SetLimit(hours);
    emit longRunLimitChanged(hours);
    return true;
}

void ProgramSession::SwitchScheduler() {
    if (!state_.schedulerOn) {
        if (SiteNameRefused(settings_->Controls().siteName, platform_.DecimalSeparator())) {
            ShowMessage("Enter a valid site name, NOT a METAR or synoptic code.");
            return;
        }
        if (!NamesWritable()) return;
    }
    state_.schedulerOn = !state_.schedulerOn;
    scheduler_->Switch(state_.schedulerOn);
    scheduler_->RefreshNextRun();
}

bool ProgramSession::NamesWritable() {
    const std::string refusal = settings_->NameRefusal(platform_.FileCodePage());
    if (!refusal.empty()) ShowMessage(refusal);
    return refusal.empty();
}

}  // namespace corvane
