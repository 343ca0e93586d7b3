// Start-up, the run, Close Program, the window's close and the ticks of the main window.
#include <QApplication>
#include <QCloseEvent>
#include <cmath>

#include "analysis/seasonal_pass.h"
#include "app/main_window.h"
#include "app/settings_file.h"
#include "core/file_io.h"
#include "core/numbers.h"
#include "graphs/graph_window.h"
#include "info/info_windows.h"
#include "schedule/fire_rule.h"
#include "schedule/run_files.h"
#include "viewers/viewer_actions.h"

namespace corvane {

namespace {

// Q and S convert between std::string and QString as UTF-8; they serve the date, clock, number and
// message texts, while the site name and the folder go through the single-byte pair below.
QString Q(const std::string& text) { return QString::fromStdString(text); }
std::string S(const QString& text) { return text.toStdString(); }

// Only the start of these files is ever read: eleven short lines, one number.
constexpr std::size_t kLongestSettingsFile = 1 << 20;
constexpr std::size_t kLongestRequestFile = 4096;

// The site name and the folder go to the settings file and to rovix.exe as texts of the system's
// single-byte code page: every byte read from the settings file comes back unchanged, whatever it
// is, and a typed character is written as its single byte.
QString FromFileText(const std::string& bytes) { return QString::fromLatin1(bytes); }
// A character with no Latin-1 byte cannot be written as itself; Qt's toLatin1 puts '?' in its
// place.
std::string ToFileText(const QString& text) { return text.toLatin1().toStdString(); }

// Keeps a flag set while a handler runs; message boxes open nested event loops in which timer
// ticks and clicks arrive.
class FlagGuard {
  public:
    // The flag is cleared to false, not restored to its earlier value, so a guarded handler must
    // not run while the flag is already set; Run returns early in that case.
    explicit FlagGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagGuard() { flag_ = false; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

  private:
    bool& flag_;
};

}  // namespace

// Writes the whole file or reports the failure: the message names the file, the system's error and
// the caller's consequence, and the false return lets the caller stop.
bool MainWindow::WriteOrSay(const char* file, const std::string& bytes,
                            const std::string& consequence) {
    std::string error;
    if (WriteFileAtomically(file, bytes, error)) return true;
    Message(std::string("The file ") + file + " could not be written (" + error + "). " +
            consequence);
    return false;
}

// A single clock reading fills all four boxes, so a tick at midnight cannot pair the new day with
// the old time.
void MainWindow::FillDateAndClock() {
    const ClockReading now = platform_.Now();
    yrtx_.SetText(QString::number(now.year));
    motx_.SetText(QString::number(now.month));
    datx_.SetText(QString::number(now.day));
    tmtx_.SetText(Q(now.timeText));
}

// Returns true only when the request file asked for an immediate run and that run was started
// here. Each field missing from the settings file keeps the value set above, or the control's
// built state.
bool MainWindow::StartUp() {
    WriteOrSay(kMarkerFile, MarkerContent(true),
               "Other programs cannot see that Corvane-NB is running.");
    state_.immediateRunCode = 0;
    state_.schedulerOn = 0;
    FillDateAndClock();
    state_.runHourIndex = 0;
    state_.closeAfterRunFlag = 0;

    const SettingsRead read = ParseSettings(ReadFileStart(kSettingsFile, kLongestSettingsFile));
    if (read.reservedField) state_.reservedField = *read.reservedField;
    if (read.siteName) cityauto_.SetText(FromFileText(*read.siteName));
    if (read.folder) autopath_.SetText(FromFileText(*read.folder));
    // Only a stored 1 checks a day box; any other value leaves it unchecked.
    for (std::size_t i = 0; i < read.days.size(); ++i) dayopt_[i].SetChecked(read.days[i] == 1);
    if (read.runHourIndex) {
        state_.runHourIndex = *read.runHourIndex;
        hropt_.Select(state_.runHourIndex);
        // Reads the selection back; if the stored index selects no button, Selected gives -1 and
        // the index read from the file stays.
        HourClicked();
    }
    if (read.minutes) minaft_.SetText(Q(NumberText(*read.minutes)));
    if (read.schedulerOn) state_.schedulerOn = *read.schedulerOn;
    if (read.closeAfterRun) state_.closeAfterRunFlag = *read.closeAfterRun;
    // When the read failed, the graph choices are left as they were; only a readable file that
    // lacks them gets the defaults.
    if (read.graphChoices) {
        state_.graphChoices = *read.graphChoices;
    } else if (!read.failed) {
        state_.graphChoices = DefaultGraphChoices();
    }
    if (read.ilyr) ilyr_.SetChecked(*read.ilyr == 1);

    if (!read.failed) {
        check1_.SetChecked(state_.closeAfterRunFlag == 1);
    } else {
        Message(kFirstUseMessage);
    }

    // A missing period leaves the box empty and counts as 0, so the short-period message shows
    // just as it would for a stored 10.
    text1_.SetText(read.period ? Q(NumberText(*read.period)) : QString());
    if (read.period.value_or(0) < 15) Message(kShortPeriodMessage);

    SetDisplayState(state_.schedulerOn == 1);

    state_.immediateRunCode = ParseRequestCode(ReadFileStart(kRequestFile, kLongestRequestFile));
    // The acknowledgement is written before the run, so that the next start does not take the same
    // request again.
    if (state_.immediateRunCode == kImmediateRunRequest) {
        state_.immediateRunCode = kImmediateRunDone;
        WriteOrSay(kRequestFile, RequestAcknowledgement(),
                   "The request for an immediate run may be taken again at the next start.");
        Run();
        return true;
    }
    return false;
}

SeasonalInput MainWindow::DateInput() const {
    SeasonalInput input;
    input.yearText = S(yrtx_.Text());
    input.monthText = S(motx_.Text());
    input.dayText = S(datx_.Text());
    input.ilyrChecked = ilyr_.Checked();
    input.separator = platform_.DecimalSeparator();
    return input;
}

void MainWindow::SeasonalPassBeforeRun() { PerformSeasonalPass(platform_, state_, DateInput()); }

// Runs once, then once more for each scheduled run that a tick deferred while the previous run
// held a message box. Example: a tick during the first run's message sets the pending flag, and
// the loop gives exactly one more run.
void MainWindow::Run() {
    if (runInProgress_ || ended_) return;
    RunOnce();
    while (scheduledRunPending_ && !ended_) {
        scheduledRunPending_ = false;
        RunOnce();
    }
}

// The instruction file is written before the trigger file, and a failure of either stops here, so
// rovix.exe is only started once both exist. Close-after-run is honoured even when rovix.exe could
// not be found.
void MainWindow::RunOnce() {
    FlagGuard busy(runInProgress_);

    const RunBoxes boxes{S(yrtx_.Text()), S(motx_.Text()), S(datx_.Text()), S(text1_.Text())};
    const RunPlan plan = PlanRun(boxes, platform_.DecimalSeparator());
    if (!plan.ok) {
        Message(plan.message);
        return;
    }
    const bool withAverages = ilyr_.Checked();
    if (withAverages) SeasonalPassBeforeRun();

    const std::string instructions =
        InstructionFileContent(ToFileText(autopath_.Text()), ToFileText(cityauto_.Text()),
                               plan.period, withAverages, state_.seasonalAverages);
    const std::string notStarted = "rovix.exe was not started.";
    if (!WriteOrSay(kInstructionFile, instructions, notStarted)) return;
    if (!WriteOrSay(kTriggerFile, TriggerFileContent(), notStarted)) return;

    state_.lastTaskId = platform_.StartProgram(kRetrievalProgram, {});
    if (state_.lastTaskId == 0) Message(kCannotFindRovixMessage);
    if (check1_.Checked()) CloseProgram();
}

// Returns false and stays open only when the period box cannot be stored; a failed settings write
// is reported, but the window still closes.
bool MainWindow::CloseProgram() {
    if (ended_) return true;
    const char separator = platform_.DecimalSeparator();
    const std::optional<int> period = PeriodForSettings(S(text1_.Text()), separator);
    if (!period) {
        Message("The length of the analysis period (\"" + S(text1_.Text()) +
                "\") must be a whole number of days from -32768 to 32767. Please correct it; "
                "the settings were not saved and the program stays open.");
        return false;
    }
    SettingsValues v;
    v.reservedField = state_.reservedField;
    v.siteName = ToFileText(cityauto_.Text());
    v.folder = ToFileText(autopath_.Text());
    v.period = *period;
    for (int i = 0; i < 7; ++i) v.days[i] = dayopt_[i].Checked() ? 1 : 0;
    v.runHourIndex = state_.runHourIndex;
    v.minutes = LeadingNumber(S(minaft_.Text()));
    v.schedulerOn = state_.schedulerOn;
    v.closeAfterRun = check1_.Checked() ? 1 : 0;
    v.graphChoices = state_.graphChoices;
    v.ilyr = ilyr_.Checked() ? 1 : 0;
    WriteOrSay(kSettingsFile, FormatSettings(v),
               "The settings were not saved; the settings file stays as it was.");
    close();
    Unload();
    return true;
}

// The two flags make a second call, such as the one from closeEvent after close(), do nothing. The
// timers stop first so that no tick runs on a closing window.
void MainWindow::Unload() {
    if (!unloaded_) {
        unloaded_ = true;
        timer1_->stop();
        timer2_->stop();
        alignTimer_->stop();
        WriteOrSay(kMarkerFile, MarkerContent(false),
                   "Other programs may take Corvane-NB for still running.");
        for (const QPointer<QWidget>& w : {graphWindow_, aboutWindow_, helpWindow_}) {
            if (w) w->close();
        }
    }
    if (!ended_) {
        ended_ = true;
        emit programEnded();
    }
}

// The close is always accepted; saving the settings belongs to CloseProgram.
void MainWindow::closeEvent(QCloseEvent* event) {
    Unload();
    event->accept();
}

void MainWindow::HourClicked() {
    const int h = hropt_.Selected();
    if (h >= 0) state_.runHourIndex = h;
}

void MainWindow::ClockTick() { tmtx_.SetText(Q(platform_.Now().timeText)); }

// Turning the scheduler on is refused while the site name is rejected; turning it off always
// succeeds.
void MainWindow::SchedulerSwitch() {
    if (state_.schedulerOn == 0) {
        if (SiteNameRefused(S(cityauto_.Text()), platform_.DecimalSeparator())) {
            Message("Enter a valid site name, NOT a METAR or synoptic code.");
            return;
        }
        state_.schedulerOn = 1;
        SetDisplayState(true);
    } else {
        state_.schedulerOn = 0;
        SetDisplayState(false);
    }
}

// The date and clock are refreshed on every tick, even with the scheduler off. The controls are
// copied anew on each tick, so an edit made between ticks counts at once.
void MainWindow::SchedulerTick() {
    FillDateAndClock();
    if (state_.schedulerOn != 1) return;
    ScheduleControls controls;
    for (int h = 0; h < 24; ++h) controls.hourSelected[h] = hropt_.Selected() == h;
    controls.minutesText = S(minaft_.Text());
    for (int d = 0; d < 7; ++d) controls.dayChecked[d] = dayopt_[d].Checked();
    const ClockReading now = platform_.Now();
    if (gate_->ShouldFire(now, controls)) {
        if (runInProgress_) {
            // A message box of the run in progress holds this tick: the scheduled run follows
            // that run instead of being lost.
            scheduledRunPending_ = true;
            return;
        }
        Run();
        // Events queued during the run are handled here; they or the run itself may end the
        // program or switch the scheduler off, which is why both are checked again.
        QCoreApplication::processEvents();
        if (ended_ || state_.schedulerOn != 1) return;
    }
    // A window opening before the next periodic tick gets a tick of its own just inside it,
    // so that a late periodic tick cannot step over a window cut short by midnight.
    if (!alignTimer_->isActive()) {
        if (const std::optional<double> delay = gate_->AlignedTickDelay(now, controls)) {
            // Rounding up keeps the tick at or after the window's opening: a delay of 2.3004 s
            // becomes 2301 ms, and 0.0004 s becomes 1 ms.
            alignTimer_->start(static_cast<int>(std::ceil(*delay * 1000)));
        }
    }
}

void MainWindow::TestClicked() { TestButton(platform_, state_, DateInput()); }

void MainWindow::HistoryClicked() { HistoryButton(platform_, state_); }

void MainWindow::ManagerClicked() { ManagerButton(platform_, state_); }

namespace {

// Shows a secondary window, creating it on first use; a second click raises it.
template <typename Make>
void ShowOnce(QPointer<QWidget>& slot, Make make) {
    // With WA_DeleteOnClose, closing deletes the window and the QPointer turns null, so the next
    // call builds a new one; a null from make shows nothing.
    if (!slot) {
        QWidget* w = make();
        if (!w) return;
        // A child widget without the Window flag would be drawn inside the main window rather than
        // as a window of its own.
        if (!w->isWindow()) w->setWindowFlag(Qt::Window, true);
        w->setAttribute(Qt::WA_DeleteOnClose);
        slot = w;
    }
    slot->show();
    slot->raise();
    slot->activateWindow();
}

}  // namespace

void MainWindow::OpenGraphs() {
    ShowOnce(graphWindow_, [this] { return new GraphWindow(state_, platform_, this); });
}

void MainWindow::OpenAbout() {
    ShowOnce(aboutWindow_, [this] { return new AboutWindow(this); });
}

void MainWindow::OpenHelp() {
    ShowOnce(helpWindow_, [this] { return new HelpWindow(this); });
}

}  // namespace corvane
