// The scheduler's ticks and the analysis run.
#include "app/run_controller.h"

#include <QPointer>
#include <QTimer>
#include <cmath>
#include <optional>

#include "analysis/seasonal_pass.h"
#include "app/file_text.h"
#include "core/file_io.h"
#include "platform/file_append.h"
#include "platform/platform.h"
#include "schedule/missed_windows.h"
#include "schedule/run_files.h"

namespace corvane {

RunController::RunController(Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform), runLog_(AppendOnOwnLine) {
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
    connect(this, &RunController::controlsEdited, this, [this] { UpdateNextRun(); });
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
    for (int h = 0; h < 24; ++h) schedule.hourSelected[h] = controls_.hour == h;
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
        QueueRun(RunKind::Scheduled, WindowHolding(WallTime::FromReading(now), schedule));
    } else {
        CheckMissedWindows(now, schedule);
    }
    if (previousTick_ && WallTime::FromReading(now).WallSeconds() <
                             WallTime::FromReading(*previousTick_).WallSeconds()) {
        nextRunStart_.reset();  // the clock was set back: the next window may be an earlier one
    }
    previousTick_ = now;
    UpdateNextRun(&now);
    // A window opening before the next periodic tick gets a tick of its own just inside it,
    // so that a late periodic tick cannot step over a window cut short by midnight.
    if (!alignedTick_->isActive()) {
        if (const std::optional<double> delay = gate_.AlignedTickDelay(now, schedule)) {
            alignedTick_->start(static_cast<int>(std::ceil(*delay * 1000)));
        }
    }
}

// A clock that jumped forward past a window (the computer asleep, the clock set forward, summer
// time beginning, a handler that held the ticks) leaves a trace in the log and the status line;
// with catch-up on, the latest such window is made up for by one run at once.
void RunController::CheckMissedWindows(const ClockReading& now, const ScheduleControls& schedule) {
    if (!previousTick_) return;
    // Every window passed goes into the log (one line for several); only one of the last 24
    // hours can be caught up.
    const WindowSpan passed = PassedWindows(*previousTick_, now, schedule, &gate_);
    if (passed.count == 0) return;
    const std::vector<WallTime> recent = MissedWindows(*previousTick_, now, schedule, &gate_);
    const WallTime jumpedFrom = WallTime::FromReading(*previousTick_);
    Record(MissedWindowSpan(passed.first, passed.last, passed.count, jumpedFrom));
    if (state_.catchUpMissedRuns && !recent.empty()) {
        const WallTime& latest = recent.back();
        gate_.MarkFired(latest.year, latest.month, latest.day, latest.secondsOfDay);
        QueueRun(RunKind::CatchUp, latest);
    } else {
        emit notice(QString::fromStdString(StatusText(*lastRun_)));
    }
}

// The next-run text changes only when a control changes, the scheduler is switched, or the
// window it names has begun; a tick before then leaves it alone.
void RunController::UpdateNextRun(const ClockReading* tick) {
    if (tick && nextRunStart_ && WallTime::FromReading(*tick).WallSeconds() < *nextRunStart_) {
        return;
    }
    const ClockReading now = tick ? *tick : platform_.Now();
    const ScheduleControls schedule = ScheduleFromControls();
    nextRunStart_.reset();
    if (state_.schedulerOn) {
        if (const std::optional<WallTime> next = NextScheduledWindow(now, schedule, &gate_)) {
            nextRunStart_ = next->WallSeconds();
        }
    }
    const QString text =
        QString::fromStdString(corvane::NextRunText(now, schedule, state_.schedulerOn, &gate_));
    if (text == nextRunText_) return;
    nextRunText_ = text;
    emit statusChanged();
}

void RunController::SwitchScheduler() {
    if (!state_.schedulerOn) {
        if (SiteNameRefused(controls_.siteName.toStdString(), platform_.DecimalSeparator())) {
            Message("Enter a valid site name, NOT a METAR or synoptic code.");
            return;
        }
        if (!NamesWritable()) return;
        state_.schedulerOn = true;
        previousTick_.reset();
        SetDisplayState(true);
    } else {
        state_.schedulerOn = false;
        SetDisplayState(false);
    }
    UpdateNextRun();
}

