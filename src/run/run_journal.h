#pragma once
// What the program keeps of its runs: the run log, the last run and its status text, and the
// note of the last scheduled window that had its run. Neither the log nor the note ever stops a
// run: a problem with either is told once in a notice when it begins and stands in the
// last-run text for as long as it holds.
#include <QObject>
#include <QString>
#include <optional>
#include <string>

#include "runlog/run_log.h"
#include "runlog/run_record.h"
#include "schedule/daily_schedule.h"
#include "schedule/wall_time.h"

namespace corvane {

class RunJournal : public QObject {
    Q_OBJECT
  public:
    explicit RunJournal(LogFileCalls calls, QObject* parent = nullptr);

    // Start-up: the last run the log holds, or none yet.
    void ReadLastRun();
    // A run or missed windows: the log's line, stamped `at`, and the last run.
    void Add(const RunRecord& record, const WallTime& at);
    // rovix.exe of `record` ended at `now`: the log's line, and the last run while it is this
    // run.
    void AddEnd(const RunRecord& record, const WallTime& now);
    // What became of a rovix.exe whose end was not seen (`state`: StillRunning, LeftRunning,
    // Stopped or EndedUnseen): the log's line, stamped `at`, and the last run while it is that
    // run.
    void AddState(const RunRecord& state, const WallTime& at);
    // The schedule changed at `at`: the log's line (the last run stays as it is).
    void AddScheduleChange(const ScheduleChange& change, const WallTime& at);
    // A scheduled window is taken once its run begins, whatever that run then meets.
    void NoteWindow(const WallTime& window);

    const RunLog& Log() const { return log_; }
    const QString& LastRunText() const { return lastRunText_; }

  signals:
    void lastRunChanged();
    // A problem with the log or the note began.
    void notice(const QString& text);

  private:
    void ShowLastRun(const RunRecord& record);
    void Write(const std::string& line);
    void SetProblem(QString& problem, const std::string& text);

    RunLog log_;
    std::optional<RunRecord> lastRun_;
    QString lastRunText_;
    QString logProblem_;     // why the log cannot be written, while that holds
    QString windowProblem_;  // why the note of the last window cannot be written
};

}  // namespace corvane
