/*
 * Builds the tray icon and its menu only when the desktop offers a tray, then keeps them in step
 * with the session. Status changes refresh the tooltip, display-state changes recaption the
 * scheduler entry, notices become tray messages, and the end of the program hides the icon. The
 * icon belongs to this object, which is parented to the window; the menu belongs to the window.
 */
#include "app/tray_icon.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

#include "app/program_session.h"
#include "ui/show_once.h"

namespace corvane {

TrayIcon::TrayIcon(ProgramSession& session, QWidget& window) : QObject(&window), session_(session) {
    // Returning before any connect means ShowStatus, which dereferences icon_, is never wired up
    // without a tray, and InTray reports false.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
    icon_ = new QSystemTrayIcon(QApplication::windowIcon(), this);
    icon_->setObjectName("trayIcon");
    auto* menu = new QMenu(&window);
    menu->setObjectName("trayMenu");
    QAction* show = menu->addAction("Show");
    connect(show, &QAction::triggered, &window, [&window] { BringToFront(window); });
    connect(menu->addAction("Run Immediately"), &QAction::triggered, &session.Launcher(),
            &RunLauncher::RunImmediately);
    QAction* scheduler = menu->addAction(QString());
    // The same caption lambda sets the first text and answers each displayStateChanged; with the
    // action as context, the connection ends when the action is destroyed.
    const auto caption = [scheduler](bool on) {
        scheduler->setText(on ? "Disable Scheduler" : "Enable Scheduler");
    };
    caption(session.SchedulerOn());
    connect(&session, &ProgramSession::displayStateChanged, scheduler, caption);
    connect(scheduler, &QAction::triggered, &session, &ProgramSession::SwitchScheduler);
    connect(menu->addAction("Close Program"), &QAction::triggered, &session,
            [&session] { session.CloseProgram(); });
    icon_->setContextMenu(menu);
    connect(icon_, &QSystemTrayIcon::activated, &window,
            [show](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger) show->trigger();
            });
    connect(&session, &ProgramSession::statusChanged, this, &TrayIcon::ShowStatus);
    connect(&session, &ProgramSession::notice, this, [this](const QString& text) {
        icon_->showMessage(QStringLiteral("Corvane-NB"), text, QSystemTrayIcon::Warning);
    });
    connect(&session, &ProgramSession::programEnded, icon_, &QSystemTrayIcon::hide);
    // Sets the tooltip now so that it holds both texts before the first statusChanged arrives.
    ShowStatus();
    icon_->show();
}

void TrayIcon::ShowStatus() {
    icon_->setToolTip(session_.NextRunText() + "\n" + session_.LastRunText());
}

}  // namespace corvane
