#pragma once
// The About and Help windows: static texts and an OK button that closes the window.
#include <QWidget>

namespace corvane {

// The object names of the windows and their controls.
namespace info_control_name {
inline constexpr const char* kAboutWindow = "cvabout";
inline constexpr const char* kHelpWindow = "cvhelpfrm";
inline constexpr const char* kOkButton = "Command1";  // in both windows
// The About window's labels: the program's name, its version, what it is, the trademark sign
// after that line, the mode it is for and its purpose.
inline constexpr const char* kAboutTitle = "Label1";
inline constexpr const char* kAboutVersion = "Label6";
inline constexpr const char* kAboutSubtitle = "Label2";
inline constexpr const char* kAboutMark = "Label7";
inline constexpr const char* kAboutMode = "Label8";
inline constexpr const char* kAboutPurpose = "Label3";
// The Help window's nine paragraphs, top to bottom.
inline constexpr const char* kHelpIntroduction = "Label1";
inline constexpr const char* kHelpLeftOpen = "Label2";
inline constexpr const char* kHelpOutsideScheduler = "Label6";
inline constexpr const char* kHelpSettings = "Label3";
inline constexpr const char* kHelpPeriodLength = "Label4";
inline constexpr const char* kHelpSeasonal = "Label9";
inline constexpr const char* kHelpOncePerDay = "Label5";
inline constexpr const char* kHelpViewHistory = "Label7";
inline constexpr const char* kHelpUseFactors = "Label8";
}  // namespace info_control_name

class AboutWindow : public QWidget {
    Q_OBJECT
  public:
    explicit AboutWindow(QWidget* parent = nullptr);
};

class HelpWindow : public QWidget {
    Q_OBJECT
  public:
    explicit HelpWindow(QWidget* parent = nullptr);
};

}  // namespace corvane
