#pragma once
// How the main window first appears. The log-in shortcut starts the program minimised: on
// Windows its "Run: Minimised" reaches the program as the show command of its STARTUPINFO (read
// through the platform seam); anywhere, `--minimised` on the command line asks the same. A
// program asked to start minimised stays out of the way: hidden, with only its icon in the
// system tray where the desktop has one, else minimised on the task bar.
#include <QStringList>

class QWidget;

namespace corvane {

class Platform;

// The command-line switch that asks for a minimised start (also spelt "--minimized").
inline constexpr const char* kMinimisedSwitch = "--minimised";

// Whether the program was asked to start minimised: by the platform's start-up show state or by
// the switch among `arguments` (the program's arguments after Qt took its own).
bool AskedToStartMinimised(Platform& platform, const QStringList& arguments);

// Shows `window` as the program starts: normally; when `minimised`, hidden when `inTray` (the
// tray icon's Show brings it back), else minimised.
void ShowAtStartUp(QWidget& window, bool minimised, bool inTray);

}  // namespace corvane
