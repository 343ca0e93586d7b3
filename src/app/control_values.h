#pragma once
// The values of the main window's boxes and buttons, held by the run controller. The window
// shows them and writes every edit back; a start that ends in an immediate run has no window and
// works on these values alone.
#include <QString>
#include <array>

namespace corvane {

struct ControlValues {
    // Until start-up sets them, the captions of the window's design.
    QString siteName = QStringLiteral("Atlanta");       // cityauto
    QString folder = QStringLiteral("c:\\nubra");       // autopath
    QString periodText = QStringLiteral("60");          // Text1
    bool includePriorYears = false;                     // ilyr
    QString yearText = QStringLiteral("2013");          // yrtx
    QString monthText = QStringLiteral("5");            // motx
    QString dayText = QStringLiteral("17");             // datx
    QString clockText = QStringLiteral("12:24:17 PM");  // tmtx
    std::array<bool, 7> dayChecked{true, true, true, true,
                                   true, true, true};  // dayopt, Monday first
    int hour = 0;                                      // hropt: the selected hour, 0..23
    QString minutesText = QStringLiteral("30");        // minaft
    bool closeAfterRun = false;                        // Check1
};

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
