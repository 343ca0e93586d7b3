#include "run/run_scheduler.h"

#include <QTimer>
#include <algorithm>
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
        TellScheduleChange();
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
    TellScheduleChange();
    for (const WallTime& window : owed.ran) Take(window);
    if (owed.open) {
        Take(*owed.open);
        emit runDue(RunKind::Scheduled, owed.open);
    } else if (catchUp_ && owed.latestWithoutRun) {
        const WallTime& missed = *owed.latestWithoutRun;
        Take(missed);
        const auto ranToday = std::find_if(owed.ran.begin(), owed.ran.end(),
                                           [&](const WallTime& w) { return SameDate(w, now); });
        if (!SameDate(missed, now) && ranToday != owed.ran.end()) {
            RunRecord skipped = RunNotMade(
                RunKind::CatchUp, now,
                "the run of window " + TimeText(*ranToday) + " already analysed today's period");
            skipped.window = missed;
            emit runSkipped(skipped);
        } else {
            CatchUp(missed, now);
        }
    }
    previousTick_ = now;
}

void RunScheduler::ClockTick(const ClockReading& now) { emit clockTicked(now); }

void RunScheduler::Tick(const ClockReading& now) {
    emit ticked(now);
    if (!on_) return;
    TellScheduleChange();
    const WallTime at = WallTime::FromReading(now);
    const bool fires = gate_.ShouldFire(now, schedule_);
    const std::optional<WallTime> window = fires ? WindowHolding(at, schedule_) : std::nullopt;
    // The windows a jump passed over are owed wherever it lands, inside a window too.
    CheckMissedWindows(at, window);
    if (fires) Fire(at, window);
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

// The run is made by whoever hears runDue, just after the tick and not inside it: a timer does
// not fire again while its own handler runs, and a message box of the run must not hold up the
// ticks. A catch-up run made earlier today for a window of the day before analysed the period
// this run would: the window is stood for by it.
void RunScheduler::Fire(const WallTime& now, const std::optional<WallTime>& window) {
    if (standing_ && SameDate(standing_->madeAt, now)) {
        RunRecord skipped = RunNotMade(RunKind::Scheduled, now,
                                       "the catch-up run started " + TimeText(standing_->madeAt) +
                                           " (window " + TimestampText(standing_->window) +
                                           " missed) already analysed today's period");
        skipped.window = window;
        standing_.reset();
        emit runSkipped(skipped);
        return;
    }
    standing_.reset();
    emit runDue(RunKind::Scheduled, window);
}

void RunScheduler::TellScheduleChange() {
    if (!on_) return;
    const DailySchedule now = DailyOf(schedule_);
    if (inForce_ && *inForce_ != now) emit scheduleChanged({now, *inForce_});
    inForce_ = now;
}

void RunScheduler::CatchUp(const WallTime& window, const WallTime& now) {
    if (SameDate(window, now)) {
        standing_.reset();
    } else {
        standing_ = Standing{now, window};
    }
    emit runDue(RunKind::CatchUp, window);
}

// A clock that jumped forward past a window (the computer asleep, the clock set forward, summer
// time beginning, a handler that held the ticks) is reported; with catch-up on, the latest such
// window of the last 24 hours is made up for by one run: the run of the window this tick fires,
// else a catch-up run at once.
void RunScheduler::CheckMissedWindows(const WallTime& now, const std::optional<WallTime>& firing) {
    if (!previousTick_) return;
    const OwedWindows owed = WindowsOwed(*previousTick_, now, schedule_, &gate_);
    const WindowSpan passed = owed.Passed();
    if (passed.count == 0) return;
    RunRecord span = MissedWindowSpan(passed.first, passed.last, passed.count, *previousTick_);
    const bool catchUp = catchUp_ && !owed.recent.empty();
    if (!catchUp) {
        emit windowsMissed(span, false);
        return;
    }
    Take(owed.recent.back());
    if (firing) {
        span.madeUpBy = firing;
        emit windowsMissed(span, true);
        return;
    }
    emit windowsMissed(span, true);
    CatchUp(owed.recent.back(), now);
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
