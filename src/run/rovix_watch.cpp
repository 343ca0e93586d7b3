/*
 * Keeps the rovix.exe runs still to be accounted for. Children of this process end through Ended;
 * runs read from the note left by an earlier start can only be polled through ProgramRunning. The
 * note file is rewritten after each change to the list and deleted when the list is empty, so a
 * later start can settle what was left. A one-minute timer runs only while the list is non-empty
 * and LeaveRunning has not been called. Each tick logs noted runs that have vanished and stops
 * runs over the hour limit.
 */
#include "run/rovix_watch.h"

#include <QTimer>
#include <algorithm>
#include <utility>

#include "core/file_io.h"
#include "platform/platform.h"
#include "run/run_files.h"

namespace corvane {

namespace {

// The note is a few short lines; more is not a note of this program.
constexpr std::size_t kLongestNote = 64 * 1024;
// How often the programs are looked at while any is watched.
constexpr int kCheckMilliseconds = 60 * 1000;

}  // namespace

RovixWatch::RovixWatch(Platform& platform, std::string notePath, QObject* parent)
    : QObject(parent), platform_(platform), notePath_(std::move(notePath)) {
    timer_ = new QTimer(this);
    timer_->setObjectName(kRovixWatchTimer);
    timer_->setInterval(kCheckMilliseconds);
    connect(timer_, &QTimer::timeout, this, &RovixWatch::Check);
}

WallTime RovixWatch::Now() const { return WallTime::FromReading(platform_.Now()); }

bool RovixWatch::StillRuns(const Watched& w) const {
    return platform_.ProgramRunning(w.run.task, kRetrievalProgram);
}

// When no note text comes back, the list is left as it is. Noted runs enter as non-children with
// startedElapsed 0, since only their wall-clock start is known.
void RovixWatch::SettleNoted() {
    const std::optional<std::string> text = ReadFileStart(notePath_, kLongestNote);
    if (!text) return;
    const WallTime now = Now();
    for (const NotedRun& noted : ParseRunNote(*text)) {
        runs_.push_back({noted, false, 0, false});
        if (StillRuns(runs_.back())) {
            emit logged(RovixState(RunOutcome::StillRunning, noted.started, noted.task), now);
        }
    }
    // Logs and drops the noted runs that ended while no copy watched, then rewrites the note with
    // only what remains.
    SettleEnded();
    WriteNote();
    UpdateTimer();
}

void RovixWatch::Started(const RunRecord& record, const CorrecSnapshot& correc) {
    // Only a positive task is watched: a failed start (task 0) leaves nothing to note.
    if (record.task <= 0) return;
    runs_.push_back({{record.task, record.when, correc}, true, platform_.ElapsedSeconds(), false});
    WriteNote();
    UpdateTimer();
}

void RovixWatch::Ended(std::int64_t task) {
    // Only a child matches: a noted run with the same number is left to polling.
    const auto child = std::find_if(runs_.begin(), runs_.end(), [task](const Watched& w) {
        return w.child && w.run.task == task;
    });
    if (child == runs_.end()) return;
    runs_.erase(child);
    WriteNote();
    UpdateTimer();
}

std::optional<NotedRun> RovixWatch::Running() {
    // Finished noted runs are logged before the answer is given.
    SettleEnded();
    // A child that no longer runs is left for its end, which is on its way.
    for (auto w = runs_.rbegin(); w != runs_.rend(); ++w) {
        if (StillRuns(*w)) return w->run;
    }
    return std::nullopt;
}

void RovixWatch::LeaveRunning() {
    // left_ makes this happen once and also silences Check; the runs still going are logged as
    // LeftRunning, and the note stays on disk for the next start.
    if (left_) return;
    left_ = true;
    SettleEnded();
    const WallTime now = Now();
    for (const Watched& w : runs_) {
        if (StillRuns(w)) {
            emit logged(RovixState(RunOutcome::LeftRunning, w.run.started, w.run.task), now);
        }
    }
    UpdateTimer();
}

void RovixWatch::SetLimit(std::optional<int> hours) {
    limitHours_ = hours;
    // A new limit is applied at once rather than at the next tick; nullopt turns stopping off.
    if (limitHours_) StopLongRuns();
}

void RovixWatch::Check() {
    if (left_) return;
    SettleEnded();
    StopLongRuns();
}

void RovixWatch::SettleEnded() {
    const WallTime now = Now();
    bool changed = false;
    for (auto w = runs_.begin(); w != runs_.end();) {
        // Children are skipped, since their end arrives through Ended. A noted run no longer
        // running is logged as EndedUnseen, with correc.txt compared against its snapshot.
        if (w->child || StillRuns(*w)) {
            ++w;
            continue;
        }
        RunRecord state = RovixState(RunOutcome::EndedUnseen, w->run.started, w->run.task);
        state.correc = CompareCorrec(w->run.correc);
        emit logged(state, now);
        if (IsCorrecProblem(*state.correc)) {
            emit notice(QString::fromStdString(LogLine(state, now).substr(21)));
        }
        // erase returns the next entry, so the loop does not advance after a removal.
        w = runs_.erase(w);
        changed = true;
    }
    if (changed) {
        WriteNote();
        UpdateTimer();
    }
}

// How long a program has run: on the elapsed-time clock for a child, else (started by an earlier
// start of the program) by the wall clock since its start.
void RovixWatch::StopLongRuns() {
    if (!limitHours_) return;
    // Hours to seconds: a limit of 6 gives 21600.
    const double limit = *limitHours_ * 3600.0;
    const WallTime now = Now();
    for (Watched& w : runs_) {
        const double ran = w.child ? platform_.ElapsedSeconds() - w.startedElapsed
                                   : now.WallSeconds() - w.run.started.WallSeconds();
        // stopAsked makes each run be stopped, or reported as unstoppable, only once; a run
        // already gone is left to SettleEnded.
        if (w.stopAsked || ran <= limit || !StillRuns(w)) continue;
        w.stopAsked = true;
        RunRecord state = RovixState(RunOutcome::Stopped, w.run.started, w.run.task);
        // The record's duration is the limit itself, not the measured time.
        state.seconds = limit;
        if (platform_.StopProgram(w.run.task, kRetrievalProgram)) {
            emit logged(state, now);
            emit notice(QString::fromStdString(LogLine(state, now).substr(21)));
        } else {
            emit notice(QString::fromStdString(
                RunningProgramText(w.run.started, w.run.task) + " has run longer than " +
                std::to_string(*limitHours_) + " hours and could not be stopped."));
        }
    }
}

void RovixWatch::WriteNote() {
    std::vector<NotedRun> noted;
    for (const Watched& w : runs_) noted.push_back(w.run);
    std::string problem;
    std::string error;
    if (noted.empty()) {
        if (!RemoveFile(notePath_)) {
            problem = "The file " + notePath_ + " could not be deleted.";
        }
    } else if (!WriteFileAtomically(notePath_, RunNoteText(noted), error)) {
        problem = "The file " + notePath_ + " could not be written (" + error +
                  "); a restart may not learn what became of the running rovix.exe.";
    }
    // A notice goes out only when the problem changes, so a write that fails every minute is
    // reported once, and a later success clears it without a notice.
    if (problem == noteProblem_) return;
    noteProblem_ = problem;
    if (!problem.empty()) emit notice(QString::fromStdString(problem));
}

void RovixWatch::UpdateTimer() {
    if (runs_.empty() || left_) {
        timer_->stop();
    } else if (!timer_->isActive()) {
        timer_->start();
    }
}

}  // namespace corvane
