// The scheduler's ticks and the analysis run.
#include "app/run_controller.h"

#include <QTimer>
#include <cmath>

#include "analysis/seasonal_pass.h"
#include "app/file_text.h"
#include "core/file_io.h"
#include "platform/platform.h"
#include "schedule/run_files.h"

namespace corvane {

RunController::RunController(Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform) {
    schedulerTimer_ = new QTimer(this);
    schedulerTimer_->setObjectName(control_name::kSchedulerTimer);
    clockTimer_ = new QTimer(this);
    clockTimer_->setObjectName(control_name::kClockTimer);
    for (QTimer* t : {schedulerTimer_, clockTimer_}) {
        t->setInterval(1000);
        t->setTimerType(Qt::PreciseTimer);
    }
    alignedTick_ = new QTimer(this);
    alignedTick_->setObjectName(control_name::kAlignedTick);
    alignedTick_->setSingleShot(true);
    alignedTick_->setTimerType(Qt::PreciseTimer);
    connect(schedulerTimer_, &QTimer::timeout, this, &RunController::SchedulerTick);
    connect(alignedTick_, &QTimer::timeout, this, &RunController::SchedulerTick);
    connect(clockTimer_, &QTimer::timeout, this, &RunController::ClockTick);
}

RunController::~RunController() = default;

void RunController::Message(const std::string& text) { platform_.ShowMessage(text); }

bool RunController::WriteOrSay(const char* file, const std::string& bytes,
                               const std::string& consequence) {
    std::string error;
    if (WriteFileAtomically(file, bytes, error)) return true;
    Message(std::string("The file ") + file + " could not be written (" + error + "). " +
            consequence);
    return false;
}

// Exactly one of the two timers runs: the scheduler tick while ON, the clock tick while OFF.
void RunController::SetDisplayState(bool on) {
    if (on) {
        clockTimer_->stop();
        schedulerTimer_->start();
    } else {
        schedulerTimer_->stop();
        alignedTick_->stop();
        clockTimer_->start();
    }
    emit displayStateChanged(on);
}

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

void RunController::ClockTick() {
    const QString clock = QString::fromStdString(platform_.Now().timeText);
    if (clock == controls_.clockText) return;
    controls_.clockText = clock;
    emit dateAndClockChanged();
}

ScheduleControls RunController::ScheduleFromControls() const {
    ScheduleControls schedule;
    for (int h = 0; h < 24; ++h) schedule.hourSelected[h] = controls_.selectedHour == h;
    schedule.minutesText = controls_.minutesText.toStdString();
    for (int d = 0; d < 7; ++d) schedule.dayChecked[d] = controls_.dayChecked[d];
    return schedule;
}

void RunController::SchedulerTick() {
    const ClockReading now = platform_.Now();
    RefreshDateAndClock(now);
    if (!state_.schedulerOn) return;
    const ScheduleControls schedule = ScheduleFromControls();
    if (gate_.ShouldFire(now, schedule)) {
        // The run is made just after this tick returns, not inside it: a timer does not fire
        // again while its own handler runs, and a message box of the run must not hold up the
        // ticks. A later window then runs at its time even while an earlier run's message is
        // still open (nobody may be at the desk to answer it); that run then stands aside.
        QMetaObject::invokeMethod(this, &RunController::Run, Qt::QueuedConnection);
    }
    // A window opening before the next periodic tick gets a tick of its own just inside it,
    // so that a late periodic tick cannot step over a window cut short by midnight.
    if (!alignedTick_->isActive()) {
        if (const std::optional<double> delay = gate_.AlignedTickDelay(now, schedule)) {
            alignedTick_->start(static_cast<int>(std::ceil(*delay * 1000)));
        }
    }
}

void RunController::SwitchScheduler() {
    if (!state_.schedulerOn) {
        if (SiteNameRefused(controls_.siteName.toStdString(), platform_.DecimalSeparator())) {
            Message("Enter a valid site name, NOT a METAR or synoptic code.");
            return;
        }
        if (!NamesWritable()) return;
        state_.schedulerOn = true;
        SetDisplayState(true);
    } else {
        state_.schedulerOn = false;
        SetDisplayState(false);
    }
}

void RunController::SelectHour(int hour) {
    EditControls([hour](ControlValues& c) { c.selectedHour = hour; });
    if (hour >= 0) state_.runHourIndex = hour;
}

bool RunController::NamesWritable() {
    for (const auto& [what, text] :
         {std::pair<const char*, const QString&>{"site name", controls_.siteName},
          {"folder", controls_.folder}}) {
        const QString unwritable = CharactersOutsideFileText(text);
        if (unwritable.isEmpty()) continue;
        Message(std::string("The ") + what + " \"" + text.toStdString() +
                "\" holds characters that the program's files cannot hold: " +
                unwritable.toStdString() + ". Please change it; nothing was written.");
        return false;
    }
    return true;
}

SeasonalInput RunController::DateInput() const {
    SeasonalInput input;
    input.yearText = controls_.yearText.toStdString();
    input.monthText = controls_.monthText.toStdString();
    input.dayText = controls_.dayText.toStdString();
    input.ilyrChecked = controls_.includePriorYears;
    input.separator = platform_.DecimalSeparator();
    return input;
}

void RunController::SeasonalPass() {
    const SeasonalPassOutcome outcome = RunSeasonalPass(DateInput());
    if (outcome.averages) state_.seasonalAverages = *outcome.averages;
    if (!outcome.message.empty()) Message(outcome.message);
}

void RunController::RunImmediately() {
    // A click cannot overtake a run whose message is open; only the scheduler does.
    if (runsInProgress_ > 0) return;
    Run();
}

void RunController::Run() {
    if (ended_) return;
    ++runsInProgress_;
    RunOnce(++runGeneration_);
    --runsInProgress_;
}

void RunController::RunOnce(unsigned generation) {
    if (!NamesWritable()) return;
    const RunBoxes boxes{controls_.yearText.toStdString(), controls_.monthText.toStdString(),
                         controls_.dayText.toStdString(), controls_.periodText.toStdString()};
    const RunPlan plan = PlanRun(boxes, platform_.DecimalSeparator());
    if (!plan.ok) {
        Message(plan.message);
        return;
    }
    const bool withAverages = controls_.includePriorYears;
    if (withAverages) {
        SeasonalPass();
        // A later run made while the pass's message was open has written its own files.
        if (Superseded(generation)) return;
    }

    const std::string instructions =
        InstructionFileContent(ToFileText(controls_.folder), ToFileText(controls_.siteName),
                               plan.period, withAverages, state_.seasonalAverages);
    const std::string notStarted = "rovix.exe was not started.";
    if (!WriteOrSay(kInstructionFile, instructions, notStarted)) return;
    if (!WriteOrSay(kTriggerFile, TriggerFileContent(), notStarted)) return;

    state_.lastTaskId = platform_.StartProgram(kRetrievalProgram, {});
    if (state_.lastTaskId == 0) {
        Message(kCannotFindRovixMessage);
        if (Superseded(generation)) return;
    }
    if (controls_.closeAfterRun) CloseProgram();
}

}  // namespace corvane
