/*
 * Keeps the computer awake while any watched run has rovix.exe running, and sets a wake timer for
 * the next scheduled window. UpdateKeepAwake and UpdateWakeTimer work out each state from the
 * fields and call the platform only when the wanted state differs from the last one set. After
 * Release, neither state is wanted again.
 */
#include "run/run_power.h"

#include "platform/platform.h"
#include "run/analysis_run.h"
#include "schedule/wake_time.h"

namespace corvane {

RunPower::RunPower(Platform& platform, QObject* parent) : QObject(parent), platform_(platform) {}

void RunPower::Watch(AnalysisRun* run) {
    // The run is kept only as a QObject pointer used as a key, which still matches in the
    // destroyed handler after the AnalysisRun part is gone.
    const QObject* key = run;
    connect(run, &AnalysisRun::programStarted, this, [this, key](std::int64_t task) {
        if (task == 0) return;  // rovix.exe could not be started: nothing to stay awake for
        running_.insert(key);
        UpdateKeepAwake();
    });
    connect(run, &AnalysisRun::ended, this, [this, key] {
        running_.erase(key);
        UpdateKeepAwake();
    });
    // Erasing after ended as well is harmless; this handler covers a run deleted without ever
    // ending.
    connect(run, &QObject::destroyed, this, [this, key] {
        running_.erase(key);
        UpdateKeepAwake();
    });
}

void RunPower::UpdateKeepAwake() {
    const bool wanted = !released_ && !running_.empty();
    if (wanted == keepingAwake_) return;
    keepingAwake_ = wanted;
    platform_.KeepAwake(wanted);
}

void RunPower::SetWakeForRuns(bool on) {
    if (on == wakeForRuns_) return;
    wakeForRuns_ = on;
    // Switching the option again allows the cannot-wake notice to be given once more.
    toldCannotWake_ = false;
    UpdateWakeTimer();
}

void RunPower::SetNextWindow(const std::optional<WallTime>& window) {
    nextWindow_ = window;
    UpdateWakeTimer();
}

void RunPower::UpdateWakeTimer() {
    std::optional<WallTime> wake;
    if (wakeForRuns_ && !released_ && nextWindow_) {
        wake = WakeMoment(*nextWindow_, WallTime::FromReading(platform_.Now()));
    }
    const std::optional<double> target =
        wake ? std::optional<double>(wake->WallSeconds()) : std::nullopt;
    if (target == wakeSetFor_) return;
    if (!wake) {
        platform_.SetWakeTimer(std::nullopt);
        wakeSetFor_.reset();
        return;
    }
    if (platform_.SetWakeTimer(wake->ToReading())) {
        wakeSetFor_ = target;
        return;
    }
    // A failed set leaves wakeSetFor_ empty, so the next update tries again, but only the first
    // failure gives the notice.
    wakeSetFor_.reset();
    if (!toldCannotWake_) {
        toldCannotWake_ = true;
        emit notice(QStringLiteral(
            "This computer cannot be woken for the scheduled run: it must be awake at the "
            "scheduled time."));
    }
}

void RunPower::Release() {
    if (released_) return;
    released_ = true;
    UpdateKeepAwake();
    UpdateWakeTimer();
}

}  // namespace corvane
