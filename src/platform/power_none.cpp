// Systems without a way the program knows to keep the computer awake or to wake it: nothing.
#include "platform/power.h"

namespace corvane::power {

void KeepSystemAwake(bool) {}

bool SetSystemWakeTimer(std::optional<std::int64_t> utcMilliseconds) { return !utcMilliseconds; }

}  // namespace corvane::power
