// corvane-kill-driver: the program's writes as fast as they go, to be killed at any moment.
// In the working directory it starts the program, runs and closes it over and over,
// alternating the period box between 60 and 61 days, so that cvrtinit.txt, cvrt.txt,
// rovixjob.txt and corvaneopen.txt are rewritten all the time.
//
//   corvane-kill-driver          loops until killed; creates "driver.ready" before the loop
//   corvane-kill-driver <days>   one start-up, run and Close Program with that period, then ends
#include <QCoreApplication>
#include <fstream>
#include <string>

#include "app/program_session.h"
#include "platform/fake_platform.h"

namespace {

void StartRunClose(corvane::FakePlatform& platform, const QString& days) {
    corvane::ProgramSession controller(platform);
    controller.StartUp();
    controller.Settings().EditControls([&](corvane::ControlValues& c) { c.periodText = days; });
    controller.Launcher().RunImmediately();
    controller.CloseProgram();
    platform.messages.clear();
    platform.starts.clear();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    corvane::FakePlatform platform;
    platform.SetClock(2021, 2, 20, 9 * 3600);
    if (argc > 1) {
        StartRunClose(platform, QString::fromLocal8Bit(argv[1]));
        return 0;
    }
    std::ofstream("driver.ready") << "1\n";
    for (long i = 0;; ++i) StartRunClose(platform, i % 2 == 0 ? QStringLiteral("60") : "61");
}
