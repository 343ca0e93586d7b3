#include "platform/qt_platform.h"

#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <system_error>
#include <thread>
#include <utility>

#include "core/code_page.h"
#include "platform/child_process.h"
#include "platform/power.h"

#ifdef _WIN32
#include <windows.h>
#endif
#include "platform/start_up_info.h"

namespace corvane {

namespace {

// The system's time format with seconds and without a time zone.
QString TimeFormatWithSeconds() {
    QString format = QLocale::system().timeFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("s"))) {
        const qsizetype minutes = format.lastIndexOf(QLatin1String("mm"));
        if (minutes >= 0) format.insert(minutes + 2, QLatin1String(":ss"));
    }
    return format;
}

// Where a program is taken from. A bare name is taken from the working directory when an entry
// of that name is there, else looked up on PATH; a name with a folder is taken as it stands.
struct Resolution {
    QString path;         // empty when the program cannot be started
    std::string where;    // how messages name it
    std::string problem;  // why an entry that is there cannot be started
};

std::string WhyNotStartable(const QFileInfo& entry) {
    if (entry.isSymLink() && !entry.exists()) return "it is a link to a file that does not exist";
    if (entry.isDir()) return "it is a folder";
    if (!entry.isFile()) return "it is not a regular file";
    if (!entry.isExecutable()) return "it is not an executable file";
    return {};
}

Resolution ResolveProgram(const std::string& program) {
    const QString name = QString::fromStdString(program);
    const bool bare = !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
    Resolution r;
    const QFileInfo entry(bare ? QDir::current().filePath(name) : name);
    if (entry.exists() || entry.isSymLink()) {
        r.where = bare ? program + " in the working folder" : program;
        const std::string why = WhyNotStartable(entry);
        if (why.empty()) {
            r.path = entry.absoluteFilePath();
        } else {
            r.problem = r.where + " cannot be started: " + why + ".";
        }
        return r;
    }
    if (!bare) return r;  // absent
    r.path = QStandardPaths::findExecutable(name);
    r.where = program + " (found on the PATH as " + r.path.toStdString() + ")";
    return r;
}

}  // namespace

ClockReading QtPlatform::Now() {
    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    ClockReading reading;
    reading.year = date.year();
    reading.month = date.month();
    reading.day = date.day();
    reading.weekday = date.dayOfWeek();
    // Wall time of day, not time elapsed since midnight: on a daylight-saving day a local time
    // that does not exist never comes.
    reading.secondsOfDay = time.msecsSinceStartOfDay() / 1000.0;
    // The locale and its format are looked up once: the clock is read every second.
    static const QLocale locale = QLocale::system();
    static const QString format = TimeFormatWithSeconds();
    reading.timeText = locale.toString(time, format).toStdString();
    return reading;
}

double QtPlatform::ElapsedSeconds() {
    static const QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return static_cast<double>(started.nsecsElapsed()) / 1e9;
}

std::int64_t QtPlatform::StartProgram(const std::string& program,
                                      const std::vector<std::string>& arguments,
                                      ProgramEndHandler onEnd) {
    failedProgram_.clear();
    failedProblem_.clear();
    const Resolution r = ResolveProgram(program);
    if (r.path.isEmpty()) return 0;
    const SpawnResult started = SpawnProgram(r.path.toStdString(), arguments);
    if (started.pid <= 0) {
        failedProgram_ = program;
        failedProblem_ = r.where + " cannot be started";
        failedProblem_ +=
            started.error != 0 ? " (" + std::generic_category().message(started.error) + ")." : ".";
        return 0;
    }
    WatchChild(started.pid, std::move(onEnd));
    return started.pid;
}

bool QtPlatform::ProgramRunning(std::int64_t task, const std::string& program) {
    return ProcessRunsProgram(task, program);
}

bool QtPlatform::StopProgram(std::int64_t task, const std::string& program) {
    return StopProcess(task, program);
}

std::string QtPlatform::StartProblem(const std::string& program) {
    if (!failedProgram_.empty() && program == failedProgram_) return failedProblem_;
    return ResolveProgram(program).problem;
}

bool QtPlatform::HasScriptHost() {
#ifdef _WIN32
    return true;
#else
    return false;
#endif
}

void QtPlatform::ShowMessage(const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(kMessageTitle),
                    QString::fromStdString(text), QMessageBox::Ok, QApplication::activeWindow());
    box.setObjectName(QStringLiteral("messageBox"));
    // Messages quote what the user typed (site names, file paths): never read them as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool QtPlatform::AskYesNo(const std::string& question) {
    QMessageBox box(QMessageBox::Question, QString::fromLatin1(kMessageTitle),
                    QString::fromStdString(question), QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    box.setObjectName(QStringLiteral("questionBox"));
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

bool QtPlatform::OpenTextFile(const std::string& path) {
    return QDesktopServices::openUrl(
        QUrl::fromLocalFile(QFileInfo(QString::fromStdString(path)).absoluteFilePath()));
}

void QtPlatform::BlockingWait(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

StartUpShow QtPlatform::StartUpShowState() { return SystemStartUpShow(); }

char QtPlatform::DecimalSeparator() {
    const QString point = QLocale::system().decimalPoint();
    return point == QLatin1String(",") ? ',' : '.';
}

void QtPlatform::KeepAwake(bool on) { power::KeepSystemAwake(on); }

bool QtPlatform::SetWakeTimer(const std::optional<ClockReading>& at) {
    if (!at) return power::SetSystemWakeTimer(std::nullopt);
    // The local moment on the system's clock, as the system's timer counts it.
    const QDateTime local(QDate(at->year, at->month, at->day),
                          QTime::fromMSecsSinceStartOfDay(static_cast<int>(
                              std::clamp(at->secondsOfDay, 0.0, 86399.999) * 1000)),
                          Qt::LocalTime);
    if (!local.isValid()) return false;
    return power::SetSystemWakeTimer(local.toMSecsSinceEpoch());
}

int QtPlatform::FileCodePage() {
#ifdef _WIN32
    return static_cast<int>(GetACP());
#else
    // Linux has no ANSI code page: files from a Windows desktop are most often in 1252.
    bool ok = false;
    const int codePage = qEnvironmentVariable(kCodePageVariable).trimmed().toInt(&ok, 10);
    return ok && codePage > 0 ? codePage : kWesternCodePage;
#endif
}

}  // namespace corvane
