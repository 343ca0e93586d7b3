// What the program costs while it waits: the run controller and the main window on the system's
// clock, scheduler ON with no window due, left alone for a while, shown and then minimised.
// Prints the CPU seconds per hour of each and fails when either is above the goal.
//
//   bench_idle [SECONDS_EACH]   (default 60; QT_QPA_PLATFORM=offscreen works)
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>

#include "app/main_window.h"
#include "app/run_controller.h"
#include "platform/qt_platform.h"

namespace {

constexpr double kGoalPerHour = 0.5;  // CPU seconds per hour of waiting

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Lets the event loop run for `seconds` and returns the CPU seconds per hour it took.
double IdleCostPerHour(double seconds) {
    const double before = CpuSeconds();
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
    return (CpuSeconds() - before) * 3600.0 / seconds;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const double each = argc > 1 ? std::atof(argv[1]) : 60.0;
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    // Scheduler ON, every day, at an hour that is not now: nothing runs while we measure.
    const int hour = (QTime::currentTime().hour() + 12) % 24;
    std::ofstream("cvrtinit.txt", std::ios::binary)
        << "0\r\nAtlanta\r\nc:\\fc\r\n60\r\n1,1,1,1,1,1,1\r\n"
        << hour << "\r\n30\r\n1\r\n0\r\n180,1,0,0,1,1,0,1,1,0,0\r\n0\r\n";

    corvane::QtPlatform platform;
    corvane::RunController controller(platform);
    controller.StartUp();
    corvane::MainWindow window(controller, platform);
    window.show();
    IdleCostPerHour(2);  // settle
    const double shown = IdleCostPerHour(each);
    window.showMinimized();
    IdleCostPerHour(2);
    const double minimised = IdleCostPerHour(each);
    std::printf(
        "idle cost, scheduler ON: shown %.3f, minimised %.3f CPU-seconds per hour "
        "(goal at most %.1f; %g s each)\n",
        shown, minimised, kGoalPerHour, each);
    controller.Unload();
    const bool ok = shown <= kGoalPerHour && minimised <= kGoalPerHour;
    std::puts(ok ? "PASS" : "FAIL: above the goal");
    return ok ? 0 : 1;
}
