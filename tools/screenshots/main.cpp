// corvane-screenshots: renders every window of the program, and every message box it can show,
// to PNG files on Qt's offscreen platform.
//
//   corvane-screenshots <output folder>
//
//   corvane-screenshots --show <main|graph|tray> <seconds>
//
// shows one situation on the real platform for the given time instead, for a screen capture of
// the windows as the system draws them (captions and frames; scripts/windows-screenshots.sh):
// the main window, the graph window after Plot, or the main window with the tray
// icon's notice of a run that could not start.
//
// The windows are the real ones, driven through the platform double with a fixed clock
// (18 May 2016, 2:30:05 PM) in a temporary folder holding a generated demo history. The message
// texts are collected by making the program show them (a missing retrieval program, a refused
// site name, files that cannot be written, ...) and are drawn in the same box as the program's
// own message boxes. Besides the PNG files the folder gets messages.txt, naming the file of each
// message and its text.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QSet>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/program_icon.h"
#include "app/program_session.h"
#include "app/run_history_window.h"
#include "app/tray_icon.h"
#include "core/day_number.h"
#include "genhistory/history_generator.h"
#include "graphs/graph_window.h"
#include "info/info_windows.h"
#include "platform/fake_platform.h"
#include "platform/qt_platform.h"
#include "runlog/run_record.h"

namespace {

using corvane::FakePlatform;
using corvane::MainWindow;

// The program as it runs: the session and its main window.
struct Program {
    explicit Program(FakePlatform& platform) : session(platform), window(session, platform) {}
    corvane::ProgramSession session;
    MainWindow window;
    operator QWidget&() { return window; }
    const corvane::ProgramState& State() const { return session.State(); }
    bool CloseProgram() { return session.CloseProgram(); }
};

constexpr const char* kSettings =
    "0\r\nAtlanta\r\nc:\\nubra\r\n60\r\n1,1,1,1,1,1,1\r\n14\r\n30\r\n1\r\n0\r\n"
    "180,1,0,0,1,1,0,1,1,0,0\r\n1\r\n";

void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
}

std::string DemoHistory(std::size_t lines) {
    corvane::HistoryOptions options;
    options.seed = 7;
    options.lines = lines;
    options.endYear = 2016;
    options.endMonth = 5;
    options.endDay = 17;
    return corvane::GenerateHistory(options);
}

void SetClock(FakePlatform& platform) { platform.SetClock(2016, 5, 18, 14 * 3600 + 30 * 60 + 5); }

void Settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// The picture with a palette of at most 256 colours, which makes the PNG file several times
// smaller: exact when the picture has so few colours, otherwise with each channel rounded to a
// multiple of 2 or 4 (0 and 255 stay; smoothed text has a few hundred shades). A picture that
// needs more keeps all its colours.
QImage Compact(const QImage& grabbed) {
    const QImage image = grabbed.convertToFormat(QImage::Format_RGB32);
    for (int step : {1, 2, 4}) {
        const auto round = [step](int c) { return std::min(255, (c + step / 2) / step * step); };
        QImage reduced = image;
        QSet<QRgb> colours;
        for (int y = 0; y < reduced.height() && colours.size() <= 256; ++y) {
            auto* line = reinterpret_cast<QRgb*>(reduced.scanLine(y));
            for (int x = 0; x < reduced.width(); ++x) {
                line[x] = qRgb(round(qRed(line[x])), round(qGreen(line[x])), round(qBlue(line[x])));
                colours.insert(line[x]);
            }
        }
        if (colours.size() <= 256) {
            QList<QRgb> table(colours.begin(), colours.end());
            std::sort(table.begin(), table.end());  // the same file on every run
            return reduced.convertToFormat(QImage::Format_Indexed8, table, Qt::ThresholdDither);
        }
    }
    return image;
}

class Shooter {
  public:
    explicit Shooter(const QString& folder) : folder_(folder) {}

    bool Save(QWidget* w, const QString& name) {
        w->show();
        Settle();
        const QImage image = Compact(w->grab().toImage());
        const QString path = QDir(folder_).filePath(name + QStringLiteral(".png"));
        // Quality 0: the strongest compression.
        if (!image.save(path, "PNG", 0)) {
            std::cerr << "corvane-screenshots: cannot write " << path.toStdString() << "\n";
            ok_ = false;
            return false;
        }
        std::cout << path.toStdString() << " " << image.width() << "x" << image.height() << "\n";
        return true;
    }
    bool ok() const { return ok_; }

