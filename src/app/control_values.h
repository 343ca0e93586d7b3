#pragma once
// The main window's controls: their values (ControlValues, held by the settings model in
// run/run_settings.h) and their object names.
#include <QString>

#include "run/run_settings.h"

namespace corvane {

// The controls' object names, by which tests and screen readers know them.
namespace control_name {
inline constexpr const char* kWindow = "cvmain";
inline constexpr const char* kSiteName = "cityauto";
inline constexpr const char* kFolder = "autopath";
inline constexpr const char* kPeriod = "Text1";
inline constexpr const char* kIncludePriorYears = "ilyr";
inline constexpr const char* kYear = "yrtx";
inline constexpr const char* kMonth = "motx";
inline constexpr const char* kDay = "datx";
inline constexpr const char* kClock = "tmtx";
inline constexpr const char* kDaysFrame = "Frame2";
inline constexpr const char* kDayBoxes = "dayopt";  // dayopt_0 (Monday) .. dayopt_6
inline constexpr const char* kTimeFrame = "Frame1";
inline constexpr const char* kHourButtons = "hropt";  // hropt_0 .. hropt_23, and their group
inline constexpr const char* kMinutes = "minaft";
inline constexpr const char* kCloseAfterRun = "Check1";
inline constexpr const char* kSchedulerSwitch = "Command1";
inline constexpr const char* kTestButton = "Command2";
inline constexpr const char* kHistoryButton = "Command3";
inline constexpr const char* kRunButton = "Command4";
inline constexpr const char* kCloseButton = "Command5";
inline constexpr const char* kManagerButton = "Command6";
inline constexpr const char* kHelpHint = "Label11";
inline constexpr const char* kSchedulerState = "Label8";
// The menu bar's entries, the Options menu's and the status line's two texts.
inline constexpr const char* kGraphsMenu = "graphs";
inline constexpr const char* kHelpMenu = "cvhelp";
inline constexpr const char* kAboutMenu = "abt";
inline constexpr const char* kCatchUp = "catchUp";
inline constexpr const char* kLongRunLimit = "longRunLimit";
inline constexpr const char* kWakeForRuns = "wakeForRuns";
inline constexpr const char* kViewRunLog = "viewRunLog";
inline constexpr const char* kRunHistoryMenu = "runHistory";
inline constexpr const char* kNextRun = "nextRun";
inline constexpr const char* kLastRun = "lastRun";
// The Run History window: its summary, its filter and its table.
inline constexpr const char* kRunHistoryWindow = "runHistory";
inline constexpr const char* kRunHistorySummary = "summary";
inline constexpr const char* kOnlyProblems = "onlyProblems";
inline constexpr const char* kRunHistoryTable = "runs";

// One of the day boxes (0: Monday) or of the hour buttons (0: 12 AM).
inline QString DayBox(int day) { return QStringLiteral("%1_%2").arg(kDayBoxes).arg(day); }
inline QString HourButton(int hour) { return QStringLiteral("%1_%2").arg(kHourButtons).arg(hour); }
}  // namespace control_name

}  // namespace corvane
