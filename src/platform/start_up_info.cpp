/*
 * Reads the show command that the starter put in this process's STARTUPINFO and maps it to a
 * StartUpShow through StartUpShowFrom; every other system reports Normal.
 */
#include "platform/start_up_info.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

namespace corvane {

#ifdef _WIN32
// Each minimising show command, flagged by STARTF_USESHOWWINDOW, must map to Minimised and
// SW_SHOWNORMAL to Normal; a change to StartUpShowFrom that breaks this stops the build.
static_assert(StartUpShowFrom(STARTF_USESHOWWINDOW, SW_SHOWMINNOACTIVE) == StartUpShow::Minimised);
static_assert(StartUpShowFrom(STARTF_USESHOWWINDOW, SW_SHOWMINIMIZED) == StartUpShow::Minimised);
static_assert(StartUpShowFrom(STARTF_USESHOWWINDOW, SW_MINIMIZE) == StartUpShow::Minimised);
static_assert(StartUpShowFrom(STARTF_USESHOWWINDOW, SW_FORCEMINIMIZE) == StartUpShow::Minimised);
static_assert(StartUpShowFrom(STARTF_USESHOWWINDOW, SW_SHOWNORMAL) == StartUpShow::Normal);

StartUpShow SystemStartUpShow() {
    STARTUPINFOW info{};
    info.cb = sizeof info;
    ::GetStartupInfoW(&info);
    return StartUpShowFrom(info.dwFlags, info.wShowWindow);
}
#else
StartUpShow SystemStartUpShow() { return StartUpShow::Normal; }
#endif

}  // namespace corvane