void RunController::SetCatchUpMissedRuns(bool on) {
    if (state_.catchUpMissedRuns == on) return;
    state_.catchUpMissedRuns = on;
    emit catchUpChanged(on);
}

void RunController::SelectHour(int hour) {
    if (hour < 0) return;  // none selected: the hour stays
    EditControls([hour](ControlValues& c) { c.hour = hour; });
}

std::string RunController::NameRefusal() const {
    for (const auto& [what, text] :
         {std::pair<const char*, const QString&>{"site name", controls_.siteName},
          {"folder", controls_.folder}}) {
        const QString unwritable = CharactersOutsideFileText(text);
        if (unwritable.isEmpty()) continue;
        return std::string("The ") + what + " \"" + text.toStdString() +
               "\" holds characters that the program's files cannot hold: " +
               unwritable.toStdString() + ". Please change it; nothing was written.";
    }
    return {};
}

bool RunController::NamesWritable() {
    const std::string refusal = NameRefusal();
    if (!refusal.empty()) Message(refusal);
    return refusal.empty();
}

SeasonalInput RunController::DateInput() const {
    SeasonalInput input;
    input.yearText = controls_.yearText.toStdString();
    input.monthText = controls_.monthText.toStdString();
    input.dayText = controls_.dayText.toStdString();
    input.includePriorYears = controls_.includePriorYears;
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
    Run(RunKind::Immediate);
}

void RunController::QueueRun(RunKind kind, std::optional<WallTime> window) {
    QMetaObject::invokeMethod(
        this,
        [this, kind, window] {
            // The scheduler's runs take the date of the moment they are made, as a tick would
            // show it (a run queued at start-up comes before the first tick).
            if (kind == RunKind::Scheduled || kind == RunKind::CatchUp) {
                RefreshDateAndClock(platform_.Now());
            }
            Run(kind, window);
        },
        Qt::QueuedConnection);
}

void RunController::Run(RunKind kind, std::optional<WallTime> window) {
    if (ended_) return;
    StandAsideWaitingRuns("a later run began while its message was open");
    // A scheduled window is taken once its run begins, whatever that run then meets.
    if (window && (kind == RunKind::Scheduled || kind == RunKind::CatchUp)) {
        SetStoreProblem(windowProblem_, runLog_.RememberWindow(*window));
    }
    ++runsInProgress_;
    RunOnce(kind, window, ++runGeneration_);
    --runsInProgress_;
}

