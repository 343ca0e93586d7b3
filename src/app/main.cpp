// Corvane-NB: runs in the working directory, which is NUBRA's folder.
#include <QApplication>
#include <QDir>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/main_window.h"
#include "app/program_icon.h"
#include "app/program_session.h"
#include "app/start_up_show.h"
#include "app/tray_icon.h"
#include "platform/qt_platform.h"
#include "platform/single_instance.h"

namespace {

// Every file is written and closed and rovix.exe runs on its own: leave at once, without
// building a window and without tearing Qt down, whose font database would first load the whole
// font configuration only to free it again.
[[noreturn]] void LeaveAtOnce() {
    std::fflush(nullptr);
    std::_Exit(0);
}

std::string UnansweredMessage(const QString& folder, qint64 process) {
    return "Corvane-NB is already running in the folder " +
           QDir::toNativeSeparators(folder).toStdString() +
           (process > 0 ? " (process " + std::to_string(process) + ")" : std::string()) +
           ", but it does not answer. This start ends without changing anything. Close the "
           "other copy, or end it, and start Corvane-NB again.";
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Corvane-NB");
    QApplication::setWindowIcon(corvane::ProgramIcon());
    // The program ends by Close Program or by closing its window (programEnded, below), never
    // because its last visible window closed: with the main window hidden in the tray, closing
    // a message box would otherwise end it.
    QApplication::setQuitOnLastWindowClosed(false);
    corvane::QtPlatform platform;

    // One copy per folder. Before anything is written: a later start hands itself (and the
    // request it may find) to the copy that runs here and ends.
    const QString folder = QDir::currentPath();
    corvane::SingleInstance instance(folder);
    switch (instance.ClaimFolder()) {
        case corvane::SingleInstance::Claim::Only:
        case corvane::SingleInstance::Claim::Unguarded:
            break;
        case corvane::SingleInstance::Claim::Told:
            LeaveAtOnce();
        case corvane::SingleInstance::Claim::Unanswered:
            platform.ShowMessage(UnansweredMessage(folder, instance.HolderProcess()));
            LeaveAtOnce();
    }

    corvane::ProgramSession session(platform);
    QObject::connect(&session, &corvane::ProgramSession::programEnded, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    if (session.StartUp() || session.Ended()) {
        instance.Release();
        LeaveAtOnce();
    }
    corvane::MainWindow window(session, platform);
    corvane::TrayIcon tray(session, window);
    instance.Serve([&window] { return window.AnswerAnotherStart(); });
    corvane::ShowAtStartUp(
        window, corvane::AskedToStartMinimised(platform, QApplication::arguments()), tray.InTray());
    const int code = QApplication::exec();
    // After the last write (the marker file's 0): a start waiting for this copy's end may now
    // take the folder.
    instance.Release();
    return code;
}
