/*
 * Keeps the run log and the last run's status text in step: every line goes through Write, which
 * appends it and records whether appending failed. A problem with the log or with the window note
 * is kept as text. It is announced only when it changes to a non-empty text, and it is appended to
 * the status text for as long as it lasts.
 */
#include "run/run_journal.h"

#include "runlog/log_entries.h"
#include "runlog/schedule_change_line.h"

namespace corvane {

RunJournal::RunJournal(LogFileCalls calls, QObject* parent) : QObject(parent), log_(calls) {}

void RunJournal::ReadLastRun() {
    if (const std::optional<RunRecord> last = LastRunInLog(log_.RecentText())) {
        lastRun_ = *last;
        lastRunText_ = QString::fromStdString(StatusText(*last));
    } else {
        lastRunText_ = QStringLiteral("Last run: none yet");
    }
    emit lastRunChanged();
}

void RunJournal::Add(const RunRecord& record, const WallTime& at) {
    Write(LogLine(record, at));
    ShowLastRun(record);
}

void RunJournal::AddScheduleChange(const ScheduleChange& change, const WallTime& at) {
    Write(ScheduleChangeLine(change, at));
}

void RunJournal::AddEnd(const RunRecord& record, const WallTime& now) {
    Write(LogLine(record, now));
    // The status text moves to an end only when EndBelongsTo matches it to the run shown, so the
    // end of an older rovix.exe leaves a newer run's text alone.
    if (lastRun_ && EndBelongsTo(*lastRun_, record)) {
        ShowLastRun(record);
    }
}

void RunJournal::AddState(const RunRecord& state, const WallTime& at) {
    Write(LogLine(state, at));
    if (lastRun_ && EndBelongsTo(*lastRun_, state)) {
        RunRecord run = *lastRun_;
        // The state is merged into a copy of the last run through ApplyEnd instead of being shown
        // as it stands.
        ApplyEnd(run, state);
        ShowLastRun(run);
    }
}

void RunJournal::NoteWindow(const WallTime& window) {
    SetProblem(windowProblem_, log_.RememberWindow(window));
}

void RunJournal::ShowLastRun(const RunRecord& record) {
    lastRun_ = record;
    lastRunText_ = QString::fromStdString(StatusText(record));
    for (const QString* problem : {&logProblem_, &windowProblem_}) {
        if (!problem->isEmpty()) lastRunText_ += " (" + *problem + ")";
    }
    emit lastRunChanged();
}

void RunJournal::SetProblem(QString& problem, const std::string& text) {
    const QString now = QString::fromStdString(text);
    // The same problem text again changes nothing, so a log that keeps failing gives one notice,
    // not one per line.
    if (now == problem) return;
    problem = now;
    if (!problem.isEmpty()) emit notice(problem);
    // Reshown so that the parenthesised problem appears or disappears at once.
    if (lastRun_) ShowLastRun(*lastRun_);
}

void RunJournal::Write(const std::string& line) {
    SetProblem(logProblem_, log_.Append(line).problem);
}

}  // namespace corvane
