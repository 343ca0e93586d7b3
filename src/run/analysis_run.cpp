/*
 * Makes one run in a fixed order: the name refusal and the period plan, an optional seasonal pass,
 * the instruction file and then the trigger file, and rovix.exe's start with an end handler. Each
 * point where the run stops emits one `recorded` line and shows a message. The flags abandoned_,
 * inSeasonalPass_ and leftLine_ let a run overtaken during its seasonal pass leave at most one
 * "not made" line and write no files afterwards.
 */
#include "run/analysis_run.h"

#include <QPointer>
#include <algorithm>
#include <utility>

#include "analysis/seasonal_pass.h"
#include "core/file_io.h"
#include "platform/platform.h"

namespace corvane {

AnalysisRun::AnalysisRun(Platform& platform, RunKind kind, std::optional<WallTime> window,
                         RunInputs inputs, const SeasonalAverages& averages, QObject* parent)
    : QObject(parent),
      platform_(platform),
      kind_(kind),
      window_(std::move(window)),
      inputs_(std::move(inputs)),
      averages_(averages) {}

// The log line goes out before the message box opens, so the record is out while the box waits for
// an answer.
void AnalysisRun::NotMade(const std::string& message) {
    RunRecord record = RunNotMade(kind_, started_, message);
    record.window = window_;
    emit recorded(record);
    platform_.ShowMessage(message);
}

// Outside the seasonal pass only the flag is set: Make checks it after the pass, and a failed
// start then reports Abandoned. Inside the pass the line goes out at once, and leftLine_ keeps a
// second call from adding another.
void AnalysisRun::Abandon(const std::string& why) {
    abandoned_ = true;
    if (!inSeasonalPass_ || leftLine_) return;
    leftLine_ = true;
    RunRecord record = RunNotMade(kind_, started_, why);
    record.window = window_;
    emit recorded(record);
}

RunReach AnalysisRun::Make() {
    // Stamped before any check, so every record of this run, the "not made" ones included, carries
    // the same start.
    started_ = WallTime::FromReading(platform_.Now());
    if (!inputs_.nameRefusal.empty()) {
        NotMade(inputs_.nameRefusal);
        return RunReach::NotMade;
    }
    const RunPlan plan = PlanRun(inputs_.boxes, platform_.DecimalSeparator());
    if (!plan.ok) {
        NotMade(plan.message);
        return RunReach::NotMade;
    }
    const bool withAverages = inputs_.includePriorYears;
    if (withAverages) {
        const SeasonalInput dates{inputs_.boxes.yearText, inputs_.boxes.monthText,
                                  inputs_.boxes.dayText, withAverages,
                                  platform_.DecimalSeparator()};
        // Set across the pass and its message, because Abandon may be called while that message is
        // open.
        inSeasonalPass_ = true;
        const SeasonalPassOutcome outcome = RunSeasonalPass(dates);
        // The new averages replace this run's copy before the message is shown, so the instruction
        // file below is built from them; a pass that forms none leaves the averages given at
        // construction.
        if (outcome.averages) {
            averages_ = *outcome.averages;
            emit seasonalAveragesFormed(averages_);
        }
        if (!outcome.message.empty()) platform_.ShowMessage(outcome.message);
        inSeasonalPass_ = false;
        // A later run made while the pass's message was open has written its own files; this
        // one has left its line when it stood aside.
        if (abandoned_) return RunReach::Abandoned;
    }

    const std::string instructions = InstructionFileContent(inputs_.folder, inputs_.siteName,
                                                            plan.period, withAverages, averages_);
    // The instruction file is written before the trigger file; when the trigger write fails, the
    // instruction file has already been written but rovix.exe is not started.
    for (const auto& [file, bytes] :
         {std::pair<const char*, std::string>{kInstructionFile, instructions},
          {kTriggerFile, TriggerFileContent()}}) {
        std::string error;
        if (!WriteFileAtomically(file, bytes, error)) {
            NotMade(std::string("The file ") + file + " could not be written (" + error +
                    "). rovix.exe was not started.");
            return RunReach::NotMade;
        }
    }

    // The day count includes both ends: startDay 10 to endDay 12 gives 3.
    const RunPeriodInfo period{plan.period.startDay, plan.period.endDay,
                               static_cast<int>(plan.period.endDay - plan.period.startDay) + 1,
                               withAverages};
    record_ = StartedRun(kind_, started_, 0, period);
    record_.window = window_;
    // The snapshot and the elapsed clock are taken just before the start, so what rovix.exe adds
    // and how long it runs are measured from here.
    correc_ = TakeCorrecSnapshot();
    startedElapsed_ = platform_.ElapsedSeconds();
    // The handler holds only a QPointer, so an end that arrives after this object is deleted is
    // dropped.
    QPointer<AnalysisRun> self(this);
    const std::int64_t task =
        platform_.StartProgram(kRetrievalProgram, {}, [self](const ProgramEnd& end) {
            if (self) self->RovixEnded(end);
        });
    // Sent for task 0 as well, so listeners learn of the failed attempt.
    emit programStarted(task);
    if (task == 0) {
        const std::string problem = platform_.StartProblem(kRetrievalProgram);
        RunRecord failed = FailedStart(kind_, started_, problem);
        failed.window = window_;
        emit recorded(failed);
        if (Scheduled()) emit notice(QString::fromStdString(StatusText(failed)));
        platform_.ShowMessage(problem.empty() ? std::string(kCannotFindRovixMessage) : problem);
        // If Abandon was called while the failure message was open, the caller gets Abandoned
        // rather than StartFailed.
        return abandoned_ ? RunReach::Abandoned : RunReach::StartFailed;
    }
    record_.task = task;
    emit recorded(record_);
    emit rovixStarted(record_, correc_);
    return RunReach::Started;
}

// rovix.exe has ended: how, after how long, and whether it added its line to correc.txt. How long
// is measured on the elapsed-time clock: the wall clock may have been set back or forward (an
// hour at a daylight-saving change) while it ran; the log's stamps stay those of the wall clock.
void AnalysisRun::RovixEnded(const ProgramEnd& end) {
    // Works on a copy of the start record and takes the task from the end report.
    RunRecord record = record_;
    record.task = end.task;
    const WallTime now = WallTime::FromReading(platform_.Now());
    EndRun(record, end.crashed, end.code,
           std::max(0.0, platform_.ElapsedSeconds() - startedElapsed_));
    // correc.txt is compared only after a clean exit (not crashed, code 0).
    if (!end.crashed && end.code == 0) record.correc = CompareCorrec(correc_);
    emit ended(record, now);
    if (VerdictOf(record) == RunVerdict::Failed) {
        emit notice(QString::fromStdString(StatusText(record)));
    }
}

}  // namespace corvane