void RunController::RunOnce(RunKind kind, const std::optional<WallTime>& window,
                            unsigned generation) {
    const WallTime started = WallTime::FromReading(platform_.Now());
    // The run stops before rovix.exe with `message` shown to the user.
    const auto notMade = [&](const std::string& message) {
        RunRecord record = RunNotMade(kind, started, message);
        record.window = window;
        Record(record);
        Message(message);
    };
    if (const std::string refusal = NameRefusal(); !refusal.empty()) {
        notMade(refusal);
        return;
    }
    const RunBoxes boxes{controls_.yearText.toStdString(), controls_.monthText.toStdString(),
                         controls_.dayText.toStdString(), controls_.periodText.toStdString()};
    const RunPlan plan = PlanRun(boxes, platform_.DecimalSeparator());
    if (!plan.ok) {
        notMade(plan.message);
        return;
    }
    const bool withAverages = controls_.includePriorYears;
    if (withAverages) {
        waiting_.push_back({kind, started, window});
        SeasonalPass();
        waiting_.pop_back();
        // A later run made while the pass's message was open has written its own files; this
        // one has left its line when it stood aside.
        if (Superseded(generation)) return;
    }

    const std::string instructions =
        InstructionFileContent(ToFileText(controls_.folder), ToFileText(controls_.siteName),
                               plan.period, withAverages, state_.seasonalAverages);
    for (const auto& [file, bytes] :
         {std::pair<const char*, std::string>{kInstructionFile, instructions},
          {kTriggerFile, TriggerFileContent()}}) {
        std::string error;
        if (!WriteFileAtomically(file, bytes, error)) {
            notMade(std::string("The file ") + file + " could not be written (" + error +
                    "). rovix.exe was not started.");
            return;
        }
    }

    const RunPeriodInfo period{plan.period.startDay, plan.period.endDay,
                               static_cast<int>(plan.period.endDay - plan.period.startDay) + 1,
                               withAverages};
    QPointer<RunController> self(this);
    RunRecord record = StartedRun(kind, started, 0, period);
    record.window = window;
    // correc.txt as it was before rovix.exe, to tell at its end whether it added a line.
    const CorrecSnapshot correc = TakeCorrecSnapshot();
    state_.lastTaskId = platform_.StartProgram(
        kRetrievalProgram, {}, [self, record, correc](const ProgramEnd& end) mutable {
            if (self) self->ProgramEnded(std::move(record), end, correc);
        });
    if (state_.lastTaskId == 0) {
        const std::string problem = platform_.StartProblem(kRetrievalProgram);
        RunRecord failed = FailedStart(kind, started, problem);
        failed.window = window;
        Record(failed);
        if (kind == RunKind::Scheduled || kind == RunKind::CatchUp) {
            emit notice(QString::fromStdString(StatusText(failed)));
        }
        Message(problem.empty() ? std::string(kCannotFindRovixMessage) : problem);
        if (Superseded(generation)) return;
    } else {
        record.task = state_.lastTaskId;
        Record(record);
    }
    if (controls_.closeAfterRun) CloseProgram();
}

// rovix.exe has ended: the log says how, and the status line too while this was the last run.
void RunController::ProgramEnded(RunRecord record, const ProgramEnd& end,
                                 const CorrecSnapshot& correc) {
    record.task = end.task;
    const WallTime now = WallTime::FromReading(platform_.Now());
    EndRun(record, end.crashed, end.code,
           std::max(0.0, now.WallSeconds() - record.when.WallSeconds()));
    if (!end.crashed && end.code == 0) record.correc = CompareCorrec(correc);
    WriteLog(LogLine(record, now));
    if (lastRun_ && lastRun_->outcome == RunOutcome::Running && lastRun_->task == end.task) {
        ShowLastRun(record);
    }
    if (end.crashed || end.code != 0 || IsCorrecProblem(*record.correc)) {
        emit notice(QString::fromStdString(StatusText(record)));
    }
}

void RunController::Record(const RunRecord& record) {
    WriteLog(LogLine(record, record.outcome == RunOutcome::Missed
                                 ? WallTime::FromReading(platform_.Now())
                                 : record.when));
    ShowLastRun(record);
}

void RunController::ShowLastRun(const RunRecord& record) {
    lastRun_ = record;
    lastRunText_ = QString::fromStdString(StatusText(record));
    for (const QString* problem : {&logProblem_, &windowProblem_}) {
        if (!problem->isEmpty()) lastRunText_ += " (" + *problem + ")";
    }
    emit statusChanged();
}

// A problem with the log or the note is told once in a notice when it begins, and stands in the
// status line for as long as it holds.
void RunController::SetStoreProblem(QString& problem, const std::string& text) {
    const QString now = QString::fromStdString(text);
    if (now == problem) return;
    problem = now;
    if (!problem.isEmpty()) emit notice(problem);
    if (lastRun_) ShowLastRun(*lastRun_);
}

// The log never stops a run: a line that cannot be written is said in the status line (and
// once in a notice), never in a message box.
void RunController::WriteLog(const std::string& line) {
    SetStoreProblem(logProblem_, runLog_.Append(line).problem);
}

void RunController::StandAsideWaitingRuns(const std::string& why) {
    for (WaitingRun& run : waiting_) {
        if (run.logged) continue;
        run.logged = true;
        RunRecord record = RunNotMade(run.kind, run.started, why);
        record.window = run.window;
        Record(record);
    }
}

}  // namespace corvane
