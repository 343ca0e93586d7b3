// Helper for the platform tests: in the working folder given as the first argument, starts the
// program named by the second through QtPlatform (watching for its end), writes its task number
// into started.txt and ends at once, as the immediate-run path does.
#include <QCoreApplication>
#include <QDir>
#include <cstdlib>
#include <fstream>

#include "platform/qt_platform.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3 || !QDir::setCurrent(QString::fromLocal8Bit(argv[1]))) return 2;
    corvane::QtPlatform platform;
    const std::int64_t task = platform.StartProgram(argv[2], {}, [](const corvane::ProgramEnd&) {});
    std::ofstream("started.txt") << task;
    std::_Exit(task > 0 ? 0 : 1);
}
