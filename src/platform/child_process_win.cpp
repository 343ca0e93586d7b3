// Windows: the program is started detached by QProcess; its end is learnt from a handle on the
// process that a QWinEventNotifier watches.
#include <windows.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <QWinEventNotifier>

#include "platform/child_process.h"

namespace corvane {

SpawnResult SpawnProgram(const std::string& path, const std::vector<std::string>& arguments) {
    QStringList args;
    for (const std::string& a : arguments) args << QString::fromStdString(a);
    qint64 pid = 0;
    if (!QProcess::startDetached(QString::fromStdString(path), args, QDir::currentPath(), &pid) ||
        pid <= 0) {
        return {0, 0};
    }
    return {pid, 0};
}

void WatchChild(std::int64_t pid, ProgramEndHandler onEnd, ChildWatchMethod) {
    // Nothing to collect on Windows: without a handler there is nothing to do.
    if (!onEnd || !QCoreApplication::instance() || pid <= 0) return;
    HANDLE process = ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE,
                                   static_cast<DWORD>(pid));
    if (!process) {
        // Gone before it could be watched: its end is reported with the unknown code -1.
        QTimer::singleShot(0, QCoreApplication::instance(), [pid, onEnd] {
            onEnd(ProgramEnd{pid, false, -1});
        });
        return;
    }
    auto* notifier = new QWinEventNotifier(process, QCoreApplication::instance());
    QObject::connect(notifier, &QWinEventNotifier::activated, notifier,
                     [notifier, process, pid, onEnd] {
                         notifier->setEnabled(false);
                         ProgramEnd end{pid, false, -1};
                         DWORD code = 0;
                         if (::GetExitCodeProcess(process, &code)) {
                             // Exception codes (0xC0000005 and the like): the program crashed.
                             end.crashed = (code & 0xF0000000u) == 0xC0000000u;
                             end.code = static_cast<int>(code);
                         }
                         ::CloseHandle(process);
                         notifier->deleteLater();
                         onEnd(end);
                     });
}

}  // namespace corvane
