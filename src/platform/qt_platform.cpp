#include "platform/qt_platform.h"

#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <chrono>
#include <thread>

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

// A bare name is looked up in the working directory first, then on PATH; a name with a folder
// is taken as it stands. Empty when no executable file is found.
QString ResolveProgram(const QString& program) {
    const QFileInfo given(program);
    const bool bare = !program.contains(QLatin1Char('/')) && !program.contains(QLatin1Char('\\'));
    if (!bare) return given.isFile() && given.isExecutable() ? given.absoluteFilePath() : QString();
    const QFileInfo local(QDir::current().filePath(program));
    if (local.isFile() && local.isExecutable()) return local.absoluteFilePath();
    return QStandardPaths::findExecutable(program);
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
    reading.timeText = QLocale::system().toString(time, TimeFormatWithSeconds()).toStdString();
    return reading;
}

std::int64_t QtPlatform::StartProgram(const std::string& program,
                                      const std::vector<std::string>& arguments) {
    const QString path = ResolveProgram(QString::fromStdString(program));
    if (path.isEmpty()) return 0;
    QStringList args;
    for (const std::string& a : arguments) args << QString::fromStdString(a);
    qint64 pid = 0;
    if (!QProcess::startDetached(path, args, QDir::currentPath(), &pid)) return 0;
    return pid > 0 ? pid : 0;
}

void QtPlatform::ShowMessage(const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(kMessageTitle),
                    QString::fromStdString(text), QMessageBox::Ok, QApplication::activeWindow());
    box.setObjectName(QStringLiteral("messageBox"));
    // Messages quote what the user typed (site names, file paths): never read them as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool QtPlatform::OpenTextFile(const std::string& path) {
    return QDesktopServices::openUrl(
        QUrl::fromLocalFile(QFileInfo(QString::fromStdString(path)).absoluteFilePath()));
}

void QtPlatform::BlockingWait(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

bool QtPlatform::HasScriptHost() {
#ifdef _WIN32
    return true;
#else
    return false;
#endif
}

char QtPlatform::DecimalSeparator() {
    const QString point = QLocale::system().decimalPoint();
    return point == QLatin1String(",") ? ',' : '.';
}

}  // namespace corvane