  private:
    QString folder_;
    bool ok_ = true;
};

// A month of the run log up to the demo clock: a scheduled run at 2:30 AM each day, lasting
// some minutes, with one run that ended with an error, one window missed while the program was
// not running, one run that added nothing to correc.txt and one immediate run.
std::string DemoRunLog() {
    using namespace corvane;
    std::string log;
    const auto add = [&](const RunRecord& record, const WallTime& at) {
        log += LogLine(record, at) + "\r\n";
    };
    const double today = DayNumber(5, 18, 2016);
    std::int64_t task = 3100;
    for (double day = today - 30; day <= today; ++day) {
        const WallTime start = *WallTime::FromWallSeconds(day * 86400 + 2.5 * 3600);
        if (day == today - 5) {
            add(MissedWindow(start, std::nullopt),
                *WallTime::FromWallSeconds(day * 86400 + 8 * 3600));
            continue;
        }
        const RunPeriodInfo period{day - 60, day - 1, 60, static_cast<int>(day) % 7 == 0};
        RunRecord run = StartedRun(RunKind::Scheduled, start, task += 17, period);
        add(run, start);
        const double seconds = 600 + static_cast<int>(day) % 5 * 97;
        EndRun(run, false, day == today - 2 ? 3 : 0, seconds);
        if (run.code == 0) {
            run.correc = CorrecChange{CorrecChange::Kind::Gained, 1,
                                      "analysis " + PeriodDayText(day - 60) + " to " +
                                          PeriodDayText(day - 1) + ", 58 forecasts"};
        }
        if (day == today - 8) run.correc = CorrecChange{CorrecChange::Kind::NoLine, 0, {}};
        add(run, *WallTime::FromWallSeconds(start.WallSeconds() + seconds));
    }
    const WallTime now = *WallTime::FromWallSeconds(today * 86400 + 11 * 3600 + 12 * 60);
    RunRecord immediate =
        StartedRun(RunKind::Immediate, now, task += 17, {today - 90, today - 1, 90, true});
    add(immediate, now);
    EndRun(immediate, false, 0, 1322);
    immediate.correc = CorrecChange{CorrecChange::Kind::Gained, 1, {}};
    add(immediate, *WallTime::FromWallSeconds(now.WallSeconds() + 1322));
    return log;
}

// One situation in which the program shows messages: files put into a fresh folder, then an
// action on the started main window.
struct Situation {
    const char* what;
    std::function<void()> prepare;
    std::function<void(Program&, FakePlatform&)> act;
};

template <typename T>
T* Child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(QString::fromLatin1(name));
    if (!c) std::cerr << "corvane-screenshots: no control " << name << "\n";
    return c;
}

void Click(QWidget& w, const char* name) {
    if (auto* b = Child<QAbstractButton>(w, name)) b->click();
}

void SetBox(QWidget& w, const char* name, const char* text) {
    if (auto* e = Child<QLineEdit>(w, name)) e->setText(QString::fromLatin1(text));
}

// Opens the graph window on the main window's state, optionally fills the days box and presses
// Plot, and closes it again.
void GraphAction(Program& main, FakePlatform& platform, const char* days) {
    auto graph = std::make_unique<corvane::GraphWindow>(main.State().graphChoices, platform);
    if (days) {
        SetBox(*graph, "numdays", days);
        Click(*graph, "Command1");
    }
}

