#pragma once
// The icon in the desktop's system tray, where there is one: the two status texts as its
// tooltip, a menu with the main window's operations, and notifications (never a modal box) of
// runs that went wrong while nobody watched.
#include <QObject>

class QSystemTrayIcon;
class QWidget;

namespace corvane {

class ProgramSession;

class TrayIcon : public QObject {
    Q_OBJECT
  public:
    // Does nothing where the desktop has no system tray.
    TrayIcon(ProgramSession& session, QWidget& window);

    // Whether the icon is in the system tray (there is one), so that the window can be hidden.
    bool InTray() const { return icon_ != nullptr; }

  private:
    void ShowStatus();
    ProgramSession& session_;
    QSystemTrayIcon* icon_ = nullptr;
};

}  // namespace corvane
