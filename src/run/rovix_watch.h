#pragma once
// The rovix.exe programs that runs started and whose end is not known yet: those this process
// started and watches, and those an earlier start of the program left behind in its note
// (corvanerun.txt). Before a run starts another rovix.exe it tells whether one still runs; it
// stops one that runs longer than the limit, when a limit is set; it says which it leaves
// running when the program ends; and at start-up it settles the noted ones: still running, or
// ended and what they added to correc.txt. Every such finding is handed on as a line for the
// log (`logged`).
#include <QObject>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "run/run_note.h"
#include "runlog/run_record.h"

class QTimer;

namespace corvane {

class Platform;

// The object name of the timer that looks at the programs now and then.
inline constexpr const char* kRovixWatchTimer = "rovixWatch";

class RovixWatch : public QObject {
    Q_OBJECT
  public:
    struct Watched {
        NotedRun run;
        bool child = false;         // started by this process: its end comes through Ended
        double startedElapsed = 0;  // child: the platform's elapsed-time clock at its start
        bool stopAsked = false;     // the limit was reached and a stop was tried
    };

    explicit RovixWatch(Platform& platform, std::string notePath = kRunNoteFile,
                        QObject* parent = nullptr);

    // Start-up: each rovix.exe the note holds is still running (and watched from now on), or
    // has ended: then what it added to correc.txt since its run began is told.
    void SettleNoted();
    // This process started rovix.exe for `record` (its task and start), correc.txt having been
    // `correc` just before.
    void Started(const RunRecord& record, const CorrecSnapshot& correc);
    // The end of the child `task` was seen (and logged by its run).
    void Ended(std::int64_t task);
    // The latest rovix.exe that still runs, if any. Noted ones found ended are settled first.
    std::optional<NotedRun> Running();
    // The program ends: each rovix.exe still running is logged as left running; the note keeps
    // it for the next start-up.
    void LeaveRunning();
    // Stop a rovix.exe that has run longer than `hours` (none: never).
    void SetLimit(std::optional<int> hours);
    // The timer's look: noted programs that ended are settled, one past the limit is stopped.
    void Check();

  signals:
    // A line for the log: `state` (StillRunning, LeftRunning, Stopped or EndedUnseen), at `at`.
    void logged(const RunRecord& state, const WallTime& at);
    // Something the user should learn of without a message box.
    void notice(const QString& text);

  private:
    // The noted (not child) programs that no longer run, each with its line, out of the list.
    void SettleEnded();
    void StopLongRuns();
    void WriteNote();
    void UpdateTimer();
    WallTime Now() const;
    bool StillRuns(const Watched& w) const;

    Platform& platform_;
    std::string notePath_;
    std::vector<Watched> runs_;  // oldest first
    std::optional<int> limitHours_;
    QTimer* timer_ = nullptr;
    std::string noteProblem_;
    bool left_ = false;  // the program ended
};

}  // namespace corvane
