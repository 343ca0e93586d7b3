#pragma once
// The run as a job, without any window: start-up, the scheduler's ticks, the analysis run with
// its guard, Close Program and the end of the program. The main window shows what it reports
// and hands it every click and edit; a start that ends in an immediate run needs no window.
#include <QObject>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "app/control_values.h"
#include "app/program_state.h"
#include "schedule/correc_snapshot.h"
#include "schedule/fire_rule.h"
#include "schedule/run_log.h"
#include "schedule/run_record.h"

class QTimer;

namespace corvane {

class Platform;
struct ProgramEnd;
struct SeasonalInput;

class RunController : public QObject {
    Q_OBJECT
  public:
    explicit RunController(Platform& platform, QObject* parent = nullptr);
    ~RunController() override;

    // Start-up: marker file, date and clock, settings, display state, immediate-run request.
    // True when the program must end at once: a request was found and its run has been made.
    bool StartUp();

    // The run button: one analysis run. Ignored while another run waits on its message.
    void RunImmediately();
    // The scheduler switch: ON (unless the site name looks like a station code) or OFF.
    void SwitchScheduler();
    // Close Program: saves the settings and ends the program. False (nothing written, the
    // program going on) when a value cannot be saved.
    bool CloseProgram();
    // The main window was closed: the marker file says so and the program ends, unsaved.
    void Unload();

    void SelectHour(int hour);
    void Test();
    void ViewHistory();
    void OpenManager();
    void KeepGraphChoices(const GraphChoiceList& choices) { state_.graphChoices = choices; }
    // The averages a run with prior years hands on until a seasonal pass gives new ones.
    void KeepSeasonalAverages(const SeasonalAverages& averages) {
        state_.seasonalAverages = averages;
    }

    // Whether a scheduled window that was missed (the computer asleep, the clock set forward)
    // is made up for by one run as soon as possible. Off unless the user turns it on.
    bool CatchUpMissedRuns() const { return state_.catchUpMissedRuns; }
    void SetCatchUpMissedRuns(bool on);
    // Opens the run log in the system's text viewer.
    void ViewRunLog();
    // The status line: when the next scheduled run is due, and what the last run did.
    QString NextRunText() const { return nextRunText_; }
    QString LastRunText() const { return lastRunText_; }

    const ControlValues& Controls() const { return controls_; }
    // Every edit of a control goes through here.
    template <typename Edit>
    void EditControls(Edit edit) {
        edit(controls_);
        emit controlsEdited();
    }
    const ProgramState& State() const { return state_; }
    bool SchedulerOn() const { return state_.schedulerOn; }
    bool Ended() const { return ended_; }

  signals:
    // Start-up replaced the values of the controls.
    void controlsReplaced();
    // An edit reached the values (from the window itself).
    void controlsEdited();
    // A tick refreshed the date boxes or the clock box.
    void dateAndClockChanged();
    // The scheduler display state changed: switch caption, state label, which timer runs.
    void displayStateChanged(bool on);
    // The next-run or last-run text changed.
    void statusChanged();
    void catchUpChanged(bool on);
    // Something the user should learn of without a message box: a scheduled or catch-up run
    // that could not start, rovix.exe ending with an error or adding no line to correc.txt, a
    // window missed.
    void notice(const QString& text);
    // Close Program has saved: the main window closes (and then unloads).
    void closeWindowRequested();
    // The program has ended: Close Program or the window's close.
    void programEnded();

  private:
    void SetDisplayState(bool on);
    void SchedulerTick();
    void ClockTick();
    void RefreshDateAndClock(const ClockReading& now);
    ScheduleControls ScheduleFromControls() const;
    SeasonalInput DateInput() const;

    // One run of the given kind (`window`: the missed window a catch-up run makes up for).
    void Run(RunKind kind, std::optional<WallTime> window = {});
    // `generation` tells the run whether a later run has overtaken it while one of its
    // messages was open.
    void RunOnce(RunKind kind, const std::optional<WallTime>& window, unsigned generation);
    void QueueRun(RunKind kind, std::optional<WallTime> window = {});
    // `correc`: correc.txt when rovix.exe was started.
    void ProgramEnded(RunRecord record, const ProgramEnd& end, const CorrecSnapshot& correc);
    // The run log and the status line learn of `record`.
    void Record(const RunRecord& record);
    void WriteLog(const std::string& line);
    void UpdateNextRun(const ClockReading* tick = nullptr);
    void CheckMissedWindows(const ClockReading& now, const ScheduleControls& schedule);
    // Start-up with the scheduler ON: the windows of the last 24 hours that passed while the
    // program was not running are logged as missed (the latest caught up when catch-up is on),
    // and a window open at this moment gets its run, unless the log or the note of the last
    // window shows it had its run.
    void AccountForWindowsAtStartUp();
    // The last-run text: `record`'s status text, then the problems with the log that hold.
    void ShowLastRun(const RunRecord& record);
    void SetStoreProblem(QString& problem, const std::string& text);
    // Runs waiting on their seasonal-pass message stand aside for a later run or the end of the
    // program: each gets its "not made" line once.
    void StandAsideWaitingRuns(const std::string& why);
    bool Superseded(unsigned generation) const { return generation != runGeneration_ || ended_; }
    // The seasonal pass before a run or for Test: shows its message, keeps its averages.
    void SeasonalPass();
    // Refuses site names and folders the files cannot hold; true when they can be written.
    bool NamesWritable();
    std::string NameRefusal() const;
    void Message(const std::string& text);
    bool WriteOrSay(const char* file, const std::string& bytes, const std::string& consequence);

    Platform& platform_;
    ControlValues controls_;
    ProgramState state_;
    FireGate gate_;
    QTimer* schedulerTimer_ = nullptr;
    QTimer* clockTimer_ = nullptr;
    QTimer* alignedTick_ = nullptr;  // one extra scheduler tick just inside a window's opening
    QString lastRunText_;
    QString nextRunText_;
    std::optional<double> nextRunStart_;  // wall seconds of the window the text names
    std::optional<RunRecord> lastRun_;
    RunLog runLog_;
    QString logProblem_;     // why the log cannot be written, while that holds
    QString windowProblem_;  // why the note of the last window cannot be written
    struct WaitingRun {
        RunKind kind;
        WallTime started;
        std::optional<WallTime> window;
        bool logged = false;
    };
    std::vector<WaitingRun> waiting_;           // runs inside their seasonal-pass message, nested
    std::optional<ClockReading> previousTick_;  // while the scheduler is ON
    int runsInProgress_ = 0;                    // runs waiting on a message box, nested
    unsigned runGeneration_ = 0;                // counts runs begun; a run begun later supersedes
    bool unloaded_ = false;
    bool ended_ = false;
};

}  // namespace corvane
