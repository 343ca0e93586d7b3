// Windows: the program is started by CreateProcessW, and the process handle it returns is kept
// from that moment, so that the exit code of a program that ends at once is never lost (a handle
// opened later by process id may find the id gone, or reused). A QWinEventNotifier waits on it.
#include <windows.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QTimer>
#include <QWinEventNotifier>
#include <cerrno>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/child_process.h"

namespace corvane {

namespace {

// Handles of started processes not yet handed to WatchChild, by process id.
std::mutex g_handlesMutex;
std::map<std::int64_t, HANDLE>& StartedHandles() {
    static auto* handles = new std::map<std::int64_t, HANDLE>;
    return *handles;
}

HANDLE TakeStartedHandle(std::int64_t pid) {
    const std::lock_guard<std::mutex> lock(g_handlesMutex);
    auto& handles = StartedHandles();
    const auto it = handles.find(pid);
    if (it == handles.end()) return nullptr;
    const HANDLE handle = it->second;
    handles.erase(it);
    return handle;
}

// Not in every version of mingw-w64's headers.
constexpr DWORD kErrorElevationRequired = 740;

// The system's reasons for a failed start, as the error numbers the messages are written from.
int ErrorNumber(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            return EACCES;
        case kErrorElevationRequired:
            return EPERM;
        case ERROR_BAD_EXE_FORMAT:
        case ERROR_EXE_MACHINE_TYPE_MISMATCH:
        case ERROR_BAD_FORMAT:
        case ERROR_INVALID_EXE_SIGNATURE:
            return ENOEXEC;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        default:
            return 0;
    }
}

}  // namespace

std::wstring QuoteArgument(const std::wstring& argument) {
    // The rules by which the C runtime splits a command line back into arguments: quotes around
    // anything with a blank or a quote; backslashes doubled only before a quote.
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        return argument;
    }
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') {
            quoted.append(backslashes * 2 + 1, L'\\');
        } else {
            quoted.append(backslashes, L'\\');
        }
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    quoted += L'"';
    return quoted;
}

SpawnResult SpawnProgram(const std::string& path, const std::vector<std::string>& arguments) {
    // Paths and arguments are UTF-8; Windows takes them as UTF-16, whatever the code page.
    const std::wstring program =
        QDir::toNativeSeparators(QString::fromStdString(path)).toStdWString();
    std::wstring commandLine = QuoteArgument(program);
    for (const std::string& a : arguments) {
        commandLine += L' ';
        commandLine += QuoteArgument(QString::fromStdString(a).toStdWString());
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;  // a normal window, which takes the focus
    PROCESS_INFORMATION info{};
    // The command line must be writable; no handles are inherited; the working folder is ours.
    std::vector<wchar_t> writable(commandLine.begin(), commandLine.end());
    writable.push_back(L'\0');
    if (!::CreateProcessW(program.c_str(), writable.data(), nullptr, nullptr, FALSE,
                          CREATE_UNICODE_ENVIRONMENT, nullptr, nullptr, &startup, &info)) {
        return {0, ErrorNumber(::GetLastError())};
    }
    ::CloseHandle(info.hThread);
    const std::int64_t pid = info.dwProcessId;
    {
        const std::lock_guard<std::mutex> lock(g_handlesMutex);
        StartedHandles()[pid] = info.hProcess;
    }
    return {pid, 0};
}

ProgramEnd EndOfProcess(std::int64_t pid, unsigned long exitCode) {
    ProgramEnd end{pid, false, static_cast<int>(exitCode)};
    // An unhandled exception ends a process with its exception code, an NTSTATUS of error
    // severity (0xC0000005 access violation, 0xC0000409 fail-fast, ...); a breakpoint left in
    // the code ends it with 0x80000003.
    end.crashed = (exitCode & 0xC0000000u) == 0xC0000000u || exitCode == 0x80000003u;
    return end;
}

namespace {

// A handle to the process `pid` with `access`, when it is running as `program` (its image file's
// name, compared without regard to case); null otherwise.
HANDLE OpenRunningProgram(std::int64_t pid, const std::string& program, DWORD access) {
    if (pid <= 0 || pid > 0xFFFFFFFFLL) return nullptr;
    const HANDLE process =
        ::OpenProcess(access | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (!process) return nullptr;
    DWORD code = 0;
    bool runs = ::GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    // STILL_ACTIVE is also a code a program may end with: the handle tells for sure.
    if (runs) runs = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    if (runs) {
        std::vector<wchar_t> image(32768);
        DWORD size = static_cast<DWORD>(image.size());
        if (::QueryFullProcessImageNameW(process, 0, image.data(), &size)) {
            const QString name = QFileInfo(QString::fromWCharArray(image.data(), size)).fileName();
            runs = name.compare(QString::fromStdString(program), Qt::CaseInsensitive) == 0;
        }
    }
    if (runs) return process;
    ::CloseHandle(process);
    return nullptr;
}

}  // namespace

bool ProcessRunsProgram(std::int64_t pid, const std::string& program) {
    const HANDLE process = OpenRunningProgram(pid, program, SYNCHRONIZE);
    if (!process) return false;
    ::CloseHandle(process);
    return true;
}

bool StopProcess(std::int64_t pid, const std::string& program) {
    const HANDLE process = OpenRunningProgram(pid, program, SYNCHRONIZE | PROCESS_TERMINATE);
    if (!process) return false;
    const bool stopped = ::TerminateProcess(process, 1) != 0;
    ::CloseHandle(process);
    return stopped;
}

void WatchChild(std::int64_t pid, ProgramEndHandler onEnd, ChildWatchMethod) {
    HANDLE process = TakeStartedHandle(pid);
    if (!onEnd || !QCoreApplication::instance() || pid <= 0) {
        // Nothing to collect on Windows: only the handle is let go.
        if (process) ::CloseHandle(process);
        return;
    }
    if (!process) {
        // Not started here: a handle by its id, if it still runs.
        process = ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE,
                                static_cast<DWORD>(pid));
    }
    if (!process) {
        // Gone before it could be watched: its end is reported with the unknown code -1.
        QTimer::singleShot(0, QCoreApplication::instance(), [pid, onEnd] {
            onEnd(ProgramEnd{pid, false, -1});
        });
        return;
    }
    auto* notifier = new QWinEventNotifier(process, QCoreApplication::instance());
    QObject::connect(notifier, &QWinEventNotifier::activated, notifier,
                     [notifier, process, pid, onEnd = std::move(onEnd)] {
                         notifier->setEnabled(false);
                         DWORD code = 0;
                         const ProgramEnd end = ::GetExitCodeProcess(process, &code)
                                                    ? EndOfProcess(pid, code)
                                                    : ProgramEnd{pid, false, -1};
                         ::CloseHandle(process);
                         notifier->deleteLater();
                         onEnd(end);
                     });
}

}  // namespace corvane
