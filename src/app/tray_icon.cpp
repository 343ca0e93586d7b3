#include "app/tray_icon.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

#include "app/run_controller.h"
#include "ui/show_once.h"

namespace corvane {

TrayIcon::TrayIcon(RunController& controller, QWidget& window)
    : QObject(&window), controller_(controller) {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
    icon_ = new QSystemTrayIcon(QApplication::windowIcon(), this);
    icon_->setObjectName("trayIcon");
    auto* menu = new QMenu(&window);
    menu->setObjectName("trayMenu");
    QAction* show = menu->addAction("Show");
    connect(show, &QAction::triggered, &window, [&window] { BringToFront(window); });
    connect(menu->addAction("Run Immediately"), &QAction::triggered, &controller,
            &RunController::RunImmediately);
    QAction* scheduler = menu->addAction(QString());
    const auto caption = [scheduler](bool on) {
        scheduler->setText(on ? "Disable Scheduler" : "Enable Scheduler");
    };
    caption(controller.SchedulerOn());
    connect(&controller, &RunController::displayStateChanged, scheduler, caption);
    connect(scheduler, &QAction::triggered, &controller, &RunController::SwitchScheduler);
    connect(menu->addAction("Close Program"), &QAction::triggered, &controller,
            [&controller] { controller.CloseProgram(); });
    icon_->setContextMenu(menu);
    connect(icon_, &QSystemTrayIcon::activated, &window,
            [show](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger) show->trigger();
            });
    connect(&controller, &RunController::statusChanged, this, &TrayIcon::ShowStatus);
    connect(&controller, &RunController::notice, this, [this](const QString& text) {
        icon_->showMessage(QStringLiteral("Corvane-NB"), text, QSystemTrayIcon::Warning);
    });
    connect(&controller, &RunController::programEnded, icon_, &QSystemTrayIcon::hide);
    ShowStatus();
    icon_->show();
}

void TrayIcon::ShowStatus() {
    icon_->setToolTip(controller_.NextRunText() + "\n" + controller_.LastRunText());
}

}  // namespace corvane
