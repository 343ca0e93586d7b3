#pragma once
// The program as a job, without any window: start-up, Close Program and the end of the program,
// wired to the scheduler, the runs and the run journal (src/run/). The main window shows what it
// reports and hands it every click and edit; a start that ends in an immediate run needs no
// window.
#include <QObject>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "app/control_values.h"
#include "app/program_state.h"
#include "run/run_journal.h"
#include "run/run_scheduler.h"

namespace corvane {

// The limit on how long rovix.exe may run, in whole hours: one item line, in a file that exists
// only while the limit is set.
inline constexpr const char* kLongRunLimitFile = "corvanelimit.txt";
inline constexpr int kLongestRunLimitHours = 1000;

class AnalysisRun;
class Platform;
class RovixWatch;
class RunPower;
struct RunInputs;

class RunController : public QObject {
    Q_OBJECT
  public:
    explicit RunController(Platform& platform, QObject* parent = nullptr);
    ~RunController() override;

    // Start-up: marker file, date and clock, settings, display state, immediate-run request.
    // True when the program must end at once: a request was found and its run has been made.
    bool StartUp();

    // Another start of the program in this folder, which handed itself over to this running
    // copy and ended. A request in imcode.txt is taken as start-up takes it (21 written back, one
    // request run made at once), but this program goes on running afterwards (unless the run
    // closes it, as any run does with close-after-run checked).
    enum class AnotherStart {
        Ending,        // this program is ending: the other start takes the folder after it
        RequestTaken,  // its request runs here
        NothingAsked,  // no request: the window comes forward
    };
    AnotherStart TakeAnotherStart();

    // The run button: one analysis run. Ignored while another run waits on its message.
    void RunImmediately();
    // The scheduler switch: ON (unless the site name looks like a station code) or OFF.
    void SwitchScheduler();
    // Close Program: saves the settings and ends the program. False (nothing written, the
    // program going on) when a value cannot be saved.
    bool CloseProgram();
    // The program ends (the main window was closed, or Close Program has saved): the marker
    // file says so, and runs waiting on a message stand aside. Saves nothing.
    void Quit();

    void SelectHour(int hour);
    // The Test button: the seasonal pass with its message, then the report it wrote.
    void ShowTestReport();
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
    // Whether a rovix.exe that has run longer than a number of hours is stopped, and after how
    // many. Off unless the user sets it; kept in a file of its own, never in the settings file.
    std::optional<int> LongRunLimitHours() const { return longRunLimitHours_; }
    // Sets (1 to 1000 hours) or clears the limit; false with a message when it cannot be kept.
    bool SetLongRunLimitHours(std::optional<int> hours);
    // Whether a wake-up timer stands a minute before the next scheduled window, so that a
    // sleeping computer wakes for the run. Off unless the user turns it on.
    bool WakeForRuns() const { return state_.wakeForRuns; }
    void SetWakeForRuns(bool on);
    // Opens the run log as View History opens correc.txt (Notepad through the script host on
    // Windows, the system's text viewer elsewhere).
    void ViewRunLog();
    // The status line: when the next scheduled run is due, and what the last run did.
    QString NextRunText() const { return scheduler_->NextRunText(); }
    QString LastRunText() const { return journal_->LastRunText(); }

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
    // The ticks, for those who drive them by hand.
    RunScheduler& Scheduler() { return *scheduler_; }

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
    void longRunLimitChanged(std::optional<int> hours);
    void wakeForRunsChanged(bool on);
    // Something the user should learn of without a message box: a scheduled or catch-up run
    // that could not start, rovix.exe ending with an error or adding no line to correc.txt, a
    // window missed, a problem with the run log.
    void notice(const QString& text);
    // Close Program has saved: the main window closes.
    void closeWindowRequested();
    // This program has ended: Close Program or the window's close.
    void programEnded();

  private:
    // Start-up's files and values; true when an immediate run was requested.
    bool ReadStartUpFiles();
    // Reads imcode.txt's number into `code`; on a request (20) writes 21 back, sets `code` to 21
    // and returns true.
    bool TakeRequest(double& code);
    // Start-up with the scheduler ON: the windows of the last 24 hours that passed while the
    // program was not running are logged as missed (the latest caught up when catch-up is on),
    // and a window open at this moment gets its run, unless the log or the note of the last
    // window shows it had its run.
    void AccountForWindowsAtStartUp();
    void RefreshDateAndClock(const ClockReading& now);
    void ShowClock(const ClockReading& now);
    ScheduleControls ScheduleFromControls() const;

    // One run of the given kind (`window`: the scheduled window it is for).
    void Run(RunKind kind, std::optional<WallTime> window = {});
    // The run after the tick that found it due, with the date of its own moment.
    void QueueRun(RunKind kind, std::optional<WallTime> window);
    RunInputs InputsFromControls() const;
    // Runs inside one of their messages stand aside for a later run or the end of the program.
    void AbandonRunsInProgress(const std::string& why);
    // The run log and the last-run text learn of `record`.
    void Log(const RunRecord& record);
    void ShowMissedWindows(const RunRecord& span, bool caughtUp);

    // Whether a run of `kind` may start rovix.exe: none still runs, or (Run Immediately) the user
    // wants a second one. When not, the run's "not made" line is logged (and, for a run nobody
    // started by hand, a notice given).
    bool MayStartRovix(RunKind kind, const std::optional<WallTime>& window);
    void ReadLongRunLimit();

    // Refuses site names and folders the files cannot hold; true when they can be written.
    bool NamesWritable();
    std::string NameRefusal() const;
    void ShowMessage(const std::string& text);
    bool WriteOrSay(const char* file, const std::string& bytes, const std::string& consequence);

    Platform& platform_;
    ControlValues controls_;
    ProgramState state_;
    RunScheduler* scheduler_ = nullptr;
    RunJournal* journal_ = nullptr;
    RovixWatch* watch_ = nullptr;
    std::optional<int> longRunLimitHours_;
    RunPower* power_ = nullptr;                 // awake during rovix.exe, woken for the next window
    std::vector<AnalysisRun*> runsInProgress_;  // waiting on a message box, nested
    bool markerCleared_ = false;  // the marker file says the program is no longer running
    bool ended_ = false;
};

}  // namespace corvane
