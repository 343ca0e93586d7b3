// Windows: the thread's execution state keeps the system awake, and a waitable timer with the
// resume flag wakes it from sleep (when the power options allow wake timers).
#include <windows.h>

#include "platform/power.h"

namespace corvane::power {

namespace {

// Milliseconds between 1601-01-01 (the FILETIME origin) and 1970-01-01, both UTC.
constexpr std::int64_t kFileTimeEpochMilliseconds = 11644473600000LL;

}  // namespace

void KeepSystemAwake(bool on) {
    // ES_CONTINUOUS alone clears the request made before on this thread; the event loop's
    // thread makes and clears every request.
    SetThreadExecutionState(on ? (ES_CONTINUOUS | ES_SYSTEM_REQUIRED) : ES_CONTINUOUS);
}

bool SetSystemWakeTimer(std::optional<std::int64_t> utcMilliseconds) {
    // One timer for the life of the process; it goes with the process.
    static HANDLE timer = nullptr;
    if (!utcMilliseconds) {
        if (timer) CancelWaitableTimer(timer);
        return true;
    }
    if (!timer) timer = CreateWaitableTimerW(nullptr, TRUE, nullptr);
    if (!timer) return false;
    // A positive due time is absolute: 100-nanosecond intervals since 1601, UTC.
    LARGE_INTEGER due;
    due.QuadPart = (*utcMilliseconds + kFileTimeEpochMilliseconds) * 10000LL;
    SetLastError(ERROR_SUCCESS);
    if (!SetWaitableTimer(timer, &due, 0, nullptr, nullptr, TRUE)) return false;
    // Set, but the system cannot resume from sleep for it.
    return GetLastError() != ERROR_NOT_SUPPORTED;
}

}  // namespace corvane::power
