// Corvane-NB: starts the main window in the working directory, which is NUBRA's folder.
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "app/main_window.h"
#include "app/program_icon.h"
#include "platform/qt_platform.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Corvane-NB");
    QApplication::setWindowIcon(corvane::ProgramIcon());
    corvane::QtPlatform platform;
    // A start that ends in an immediate run never builds the window's controls.
    corvane::MainWindow window(platform, nullptr, corvane::MainWindow::Controls::WhenShown);
    QObject::connect(&window, &corvane::MainWindow::programEnded, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    if (window.StartUp() || window.Ended()) {
        // Every file is written and closed and rovix.exe runs on its own: leave at once, without
        // tearing Qt down, whose font database would first load the whole font configuration
        // only to free it again.
        std::fflush(nullptr);
        std::_Exit(0);
    }
    window.show();
    return QApplication::exec();
}
