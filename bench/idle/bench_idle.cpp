// What the program costs while it waits, against the floor for a window that shows the time each
// second: a bare Qt window whose one label does just that. The program session and the main window
// on the system's clock, scheduler ON with no window due, are left alone for a while, shown and
// then minimised; the bare window likewise, in a process of its own started at the same moment,
// so that both see the same machine. Single figures swing widely from run to run on a busy
// machine; only the ratio of a side-by-side pair means something. Prints each pair, the median
// ratios, and fails when either median ratio is above the goal.
//
//   bench_idle [SECONDS_EACH [PAIRS]]   (defaults 60 and 5; QT_QPA_PLATFORM=offscreen works)
//
// The measured processes are this program again: bench_idle --measure program|bare SECONDS.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTime>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <string_view>
#include <vector>

#include "app/main_window.h"
#include "app/program_session.h"
#include "platform/qt_platform.h"

namespace {

constexpr double kGoalRatio = 1.2;  // median of program / bare window, shown and minimised

struct Figures {
    double shown = 0;
    double minimised = 0;
};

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

// Shows `window`, measures, minimises it, measures again.
Figures ShownThenMinimised(QWidget& window, double each) {
    window.show();
    IdleCostPerHour(2);  // settle
    Figures f;
    f.shown = IdleCostPerHour(each);
    window.showMinimized();
    IdleCostPerHour(2);
    f.minimised = IdleCostPerHour(each);
    return f;
}

Figures MeasureProgram(double each) {
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    // Scheduler ON, every day, at an hour that is not now: nothing runs while we measure.
    const int hour = (QTime::currentTime().hour() + 12) % 24;
    std::ofstream("cvrtinit.txt", std::ios::binary)
        << "0\r\nAtlanta\r\nc:\\fc\r\n60\r\n1,1,1,1,1,1,1\r\n"
        << hour << "\r\n30\r\n1\r\n0\r\n180,1,0,0,1,1,0,1,1,0,0\r\n0\r\n";
    corvane::QtPlatform platform;
    corvane::ProgramSession controller(platform);
    controller.StartUp();
    corvane::MainWindow window(controller, platform);
    const Figures f = ShownThenMinimised(window, each);
    controller.Quit();
    return f;
}

// The floor: one label that shows the time, set once a second.
Figures MeasureBareWindow(double each) {
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    auto* clock = new QLabel(&window);
    clock->setGeometry(20, 20, 200, 30);
    window.resize(480, 400);
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, clock, [clock] {
        clock->setText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
    });
    tick.start(1000);
    return ShownThenMinimised(window, each);
}

std::optional<Figures> ParseFigures(const QByteArray& out) {
    Figures f;
    if (std::sscanf(out.constData(), "%lf %lf", &f.shown, &f.minimised) != 2) return std::nullopt;
    return f;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Runs the program and the bare window side by side, `pairs` times.
int ComparePairs(const QString& self, double each, int pairs) {
    std::vector<Figures> program, bare;
    std::vector<double> shownRatios, minimisedRatios;
    for (int i = 1; i <= pairs; ++i) {
        const QString seconds = QString::number(each);
        QProcess a, b;
        a.start(self, {QStringLiteral("--measure"), QStringLiteral("program"), seconds});
        b.start(self, {QStringLiteral("--measure"), QStringLiteral("bare"), seconds});
        const int timeout = static_cast<int>((2 * each + 60) * 1000);
        a.waitForFinished(timeout);
        b.waitForFinished(timeout);
        const std::optional<Figures> p = ParseFigures(a.readAllStandardOutput());
        const std::optional<Figures> w = ParseFigures(b.readAllStandardOutput());
        if (!p || !w || a.exitCode() != 0 || b.exitCode() != 0) {
            std::fprintf(stderr, "bench_idle: pair %d gave no figures\n%s%s", i,
                         a.readAllStandardError().constData(),
                         b.readAllStandardError().constData());
            return 2;
        }
        program.push_back(*p);
        bare.push_back(*w);
        shownRatios.push_back(p->shown / std::max(w->shown, 1e-9));
        minimisedRatios.push_back(p->minimised / std::max(w->minimised, 1e-9));
        std::printf(
            "pair %d: program shown %.3f, minimised %.3f; bare window shown %.3f, minimised "
            "%.3f; ratio shown %.2f, minimised %.2f\n",
            i, p->shown, p->minimised, w->shown, w->minimised, shownRatios.back(),
            minimisedRatios.back());
        std::fflush(stdout);
    }
    std::vector<double> shown, minimised;
    for (const Figures& f : program) {
        shown.push_back(f.shown);
        minimised.push_back(f.minimised);
    }
    std::printf(
        "idle cost, scheduler ON: shown %.3f, minimised %.3f CPU-seconds per hour (medians of %d "
        "pairs, %g s each)\n",
        Median(shown), Median(minimised), pairs, each);
    const double shownRatio = Median(shownRatios);
    const double minimisedRatio = Median(minimisedRatios);
    std::printf("median ratio to the bare window: shown %.2f, minimised %.2f (goal at most %.1f)\n",
                shownRatio, minimisedRatio, kGoalRatio);
    const bool ok = shownRatio <= kGoalRatio && minimisedRatio <= kGoalRatio;
    std::puts(ok ? "PASS" : "FAIL: above the goal");
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string_view(argv[1]) == "--measure") {
        QApplication app(argc, argv);
        const double each = std::atof(argv[3]);
        const Figures f =
            std::string_view(argv[2]) == "bare" ? MeasureBareWindow(each) : MeasureProgram(each);
        std::printf("%.6f %.6f\n", f.shown, f.minimised);
        return 0;
    }
    QCoreApplication app(argc, argv);
    const double each = argc > 1 ? std::atof(argv[1]) : 60.0;
    const int pairs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    return ComparePairs(QCoreApplication::applicationFilePath(), each, pairs);
}