std::vector<Situation> Situations() {
    const auto settings = [] { Write("cvrtinit.txt", kSettings); };
    const auto withHistory = [] {
        Write("cvrtinit.txt", kSettings);
        Write("correc.txt", DemoHistory(1095));
    };
    return {
        {"first start", [] {}, [](Program&, FakePlatform&) {}},
        {"refused site name",
         [] {
             std::string s = kSettings;
             s.replace(s.find("Atlanta"), 7, "KATL");
             s.replace(s.find("\r\n1\r\n0\r\n180"), 5, "\r\n0\r\n");  // scheduler off
             Write("cvrtinit.txt", s);
         },
         [](Program& w, FakePlatform&) { Click(w, "Command1"); }},
        {"retrieval program missing", withHistory,
         [](Program& w, FakePlatform& p) {
             p.nextTaskId = 0;
             Click(w, "Command4");
         }},
        {"manager missing", settings,
         [](Program& w, FakePlatform& p) {
             p.nextTaskId = 0;
             Click(w, "Command6");
         }},
        {"no text viewer", withHistory,
         [](Program& w, FakePlatform& p) {
             p.openTextFileResult = false;
             Click(w, "Command3");
         }},
        {"date box without a number", settings,
         [](Program& w, FakePlatform&) {
             SetBox(w, "yrtx", "twenty");
             Click(w, "Command4");
         }},
        {"date out of range", settings,
         [](Program& w, FakePlatform&) {
             SetBox(w, "yrtx", "1e300");
             Click(w, "Command4");
         }},
        {"period not a number", settings,
         [](Program& w, FakePlatform&) {
             SetBox(w, "Text1", "sixty");
             Click(w, "Command4");
             w.CloseProgram();
         }},
        {"no history for the prior years", settings,
         [](Program& w, FakePlatform&) { Click(w, "Command4"); }},
        {"too few prior-year analyses",
         [] {
             Write("cvrtinit.txt", kSettings);
             Write("correc.txt", DemoHistory(40));
         },
         [](Program& w, FakePlatform&) { Click(w, "Command4"); }},
        {"history beyond its limits",
         [] {
             Write("cvrtinit.txt", kSettings);
             std::string h = DemoHistory(400);
             const std::size_t last = h.rfind("\r\n", h.size() - 3);
             h.insert(last, "  1  2  3  4  5  6  7  8");
             Write("correc.txt", h);
         },
         [](Program& w, FakePlatform&) { Click(w, "Command2"); }},
        {"files that cannot be written",
         [] {
             Write("cvrtinit.txt", kSettings);
             Write("correc.txt", DemoHistory(1095));
             std::filesystem::create_directory("corvaneopen.txt");
             std::filesystem::create_directory("cvrt.txt");
             std::filesystem::create_directory("cortest.txt");
             std::filesystem::create_directory("corshow.vbs");
         },
         [](Program& w, FakePlatform&) {
             Click(w, "Command4");
             Click(w, "Command3");
             std::filesystem::remove("cvrtinit.txt");
             std::filesystem::create_directory("cvrtinit.txt");
             w.CloseProgram();
         }},
        {"graph without a history", settings,
         [](Program& w, FakePlatform& p) { GraphAction(w, p, nullptr); }},
        {"graph days box", withHistory,
         [](Program& w, FakePlatform& p) {
             GraphAction(w, p, "");
             GraphAction(w, p, "1e12");
         }},
        {"graph end date without a number", withHistory,
         [](Program& w, FakePlatform& p) {
             auto graph = std::make_unique<corvane::GraphWindow>(w.State().graphChoices, p);
             SetBox(*graph, "montx", "May");
             Click(*graph, "Command1");
         }},
        {"history emptied while the graph window is open", withHistory,
         [](Program& w, FakePlatform& p) {
             auto graph = std::make_unique<corvane::GraphWindow>(w.State().graphChoices, p);
             Write("correc.txt", corvane::HistoryHeaderLine() + "\r\n");
             Click(*graph, "Command1");
             std::filesystem::remove("correc.txt");
             Click(*graph, "Command1");
         }},
    };
}

// A fresh, empty folder "nubra" in `work`, made the working directory. Its path is the same on
// every run, so that the pictures of texts that name it do not change.
void FreshFolder(const QString& work) {
    QDir::setCurrent(work);
    QDir(work + QStringLiteral("/nubra")).removeRecursively();
    QDir().mkpath(work + QStringLiteral("/nubra"));
    QDir::setCurrent(work + QStringLiteral("/nubra"));
}

// Every message of every situation, each text once, in order of appearance.
std::vector<std::string> CollectMessages(const QString& work) {
    std::vector<std::string> texts;
    std::set<std::string> seen;
    for (const Situation& s : Situations()) {
        FreshFolder(work);
        s.prepare();
        FakePlatform platform;
        SetClock(platform);
        {
            Program program(platform);
            program.session.StartUp();
            s.act(program, platform);
        }
        for (const std::string& m : platform.messages) {
            if (seen.insert(m).second) texts.push_back(m);
        }
        if (platform.messages.empty()) {
            std::cerr << "corvane-screenshots: no message for \"" << s.what << "\"\n";
        }
    }
    return texts;
}

