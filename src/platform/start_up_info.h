#pragma once
// How whoever started this program asked its window to appear, from the system itself: on
// Windows the show command of the process's STARTUPINFO (GetStartupInfoW; a shortcut's "Run:
// Minimised" arrives as SW_SHOWMINNOACTIVE); elsewhere there is no such request. Plain C++.
#include "platform/platform.h"

namespace corvane {

StartUpShow SystemStartUpShow();

}  // namespace corvane
