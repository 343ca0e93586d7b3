// Corvane-NB: runs in the working directory, which is NUBRA's folder.
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "app/main_window.h"
#include "app/program_icon.h"
#include "app/run_controller.h"
#include "app/start_up_show.h"
#include "app/tray_icon.h"
#include "platform/qt_platform.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Corvane-NB");
    QApplication::setWindowIcon(corvane::ProgramIcon());
    // The program ends by Close Program or by closing its window (programEnded, below), never
    // because its last visible window closed: with the main window hidden in the tray, closing
    // a message box would otherwise end it.
    QApplication::setQuitOnLastWindowClosed(false);
    corvane::QtPlatform platform;
    corvane::RunController controller(platform);
    QObject::connect(&controller, &corvane::RunController::programEnded, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    if (controller.StartUp() || controller.Ended()) {
        // Every file is written and closed and rovix.exe runs on its own: leave at once, without
        // building a window and without tearing Qt down, whose font database would first load
        // the whole font configuration only to free it again.
        std::fflush(nullptr);
        std::_Exit(0);
    }
    corvane::MainWindow window(controller, platform);
    corvane::TrayIcon tray(controller, window);
    corvane::ShowAtStartUp(
        window, corvane::AskedToStartMinimised(platform, QApplication::arguments()), tray.InTray());
    return QApplication::exec();
}
