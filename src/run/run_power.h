#pragma once
// What the program asks of the system's power management. The computer is kept awake while a
// rovix.exe started by a run is running (from its start to its end, crash or not; a start that
// failed asks nothing). With the opt-in choice "Wake the computer for the run", a wake-up timer
// stands a minute before the next scheduled window: moved with the schedule, cleared when the
// choice or the scheduler is turned off.
#include <QObject>
#include <QString>
#include <optional>
#include <set>

#include "schedule/wall_time.h"

namespace corvane {

class AnalysisRun;
class Platform;

class RunPower : public QObject {
    Q_OBJECT
  public:
    explicit RunPower(Platform& platform, QObject* parent = nullptr);

    // Keeps the computer awake once `run` has started rovix.exe, until rovix.exe ends or the run
    // is gone.
    void Watch(AnalysisRun* run);
    bool KeepingAwake() const { return keepingAwake_; }

    // The opt-in choice; off at first.
    void SetWakeForRuns(bool on);
    bool WakeForRuns() const { return wakeForRuns_; }
    // The next scheduled window (empty: the scheduler is OFF or no window comes).
    void SetNextWindow(const std::optional<WallTime>& window);

    // The program ends: the request to stay awake is given back and the wake-up timer cleared;
    // nothing more is asked.
    void Release();

  signals:
    // Something the user should learn of without a message box: the computer cannot be woken.
    void notice(const QString& text);

  private:
    void UpdateKeepAwake();
    void UpdateWakeTimer();

    Platform& platform_;
    std::set<const QObject*> running_;  // runs whose rovix.exe runs
    bool keepingAwake_ = false;
    bool wakeForRuns_ = false;
    std::optional<WallTime> nextWindow_;
    std::optional<double> wakeSetFor_;  // wall seconds of the timer set; empty: none
    bool toldCannotWake_ = false;       // since the choice was last turned on
    bool released_ = false;
};

}  // namespace corvane
