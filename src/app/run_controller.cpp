// The wiring of the scheduler, the runs and the run journal; the scheduler switch and the run.
#include "app/run_controller.h"

#include <utility>

#include "app/file_text.h"
#include "app/site_name.h"
#include "core/file_io.h"
#include "platform/file_append.h"
#include "platform/platform.h"
#include "run/analysis_run.h"
#include "run/rovix_watch.h"
#include "run/run_power.h"
#include "schedule/missed_windows.h"

namespace corvane {

// Creates the scheduler, journal, rovix watch and power helper as Qt children of this controller,
// so they are destroyed with it, then routes each scheduler signal to the matching controller slot
// and forwards every helper's notices through the controller's own notice signal.
RunController::RunController(Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform) {
    scheduler_ = new RunScheduler(platform, this);
    journal_ = new RunJournal(AppendOnOwnLine, this);
    watch_ = new RovixWatch(platform, kRunNoteFile, this);
    // Whatever the watch reports about rovix.exe is kept in the run journal.
    connect(watch_, &RovixWatch::logged, journal_, &RunJournal::AddState);
    connect(watch_, &RovixWatch::notice, this, &RunController::notice);
    power_ = new RunPower(platform, this);
    connect(scheduler_, &RunScheduler::ticked, this, &RunController::RefreshDateAndClock);
    connect(scheduler_, &RunScheduler::clockTicked, this, &RunController::ShowClock);
    connect(scheduler_, &RunScheduler::runDue, this, &RunController::QueueRun);
    connect(scheduler_, &RunScheduler::windowsMissed, this, &RunController::ShowMissedWindows);
    connect(scheduler_, &RunScheduler::runSkipped, this, &RunController::Log);
    connect(scheduler_, &RunScheduler::scheduleChanged, this, [this](const ScheduleChange& c) {
        journal_->AddScheduleChange(c, WallTime::FromReading(platform_.Now()));
    });
    connect(scheduler_, &RunScheduler::switched, this, &RunController::displayStateChanged);
    connect(scheduler_, &RunScheduler::nextRunTextChanged, this, &RunController::statusChanged);
    connect(journal_, &RunJournal::lastRunChanged, this, &RunController::statusChanged);
    connect(journal_, &RunJournal::notice, this, &RunController::notice);
    connect(scheduler_, &RunScheduler::nextWindowChanged, this,
            [this] { power_->SetNextWindow(scheduler_->NextWindow()); });
    connect(power_, &RunPower::notice, this, &RunController::notice);
    // A wholesale replacement of the controls only hands the scheduler the new schedule; an edit
    // also recomputes the next-run text.
    connect(this, &RunController::controlsReplaced, this,
            [this] { scheduler_->SetSchedule(ScheduleFromControls()); });
    connect(this, &RunController::controlsEdited, this, [this] {
        scheduler_->SetSchedule(ScheduleFromControls());
        scheduler_->RefreshNextRun();
    });
}

RunController::~RunController() = default;

void RunController::ShowMessage(const std::string& text) { platform_.ShowMessage(text); }

// True on success; on failure the user sees the file, the error text and the given consequence,
// and false is returned, which several callers ignore.
bool RunController::WriteOrSay(const char* file, const std::string& bytes,
                               const std::string& consequence) {
    std::string error;
    if (WriteFileAtomically(file, bytes, error)) return true;
    ShowMessage(std::string("The file ") + file + " could not be written (" + error + "). " +
                consequence);
    return false;
}

// Rebuilds the four date and clock texts and emits only when one differs; QString::number gives no
// leading zero, so month 3 is compared as "3".
void RunController::RefreshDateAndClock(const ClockReading& now) {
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

// Touches only the clock text; the date boxes keep what the last full tick set.
void RunController::ShowClock(const ClockReading& now) {
    const QString clock = QString::fromStdString(now.timeText);
    if (clock == controls_.clockText) return;
    controls_.clockText = clock;
    emit dateAndClockChanged();
}

ScheduleControls RunController::ScheduleFromControls() const {
    ScheduleControls schedule;
    // One-hot from the single selected hour: hour 7 sets only hourSelected[7]; an hour outside 0
    // to 23 selects none.
    for (int h = 0; h < 24; ++h) schedule.hourSelected[h] = controls_.hour == h;
    schedule.minutesText = controls_.minutesText.toStdString();
    for (int d = 0; d < 7; ++d) schedule.dayChecked[d] = controls_.dayChecked[d];
    return schedule;
}

// Site name and writable names are checked only when switching ON; switching OFF always goes
// through.
void RunController::SwitchScheduler() {
    if (!state_.schedulerOn) {
        if (SiteNameRefused(controls_.siteName, platform_.DecimalSeparator())) {
            ShowMessage("Enter a valid site name, NOT a METAR or synoptic code.");
            return;
        }
        if (!NamesWritable()) return;
    }
    state_.schedulerOn = !state_.schedulerOn;
    scheduler_->Switch(state_.schedulerOn);
    scheduler_->RefreshNextRun();
}

void RunController::SetCatchUpMissedRuns(bool on) {
    // No-op when the value is unchanged, so catchUpChanged is emitted only on a real change.
    if (state_.catchUpMissedRuns == on) return;
    state_.catchUpMissedRuns = on;
    scheduler_->SetCatchUp(on);
    emit catchUpChanged(on);
}

void RunController::SetWakeForRuns(bool on) {
    // Same rule as the catch-up setter: power and listeners hear only real changes.
    if (state_.wakeForRuns == on) return;
    state_.wakeForRuns = on;
    power_->SetWakeForRuns(on);
    emit wakeForRunsChanged(on);
}

void RunController::SelectHour(int hour) {
    if (hour < 0) return;  // none selected: the hour stays
    EditControls([hour](ControlValues& c) { c.hour = hour; });
}

// Checks the site name first, then the folder, and returns only the first refusal; an empty string
// means both can be written in the file code page.
std::string RunController::NameRefusal() const {
    const int codePage = platform_.FileCodePage();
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

bool RunController::NamesWritable() {
    const std::string refusal = NameRefusal();
    if (!refusal.empty()) ShowMessage(refusal);
    return refusal.empty();
}

// A missed window's line is stamped with the moment it was noticed; a run's with its start.
void RunController::Log(const RunRecord& record) {
    journal_->Add(record, record.outcome == RunOutcome::Missed
                              ? WallTime::FromReading(platform_.Now())
                              : record.when);
}

void RunController::ShowMissedWindows(const RunRecord& span, bool caughtUp) {
    // The span is always logged; the status notice is left out when the span was caught up.
    Log(span);
    if (!caughtUp) emit notice(QString::fromStdString(StatusText(span)));
}

void RunController::RunImmediately() {
    // A click cannot overtake a run whose message is open; only the scheduler does.
    if (!runsInProgress_.empty()) return;
    Run(RunKind::Immediate);
}

void RunController::QueueRun(RunKind kind, std::optional<WallTime> window) {
    // Deferred through the event loop, so the run is made after the scheduler's signal handler
    // returns rather than inside it; kind and window are captured by value.
    QMetaObject::invokeMethod(
        this,
        [this, kind, window] {
            // The scheduler's runs take the date of the moment they are made, as a tick would
            // show it (a run queued at start-up comes before the first tick).
            RefreshDateAndClock(platform_.Now());
            Run(kind, window);
        },
        Qt::QueuedConnection);
}

RunInputs RunController::InputsFromControls() const {
    RunInputs inputs;
    // The refusal text travels with the inputs; folder and site name are converted only when both
    // are writable, and stay default otherwise.
    inputs.nameRefusal = NameRefusal();
    inputs.boxes = {controls_.yearText.toStdString(), controls_.monthText.toStdString(),
                    controls_.dayText.toStdString(), controls_.periodText.toStdString()};
    if (inputs.nameRefusal.empty()) {
        const int codePage = platform_.FileCodePage();
        inputs.folder = ToFileText(controls_.folder, codePage);
        inputs.siteName = ToFileText(controls_.siteName, codePage);
    }
    inputs.includePriorYears = controls_.includePriorYears;
    return inputs;
}

bool RunController::MayStartRovix(RunKind kind, const std::optional<WallTime>& window) {
    // No rovix.exe noted as running: the start may go ahead.
    const std::optional<NotedRun> busy = watch_->Running();
    if (!busy) return true;
    const std::string running = RunningProgramText(busy->started, busy->task) + " is still running";
    if (kind == RunKind::Immediate) {
        const bool second = platform_.AskYesNo(
            running + ".\n\nStart a second rovix.exe on the same instruction files anyway?");
        // Rechecked after the question, so a program that ended while the answer was awaited
        // starts nothing.
        if (ended_) return false;
        if (second) return true;
    }
    // A declined immediate run and any scheduled or catch-up run that meets a busy rovix.exe are
    // logged as not made, keeping their window.
    RunRecord record = RunNotMade(kind, WallTime::FromReading(platform_.Now()), running);
    record.window = window;
    Log(record);
    // Only runs the user did not click get a notice; a clicked run has just had its question
    // answered.
    if (kind != RunKind::Immediate) emit notice(QString::fromStdString(StatusText(record)));
    return false;
}

void RunController::Run(RunKind kind, std::optional<WallTime> window) {
    if (ended_) return;
    // Any run still waiting on a message is abandoned before this one proceeds.
    AbandonRunsInProgress("a later run began while its message was open");
    // The window is noted before the busy check, so a window whose run is refused because
    // rovix.exe is busy still counts as noted.
    if (window && (kind == RunKind::Scheduled || kind == RunKind::CatchUp)) {
        journal_->NoteWindow(*window);
    }
    if (!MayStartRovix(kind, window)) return;
    auto* run = new AnalysisRun(platform_, kind, window, InputsFromControls(),
                                state_.seasonalAverages, this);
    connect(run, &AnalysisRun::recorded, this, &RunController::Log);
    connect(run, &AnalysisRun::programStarted, this,
            [this](std::int64_t task) { state_.lastTaskId = task; });
    connect(run, &AnalysisRun::rovixStarted, watch_, &RovixWatch::Started);
    connect(run, &AnalysisRun::notice, this, &RunController::notice);
    connect(run, &AnalysisRun::ended, journal_, &RunJournal::AddEnd);
    connect(run, &AnalysisRun::ended, watch_,
            [this](const RunRecord& record) { watch_->Ended(record.task); });
    // A run that reaches its start deletes itself once it ends.
    connect(run, &AnalysisRun::ended, run, &QObject::deleteLater);
    power_->Watch(run);
    // The run sits in runsInProgress_ only while Make() executes, so a run begun meanwhile can
    // abandon it; the pop assumes such nested runs have already popped their own entries.
    runsInProgress_.push_back(run);
    const RunReach reach = run->Make();
    runsInProgress_.pop_back();
    // A run that never started will not emit ended, so it is deleted here.
    if (reach != RunReach::Started) run->deleteLater();
    // Close-after-run applies when rovix.exe was started or its start failed, not when the run
    // stopped earlier.
    const bool madeItsStart = reach == RunReach::Started || reach == RunReach::StartFailed;
    if (madeItsStart && controls_.closeAfterRun) CloseProgram();
}

void RunController::AbandonRunsInProgress(const std::string& why) {
    // Each waiting run gets the same reason; entries are not removed here, as each Run call pops
    // its own.
    for (AnalysisRun* run : runsInProgress_) run->Abandon(why);
}

}  // namespace corvane
