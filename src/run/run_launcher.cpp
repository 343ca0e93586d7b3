/*
 * Wires each run to the journal, the watch and the power object, and decides whether a run may go
 * on. Run notes a scheduled window, asks MayStartRovix, then makes an AnalysisRun. Its signals
 * feed the journal (lines, ends), RovixWatch (start, end) and RunPower. Once End sets ended_,
 * every later run is refused, including one already queued and one whose yes/no question was open.
 */
#include "run/run_launcher.h"

#include "platform/platform.h"
#include "run/analysis_run.h"
#include "run/rovix_watch.h"
#include "run/run_journal.h"
#include "run/run_power.h"
#include "run/run_settings.h"
#include "schedule/missed_windows.h"

namespace corvane {

RunLauncher::RunLauncher(Platform& platform, RunSettings& settings, RunJournal& journal,
                         QObject* parent)
    : QObject(parent), platform_(platform), settings_(settings), journal_(journal) {
    watch_ = new RovixWatch(platform, kRunNoteFile, this);
    connect(watch_, &RovixWatch::logged, &journal_, &RunJournal::AddState);
    connect(watch_, &RovixWatch::notice, this, &RunLauncher::notice);
    power_ = new RunPower(platform, this);
    connect(power_, &RunPower::notice, this, &RunLauncher::notice);
}

RunLauncher::~RunLauncher() = default;

void RunLauncher::Log(const RunRecord& record) {
    // A missed-windows record is stamped with the current moment; any other record is stamped with
    // its own when.
    journal_.Add(record, record.outcome == RunOutcome::Missed
                             ? WallTime::FromReading(platform_.Now())
                             : record.when);
}

void RunLauncher::ShowMissedWindows(const RunRecord& span, bool caughtUp) {
    Log(span);
    if (!caughtUp) emit notice(QString::fromStdString(StatusText(span)));
}

void RunLauncher::RunImmediately() {
    // A click cannot overtake a run whose message is open; only the scheduler does.
    if (!runsInProgress_.empty()) return;
    Run(RunKind::Immediate);
}

void RunLauncher::QueueRun(RunKind kind, std::optional<WallTime> window) {
    // Queued on the event loop, so the run is made after the scheduler's tick has returned, not
    // inside it.
    QMetaObject::invokeMethod(
        this,
        [this, kind, window] {
            // The scheduler's runs take the date of the moment they are made, as a tick would
            // show it (a run queued at start-up comes before the first tick).
            settings_.TakeDateAndClock(platform_.Now());
            Run(kind, window);
        },
        Qt::QueuedConnection);
}

bool RunLauncher::MayStartRovix(RunKind kind, const std::optional<WallTime>& window) {
    const std::optional<NotedRun> busy = watch_->Running();
    if (!busy) return true;
    const std::string running = RunningProgramText(busy->started, busy->task) + " is still running";
    if (kind == RunKind::Immediate) {
        const bool second = platform_.AskYesNo(
            running + ".\n\nStart a second rovix.exe on the same instruction files anyway?");
        // If End came while the question was open, no run is made and no line is logged.
        if (ended_) return false;
        if (second) return true;
    }
    // Reached by a scheduled or catch-up run, and by Run Immediately when the user answers no;
    // only the former get a notice, since the user already saw the question.
    RunRecord record = RunNotMade(kind, WallTime::FromReading(platform_.Now()), running);
    record.window = window;
    Log(record);
    if (kind != RunKind::Immediate) emit notice(QString::fromStdString(StatusText(record)));
    return false;
}

void RunLauncher::Run(RunKind kind, std::optional<WallTime> window) {
    if (ended_) return;
    // Done before any check, so a run refused below still makes the waiting ones stand aside.
    AbandonRunsInProgress("a later run began while its message was open");
    if (window && (kind == RunKind::Scheduled || kind == RunKind::CatchUp)) {
        // The window is noted before MayStartRovix, so a window whose run is refused because
        // rovix.exe still runs counts as taken all the same.
        journal_.NoteWindow(*window);
    }
    if (!MayStartRovix(kind, window)) return;
    auto* run = new AnalysisRun(platform_, kind, window, settings_.Inputs(platform_.FileCodePage()),
                                averages_, this);
    connect(run, &AnalysisRun::recorded, this, &RunLauncher::Log);
    connect(run, &AnalysisRun::seasonalAveragesFormed, this, &RunLauncher::KeepSeasonalAverages);
    connect(run, &AnalysisRun::rovixStarted, watch_, &RovixWatch::Started);
    connect(run, &AnalysisRun::notice, this, &RunLauncher::notice);
    connect(run, &AnalysisRun::ended, &journal_, &RunJournal::AddEnd);
    connect(run, &AnalysisRun::ended, watch_,
            [this](const RunRecord& record) { watch_->Ended(record.task); });
    connect(run, &AnalysisRun::ended, run, &QObject::deleteLater);
    power_->Watch(run);
    // The run sits on runsInProgress_ only while Make runs, which is when its message boxes can be
    // open; RunImmediately and AbandonRunsInProgress depend on that list.
    runsInProgress_.push_back(run);
    const RunReach reach = run->Make();
    runsInProgress_.pop_back();
    // Only a run that started rovix.exe stays alive, to be deleted on its ended signal; any other
    // run is deleted here.
    if (reach != RunReach::Started) run->deleteLater();
    // StartFailed also counts as having made its start, so close-after-run closes the program even
    // when rovix.exe could not be started.
    const bool madeItsStart = reach == RunReach::Started || reach == RunReach::StartFailed;
    if (madeItsStart && settings_.Controls().closeAfterRun) emit closeRequested();
}

void RunLauncher::AbandonRunsInProgress(const std::string& why) {
    for (AnalysisRun* run : runsInProgress_) run->Abandon(why);
}

void RunLauncher::End() {
    if (ended_) return;
    AbandonRunsInProgress("the program was closed while its message was open");
    watch_->LeaveRunning();
    // Set after LeaveRunning and tested at the top, so a second End does nothing.
    ended_ = true;
}

}  // namespace corvane
