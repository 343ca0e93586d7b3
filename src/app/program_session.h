#pragma once
// The program session, without any window: start-up (the marker file, the settings, the display
// state, an immediate-run request in imcode.txt), the scheduler switch, Close Program and the end
// of the program. It owns the settings model, the scheduler, the run journal and the run launcher
// (src/run/) and wires them together; the main window binds its controls to the settings model
// and shows what the session reports. A start that ends in an immediate run needs no window.
#include <QObject>
#include <QString>
#include <optional>
#include <string>

#include "app/program_state.h"
#include "run/run_journal.h"
#include "run/run_launcher.h"
#include "run/run_scheduler.h"
#include "run/run_settings.h"

namespace corvane {

// The limit on how long rovix.exe may run, in whole hours: one item line, in a file that exists
// only while the limit is set.
inline constexpr const char* kLongRunLimitFile = "corvanelimit.txt";
inline constexpr int kLongestRunLimitHours = 1000;

class Platform;

class ProgramSession : public QObject {
    Q_OBJECT
  public:
    explicit ProgramSession(Platform& platform, QObject* parent = nullptr);
    ~ProgramSession() override;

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

    // The scheduler switch: ON (unless the site name looks like a station code) or OFF.
    void SwitchScheduler();
    // Close Program: saves the settings and ends the program. False (nothing written, the
    // program going on) when a value cannot be saved.
    bool CloseProgram();
    // The program ends (the main window was closed, or Close Program has saved): the marker
    // file says so, and runs waiting on a message stand aside. Saves nothing.
    void Quit();

    void KeepGraphChoices(const GraphChoiceList& choices) { state_.graphChoices = choices; }

    // Whether a rovix.exe that has run longer than a number of hours is stopped, and after how
    // many. Off unless the user sets it; kept in a file of its own, never in the settings file.
    std::optional<int> LongRunLimitHours() const { return longRunLimitHours_; }
    // Sets (1 to 1000 hours) or clears the limit; false with a message when it cannot be kept.
    bool SetLongRunLimitHours(std::optional<int> hours);
    // The status line: when the next scheduled run is due, and what the last run did.
    QString NextRunText() const { return scheduler_->NextRunText(); }
    QString LastRunText() const { return journal_->LastRunText(); }

    // The settings as the window shows them and the runs follow them.
    RunSettings& Settings() { return *settings_; }
    const RunSettings& Settings() const { return *settings_; }
    RunLauncher& Launcher() { return *launcher_; }
    const ProgramState& State() const { return state_; }
    bool SchedulerOn() const { return state_.schedulerOn; }
    bool Ended() const { return ended_; }
    // The ticks, for those who drive them by hand.
    RunScheduler& Scheduler() { return *scheduler_; }

  signals:
    // The scheduler display state changed: switch caption, state label, which timer runs.
    void displayStateChanged(bool on);
    // The next-run or last-run text changed.
    void statusChanged();
    void longRunLimitChanged(std::optional<int> hours);
    // Something the user should learn of without a message box: from the runs (see
    // RunLauncher::notice), or a problem with the run log.
    void notice(const QString& text);
    // Close Program has saved: the main window closes.
    void closeWindowRequested();
    // This program has ended: Close Program or the window's close.
    void programEnded();

  private:
    // Start-up's files and values; true when an immediate run was requested.
    bool ReadStartUpFiles();
    // imcode.txt's number, and whether it asks for a run (20): then 21 has been written back,
    // and the number taken is 21.
    struct Request {
        double code = 0;
        bool asked = false;
    };
    Request TakeRequest();
    // Start-up with the scheduler ON: the windows of the last 24 hours that passed while the
    // program was not running are logged as missed (the latest caught up when catch-up is on),
    // and a window open at this moment gets its run, unless the log or the note of the last
    // window shows it had its run.
    void AccountForWindowsAtStartUp();
    // The schedule and the run log as start-up's accounting reads and writes them.
    ScheduleControls ScheduleFromControls() const { return settings_->Schedule(); }
    void Log(const RunRecord& record) { launcher_->Log(record); }
    void ReadLongRunLimit();

    // Refuses site names and folders the files cannot hold; true when they can be written.
    bool NamesWritable();
    void ShowMessage(const std::string& text);
    bool WriteOrSay(const char* file, const std::string& bytes, const std::string& consequence);

    Platform& platform_;
    ProgramState state_;
    RunSettings* settings_ = nullptr;
    RunScheduler* scheduler_ = nullptr;
    RunJournal* journal_ = nullptr;
    RunLauncher* launcher_ = nullptr;
    std::optional<int> longRunLimitHours_;
    bool markerCleared_ = false;  // the marker file says the program is no longer running
    bool ended_ = false;
};

}  // namespace corvane
