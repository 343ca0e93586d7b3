#pragma once
// One analysis run, from its period to rovix.exe's end: the seasonal pass, the instruction and
// trigger files, rovix.exe's start, and what rovix.exe added to correc.txt when it ends. Each
// step the user should know of is shown in a message; each line for the run log is handed on as
// `recorded`. A later run, or the end of the program, overtakes a run whose message is open: it
// is abandoned and writes nothing more.
#include <QObject>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>

#include "analysis/seasonal_analysis.h"
#include "core/seasonal_averages.h"
#include "run/run_files.h"
#include "runlog/correc_snapshot.h"
#include "runlog/run_record.h"
#include "schedule/wall_time.h"

namespace corvane {

class Platform;
struct ProgramEnd;

// What the run is made of, as the controls held it when it began.
struct RunInputs {
    std::string nameRefusal;  // why the names cannot be written; empty when they can
    RunBoxes boxes;           // the date and the period
    std::string folder;       // as the instruction file holds them
    std::string siteName;
    bool includePriorYears = false;
};

// How far a run went.
enum class RunReach {
    NotMade,      // stopped before rovix.exe, its message shown
    Abandoned,    // overtaken while one of its messages was open
    StartFailed,  // rovix.exe could not be started
    Started,      // rovix.exe runs; its end comes as `ended`
};

class AnalysisRun : public QObject {
    Q_OBJECT
  public:
    // `window`: the scheduled window the run is for. `averages`: the program's seasonal averages
    // as the run begins; a seasonal pass of the run that forms new ones hands them on as
    // `seasonalAveragesFormed` and the run uses them.
    AnalysisRun(Platform& platform, RunKind kind, std::optional<WallTime> window, RunInputs inputs,
                const SeasonalAverages& averages, QObject* parent = nullptr);

    // Makes the run up to rovix.exe's start.
    RunReach Make();
    // A later run began, or the program ends, while a message of this run is open: the run
    // stops once the message is answered. Inside its seasonal pass it leaves its "not made"
    // line (`why`) at once, only once.
    void Abandon(const std::string& why);

  signals:
    // A line of this run for the log, and the last run for the status line.
    void recorded(const RunRecord& record);
    // rovix.exe was started as `task` (0: it could not be).
    void programStarted(std::int64_t task);
    // The run's seasonal pass formed new averages, which replace the program's ones; sent at
    // once, before the pass's message is shown.
    void seasonalAveragesFormed(const SeasonalAverages& averages);
    // rovix.exe runs for `record` (its task and start); correc.txt was `correc` just before.
    void rovixStarted(const RunRecord& record, const CorrecSnapshot& correc);
    // rovix.exe ended (at `now`): the record with its end and what it added to correc.txt.
    void ended(const RunRecord& record, const WallTime& now);
    // Something the user should learn of without a message box.
    void notice(const QString& text);

  private:
    void NotMade(const std::string& message);
    void RovixEnded(const ProgramEnd& end);
    bool Scheduled() const { return kind_ == RunKind::Scheduled || kind_ == RunKind::CatchUp; }

    Platform& platform_;
    RunKind kind_;
    std::optional<WallTime> window_;
    RunInputs inputs_;
    SeasonalAverages averages_;
    WallTime started_;
    double startedElapsed_ = 0;  // the platform's elapsed-time clock when rovix.exe started
    RunRecord record_;           // once rovix.exe runs
    CorrecSnapshot correc_;      // correc.txt as it was before rovix.exe
    bool inSeasonalPass_ = false;
    bool abandoned_ = false;
    bool leftLine_ = false;
};

}  // namespace corvane
