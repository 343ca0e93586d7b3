#pragma once
// The system's power management, as the program uses it: the computer kept awake while a run's
// rovix.exe is running, and woken from sleep at a set moment. One implementation per system:
// power_win.cpp (SetThreadExecutionState, a waitable timer that resumes the system),
// power_logind.cpp (a sleep inhibitor of the login manager over D-Bus, no wake-up) and
// power_none.cpp (nothing).
#include <cstdint>
#include <optional>

namespace corvane::power {

// Asks the system not to sleep (true) or gives the request back (false). Called from the event
// loop's thread only. Where nothing can be asked, nothing happens.
void KeepSystemAwake(bool on);

// Sets the one wake-up timer of this process to `utcMilliseconds` (since 1970-01-01 UTC), or
// clears it when empty. False when the system cannot wake the computer at a set time for this
// program; nothing is set then.
bool SetSystemWakeTimer(std::optional<std::int64_t> utcMilliseconds);

}  // namespace corvane::power
