#pragma once
// The scheduler: its ticks, the fire gate, steps of the clock, missed windows and the next-run
// text. It says when a run is due and when windows were missed; it writes no file and makes no
// run. Only one of its two timers runs: the scheduler tick while ON, the clock tick while OFF.
#include <QObject>
#include <QString>
#include <optional>

#include "core/clock_reading.h"
#include "runlog/run_record.h"
#include "schedule/daily_schedule.h"
#include "schedule/fire_rule.h"
#include "schedule/start_up_windows.h"
#include "schedule/wall_time.h"

class QTimer;

namespace corvane {

class Platform;
class RunSettings;

// The timers' object names.
namespace tick_name {
inline constexpr const char* kScheduler = "Timer1";
inline constexpr const char* kClock = "Timer2";
inline constexpr const char* kAligned = "alignTick";  // one tick just inside a window's opening
}  // namespace tick_name

class RunScheduler : public QObject {
    Q_OBJECT
  public:
    explicit RunScheduler(Platform& platform, QObject* parent = nullptr);

    // The hour, minutes and days the runs are due on (the next-run text follows on
    // RefreshNextRun).
    void SetSchedule(const ScheduleControls& schedule) { schedule_ = schedule; }
    // The schedule the run log last named (at start-up; none when it names none). While ON, a
    // schedule in force that differs from the one last named is told as scheduleChanged, at the
    // next tick, on switching ON and at start-up, so that the log says which schedule held
    // when.
    void SetLoggedSchedule(const std::optional<DailySchedule>& logged) { inForce_ = logged; }
    // Whether a missed window of the last 24 hours is made up for by one run.
    void SetCatchUp(bool on) { catchUp_ = on; }
    // The schedule and the catch-up choice of `settings`, now and after each change (an edit
    // also computes the next-run text again).
    void Follow(const RunSettings& settings);
    // ON: the scheduler tick runs (and the ticks before it are forgotten); OFF: the clock tick.
    void Switch(bool on);
    bool On() const { return on_; }
    // The program ends: no timer runs again.
    void Stop();

    // Start-up: the windows that had their run are taken; the one open now, else (with
    // catch-up) the latest without a run, is due; a catch-up for a window of the day before is
    // not made when a window of today had its run already. A jump before the first tick counts
    // from `now`.
    void TakeStartUpWindows(const WallTime& now, const StartUpWindows& owed);

    // One scheduler tick at `now` (the timers call it with the platform's clock).
    void Tick(const ClockReading& now);
    // One clock tick at `now`, while OFF.
    void ClockTick(const ClockReading& now);

    // The next-run text for this moment, computed again.
    void RefreshNextRun();
    const QString& NextRunText() const { return nextRunText_; }
    // The window the next-run text names; empty while OFF or when no window comes.
    std::optional<WallTime> NextWindow() const;

  signals:
    // Every scheduler tick, before anything else it does.
    void ticked(const ClockReading& now);
    void clockTicked(const ClockReading& now);
    // A run of `kind` is due now (`window`: the window it is for).
    void runDue(RunKind kind, const std::optional<WallTime>& window);
    // Windows passed without their run (`span` counts them); `caughtUp`: they are made up for,
    // by a catch-up run for the latest that follows as runDue, or by the run of the window this
    // tick fires (`span.madeUpBy`).
    void windowsMissed(const RunRecord& span, bool caughtUp);
    // A run the scheduler did not make, for the log: the window of a day on which a catch-up
    // run for the day before was made already (the two would analyse the same period).
    void runSkipped(const RunRecord& record);
    // The schedule in force changed (for the log).
    void scheduleChanged(const ScheduleChange& change);
    void nextRunTextChanged();
    // The window NextWindow gives changed.
    void nextWindowChanged();
    void switched(bool on);

  private:
    void CheckMissedWindows(const WallTime& now, const std::optional<WallTime>& firing);
    void Fire(const WallTime& now, const std::optional<WallTime>& window);
    void CatchUp(const WallTime& window, const WallTime& now);
    void TellScheduleChange();
    void UpdateNextRun(const WallTime& now, bool onlyOnceBegun);
    void Take(const WallTime& window);

    Platform& platform_;
    ScheduleControls schedule_;
    FireGate gate_;
    QTimer* schedulerTimer_ = nullptr;
    QTimer* clockTimer_ = nullptr;
    QTimer* alignedTick_ = nullptr;
    std::optional<WallTime> previousTick_;  // while ON
    // A catch-up run made for a window of the day before: the day's own window that comes after
    // it on the same date is stood for by it.
    struct Standing {
        WallTime madeAt;
        WallTime window;
    };
    std::optional<Standing> standing_;
    std::optional<DailySchedule> inForce_;  // the schedule last logged (or taken as in force)
    std::optional<double> nextRunStart_;    // wall seconds of the window the text names
    QString nextRunText_;
    bool on_ = false;
    bool catchUp_ = false;
};

}  // namespace corvane
