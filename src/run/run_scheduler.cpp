#include "run/run_scheduler.h"

#include <QTimer>
#include <cmath>
#include <vector>

#include "platform/platform.h"
#include "run/run_settings.h"
#include "schedule/missed_windows.h"

namespace corvane {

RunScheduler::RunScheduler(Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform) {
    schedulerTimer_ = new QTimer(this);
    schedulerTimer_->setObjectName(tick_name::kScheduler);
    clockTimer_ = new QTimer(this);
    clockTimer_->setObjectName(tick_name::kClock);
    for (QTimer* t : {schedulerTimer_, clockTimer_}) {
        t->setInterval(1000);
        t->setTimerType(Qt::PreciseTimer);
    }
    alignedTick_ = new QTimer(this);
    alignedTick_->setObjectName(tick_name::kAligned);
    alignedTick_->setSingleShot(true);
    alignedTick_->setTimerType(Qt::PreciseTimer);
    const auto tick = [this] { Tick(platform_.Now()); };
    connect(schedulerTimer_, &QTimer::timeout, this, tick);
    connect(alignedTick_, &QTimer::timeout, this, tick);
    connect(clockTimer_, &QTimer::timeout, this, [this] { ClockTick(platform_.Now()); });
}

void RunScheduler::Follow(const RunSettings& settings) {
    const auto take = [this, &settings] {
        SetSchedule(settings.Schedule());
        SetCatchUp(settings.Controls().catchUpMissedRuns);
    };
    take();
    connect(&settings, &RunSettings::controlsReplaced, this, take);
    connect(&settings, &RunSettings::controlsEdited, this, [this, &settings] {
        SetSchedule(settings.Schedule());
        RefreshNextRun();
    });
    connect(&settings, &RunSettings::catchUpChanged, this, &RunScheduler::SetCatchUp);
}

void RunScheduler::Switch(bool on) {
    on_ = on;
    if (on) {
        previousTick_.reset();
        clockTimer_->stop();
        schedulerTimer_->start();
    } else {
        schedulerTimer_->stop();
        alignedTick_->stop();
        clockTimer_->start();
    }
    emit switched(on);
}

void RunScheduler::Stop() {
    schedulerTimer_->stop();
    clockTimer_->stop();
    alignedTick_->stop();
}

void RunScheduler::Take(const WallTime& window) {
    gate_.MarkFired(window.year, window.month, window.day, window.secondsOfDay);
}

void RunScheduler::TakeStartUpWindows(const WallTime& now, const StartUpWindows& owed) {
    for (const WallTime& window : owed.ran) Take(window);
    if (owed.open) {
        Take(*owed.open);
        emit runDue(RunKind::Scheduled, owed.open);
    } else if (catchUp_ && owed.latestWithoutRun) {
        Take(*owed.latestWithoutRun);
        emit runDue(RunKind::CatchUp, owed.latestWithoutRun);
    }
    previousTick_ = now;
}

void RunScheduler::ClockTick(const ClockReading& now) { emit clockTicked(now); }

void RunScheduler::Tick(const ClockReading& now) {
    emit ticked(now);
    if (!on_) return;
    const WallTime at = WallTime::FromReading(now);
    if (gate_.ShouldFire(now, schedule_)) {
        // The run is made by whoever hears this, just after the tick and not inside it: a timer
        // does not fire again while its own handler runs, and a message box of the run must not
        // hold up the ticks.
        emit runDue(RunKind::Scheduled, WindowHolding(at, schedule_));
    } else {
        CheckMissedWindows(at);
    }
    if (previousTick_ && at.WallSeconds() < previousTick_->WallSeconds()) {
        nextRunStart_.reset();  // the clock was set back: the next window may be an earlier one
    }
    previousTick_ = at;
    UpdateNextRun(at, true);
    // A window opening before the next periodic tick gets a tick of its own just inside it,
    // so that a late periodic tick cannot step over a window cut short by midnight.
    if (!alignedTick_->isActive()) {
        if (const std::optional<double> delay = gate_.AlignedTickDelay(now, schedule_)) {
            alignedTick_->start(static_cast<int>(std::ceil(*delay * 1000)));
        }
    }
}

// A clock that jumped forward past a window (the computer asleep, the clock set forward, summer
// time beginning, a handler that held the ticks) is reported; with catch-up on, the latest such
// window of the last 24 hours is made up for by one run at once.
void RunScheduler::CheckMissedWindows(const WallTime& now) {
    if (!previousTick_) return;
    const WindowSpan passed = PassedWindows(*previousTick_, now, schedule_, &gate_);
    if (passed.count == 0) return;
    const std::vector<WallTime> recent = MissedWindows(*previousTick_, now, schedule_, &gate_);
    const RunRecord span =
        MissedWindowSpan(passed.first, passed.last, passed.count, *previousTick_);
    const bool catchUp = catchUp_ && !recent.empty();
    if (catchUp) Take(recent.back());
    emit windowsMissed(span, catchUp);
    if (catchUp) emit runDue(RunKind::CatchUp, recent.back());
}

std::optional<WallTime> RunScheduler::NextWindow() const {
    if (!nextRunStart_) return std::nullopt;
    return WallTime::FromWallSeconds(*nextRunStart_);
}

void RunScheduler::RefreshNextRun() {
    UpdateNextRun(WallTime::FromReading(platform_.Now()), false);
}

// The next-run text changes only when the schedule changes, the scheduler is switched, or the
// window it names has begun; a tick before then leaves it alone.
void RunScheduler::UpdateNextRun(const WallTime& now, bool onlyOnceBegun) {
    if (onlyOnceBegun && nextRunStart_ && now.WallSeconds() < *nextRunStart_) return;
    const std::optional<double> before = nextRunStart_;
    nextRunStart_.reset();
    if (on_) {
        if (const std::optional<WallTime> next = NextScheduledWindow(now, schedule_, &gate_)) {
            nextRunStart_ = next->WallSeconds();
        }
    }
    if (nextRunStart_ != before) emit nextWindowChanged();
    const QString text = QString::fromStdString(corvane::NextRunText(now, schedule_, on_, &gate_));
    if (text == nextRunText_) return;
    nextRunText_ = text;
    emit nextRunTextChanged();
}

}  // namespace corvane