// --show: one situation on the screen for `seconds`, in the demo folder.
int Show(const QString& what, int seconds) {
    const QString work = QDir::tempPath() + QStringLiteral("/corvane-screenshots-show");
    QDir().mkpath(work);
    FreshFolder(work);
    Write("cvrtinit.txt", kSettings);
    Write("correc.txt", DemoHistory(1095));
    FakePlatform platform;
    SetClock(platform);
    Program main(platform);
    main.session.StartUp();
    main.window.move(24, 24);
    main.window.show();
    std::unique_ptr<corvane::TrayIcon> tray;
    if (what == QLatin1String("graph")) {
        // Left to the end of the process: the window may delete itself when it closes.
        auto* graph = new corvane::GraphWindow(main.State().graphChoices, platform);
        main.window.hide();  // the graph window alone, as wide as it is
        graph->move(24, 24);
        graph->show();
        Settle();
        Click(*graph, "Command1");
    } else if (what == QLatin1String("tray")) {
        tray = std::make_unique<corvane::TrayIcon>(main.session, main.window);
        QTimer::singleShot(1000, &main.session, [&main] {
            emit main.session.notice(QStringLiteral(
                "Last run: Wed 18 May 2016 14:30:00, scheduled run: rovix.exe could not be "
                "started"));
        });
    } else if (what != QLatin1String("main")) {
        std::cerr << "corvane-screenshots: --show takes main, graph or tray\n";
        return 2;
    }
    QTimer::singleShot(seconds * 1000, qApp, &QApplication::quit);
    return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
    const bool show = argc == 4 && std::string(argv[1]) == "--show";
    if (!show && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvane-NB"));
    QApplication::setWindowIcon(corvane::ProgramIcon());
    // Grey-scale smoothing of text, the same on every screen: fewer colours, smaller files.
    QFont font = QApplication::font();
    font.setStyleStrategy(QFont::NoSubpixelAntialias);
    QApplication::setFont(font);
    if (show) return Show(QString::fromLatin1(argv[2]), std::atoi(argv[3]));
    if (argc != 2) {
        std::cerr << "usage: corvane-screenshots <output folder>\n";
        return 2;
    }
    const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    if (!QDir().mkpath(out)) {
        std::cerr << "corvane-screenshots: cannot create " << argv[1] << "\n";
        return 1;
    }
    const QString work = QDir::tempPath() + QStringLiteral("/corvane-screenshots");
    QDir(work).removeRecursively();
    if (!QDir().mkpath(work)) {
        std::cerr << "corvane-screenshots: cannot create " << work.toStdString() << "\n";
        return 1;
    }
    Shooter shooter(out);

    // The windows, in a demo folder.
    {
        FreshFolder(work);
        Write("cvrtinit.txt", kSettings);
        Write("correc.txt", DemoHistory(1095));
        FakePlatform platform;
        SetClock(platform);
        Program main(platform);
        main.session.StartUp();
        shooter.Save(&main.window, QStringLiteral("main"));
        // The Options menu as it drops down from the menu bar.
        if (auto* options = main.window.findChild<QMenu*>(QStringLiteral("options"))) {
            options->popup(main.window.mapToGlobal(QPoint(0, 0)));
            shooter.Save(options, QStringLiteral("options-menu"));
            options->hide();
        }

        corvane::GraphWindow graph(main.State().graphChoices, platform);
        graph.show();
        Settle();
        Click(graph, "Command1");
        shooter.Save(&graph, QStringLiteral("graph"));

        Write("corvanelog.txt", DemoRunLog());
        corvane::RunHistoryWindow history(platform);
        history.show();
        Settle();
        shooter.Save(&history, QStringLiteral("run-history"));
        history.hide();

        corvane::AboutWindow about;
        shooter.Save(&about, QStringLiteral("about"));
        corvane::HelpWindow help;
        shooter.Save(&help, QStringLiteral("help"));
        if (!platform.messages.empty()) {
            std::cerr << "corvane-screenshots: unexpected message: " << platform.messages[0]
                      << "\n";
        }
        main.window.hide();
        graph.hide();
    }

    // The message boxes, as the program shows them.
    const std::vector<std::string> texts = CollectMessages(work);
    QFile index(QDir(out).filePath(QStringLiteral("messages.txt")));
    if (!index.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 1;
    QTextStream list(&index);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        QMessageBox box(QMessageBox::NoIcon,
                        QString::fromLatin1(corvane::QtPlatform::kMessageTitle),
                        QString::fromStdString(texts[i]), QMessageBox::Ok);
        box.setObjectName(QStringLiteral("messageBox"));
        const QString name = QStringLiteral("message-%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        shooter.Save(&box, name);
        list << name << ".png: " << QString::fromStdString(texts[i]) << "\n";
        box.hide();
    }
    QDir::setCurrent(QDir::tempPath());
    QDir(work).removeRecursively();
    return shooter.ok() ? 0 : 1;
}
