#pragma once
// The run launcher: makes the runs that the run button, the scheduler and an immediate-run
// request ask for, from the settings as they are at that moment. Before a run starts rovix.exe
// it asks whether one still runs; it watches each rovix.exe to its end (RovixWatch), keeps the
// computer awake meanwhile (RunPower), and hands every line of a run to the run journal. A run
// whose message is open stands aside for a later run or the end of the program.
#include <QObject>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "core/seasonal_averages.h"
#include "runlog/run_record.h"
#include "schedule/wall_time.h"

namespace corvane {

class AnalysisRun;
class Platform;
class RovixWatch;
class RunJournal;
class RunPower;
class RunSettings;

class RunLauncher : public QObject {
    Q_OBJECT
  public:
    RunLauncher(Platform& platform, RunSettings& settings, RunJournal& journal,
                QObject* parent = nullptr);
    ~RunLauncher() override;

    // The run button: one analysis run. Ignored while another run waits on its message.
    void RunImmediately();
    // One run of `kind` (`window`: the scheduled window it is for).
    void Run(RunKind kind, std::optional<WallTime> window = {});
    // The run after the scheduler's tick that found it due, with the date of its own moment.
    void QueueRun(RunKind kind, std::optional<WallTime> window);

    // A line for the run log; a missed window's is stamped with the moment it was noticed, a
    // run's with its start.
    void Log(const RunRecord& record);
    // Windows passed without their run: logged and, unless a catch-up run follows, told.
    void ShowMissedWindows(const RunRecord& span, bool caughtUp);

    // The averages a run with prior years hands on until a seasonal pass gives new ones.
    const SeasonalAverages& Averages() const { return averages_; }
    void KeepSeasonalAverages(const SeasonalAverages& averages) { averages_ = averages; }

    RovixWatch& Watch() { return *watch_; }
    RunPower& Power() { return *power_; }

    // The program ends: runs waiting on a message stand aside, each rovix.exe still running is
    // logged as left running, and no run is made any more.
    void End();
    bool Ended() const { return ended_; }

  signals:
    // Something the user should learn of without a message box: a scheduled or catch-up run
    // that could not start, rovix.exe ending with an error or adding no line to correc.txt, a
    // window missed.
    void notice(const QString& text);
    // A run made its start (rovix.exe started or could not be) with close-after-execution
    // checked: the program closes as Close Program closes it.
    void closeRequested();

  private:
    // Whether a run of `kind` may start rovix.exe: none still runs, or (Run Immediately) the user
    // wants a second one. When not, the run's "not made" line is logged (and, for a run nobody
    // started by hand, a notice given).
    bool MayStartRovix(RunKind kind, const std::optional<WallTime>& window);
    // Runs inside one of their messages stand aside for a later run or the end of the program.
    void AbandonRunsInProgress(const std::string& why);

    Platform& platform_;
    RunSettings& settings_;
    RunJournal& journal_;
    RovixWatch* watch_ = nullptr;
    RunPower* power_ = nullptr;  // awake during rovix.exe, woken for the next window
    SeasonalAverages averages_{};
    std::vector<AnalysisRun*> runsInProgress_;  // waiting on a message box, nested
    bool ended_ = false;
};

}  // namespace corvane
