/*
 * Computes the wake moment as the window's wall seconds minus the lead, and refuses one not after
 * now.
 */
#include "schedule/wake_time.h"

namespace corvane {

std::optional<WallTime> WakeMoment(const WallTime& window, const WallTime& now) {
    const double wake = window.WallSeconds() - kWakeLeadSeconds;
    if (!(wake > now.WallSeconds())) return std::nullopt;
    return WallTime::FromWallSeconds(wake);
}

}  // namespace corvane
