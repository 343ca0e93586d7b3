#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>

#include "platform/child_process.h"

extern char** environ;

namespace corvane {

namespace {

// The child's exit status once it has ended (collecting it), empty while it runs. A child that
// someone else collected already ends with the unknown code -1.
std::optional<ProgramEnd> Collect(pid_t pid) {
    int status = 0;
    pid_t got;
    do {
        got = ::waitpid(pid, &status, WNOHANG);
    } while (got < 0 && errno == EINTR);
    if (got == 0) return std::nullopt;
    ProgramEnd end;
    end.task = pid;
    end.code = -1;
    if (got == pid && WIFSIGNALED(status)) {
        end.crashed = true;
        end.code = WTERMSIG(status);
    } else if (got == pid && WIFEXITED(status)) {
        end.code = WEXITSTATUS(status);
    }
    return end;
}

// A process descriptor becomes readable when its process has ended.
bool WatchByDescriptor(pid_t pid, ProgramEndHandler& onEnd) {
#ifdef SYS_pidfd_open
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0) return false;
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                     [notifier, fd, pid, onEnd = std::move(onEnd)] {
                         const std::optional<ProgramEnd> end = Collect(pid);
                         if (!end) return;
                         notifier->setEnabled(false);
                         notifier->deleteLater();
                         ::close(fd);
                         if (onEnd) onEnd(*end);
                     });
    return true;
#else
    (void)pid;
    (void)onEnd;
    return false;
#endif
}

// The child signal route, for systems without process descriptors: the signal handler writes a
// byte into a pipe, the event loop reads it and asks each watched child whether it has ended.
// Process-wide, set up once and never taken down (the handler may run until the very end).
int g_signalPipeRead = -1;
int g_signalPipeWrite = -1;
struct sigaction g_previousChildAction;

void OnChildSignal(int signal, siginfo_t* info, void* context) {
    const int savedErrno = errno;
    const char byte = 0;
    [[maybe_unused]] const ssize_t ignored = ::write(g_signalPipeWrite, &byte, 1);
    // Whoever handled the signal before still gets it.
    const struct sigaction& previous = g_previousChildAction;
    if (previous.sa_flags & SA_SIGINFO) {
        if (previous.sa_sigaction) previous.sa_sigaction(signal, info, context);
    } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
        previous.sa_handler(signal);
    }
    errno = savedErrno;
}

bool InstallChildSignalPipe() {
    if (g_signalPipeWrite >= 0) return true;
    int fds[2];
    if (::pipe(fds) != 0) return false;
    for (const int fd : fds) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    g_signalPipeRead = fds[0];
    g_signalPipeWrite = fds[1];
    struct sigaction action {};
    action.sa_sigaction = OnChildSignal;
    action.sa_flags = SA_SIGINFO | SA_RESTART | SA_NOCLDSTOP;
    sigemptyset(&action.sa_mask);
    if (::sigaction(SIGCHLD, &action, &g_previousChildAction) == 0) return true;
    ::close(fds[0]);
    ::close(fds[1]);
    g_signalPipeRead = g_signalPipeWrite = -1;
    return false;
}

struct SignalWatchedChild {
    pid_t pid;
    ProgramEndHandler onEnd;
};

std::vector<SignalWatchedChild>& SignalWatchedChildren() {
    static auto* children = new std::vector<SignalWatchedChild>;
    return *children;
}

void CollectSignalWatchedChildren() {
    char bytes[64];
    while (::read(g_signalPipeRead, bytes, sizeof bytes) > 0) {
    }
    // Handlers may start further programs: call them after the list is settled.
    std::vector<std::pair<ProgramEnd, ProgramEndHandler>> ended;
    auto& children = SignalWatchedChildren();
    for (auto it = children.begin(); it != children.end();) {
        if (const std::optional<ProgramEnd> end = Collect(it->pid)) {
            ended.emplace_back(*end, std::move(it->onEnd));
            it = children.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& [end, onEnd] : ended) {
        if (onEnd) onEnd(end);
    }
}

bool WatchByChildSignal(pid_t pid, ProgramEndHandler& onEnd) {
    if (!InstallChildSignalPipe()) return false;
    static QPointer<QSocketNotifier> notifier;
    if (!notifier) {
        notifier = new QSocketNotifier(g_signalPipeRead, QSocketNotifier::Read,
                                       QCoreApplication::instance());
        QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                         [] { CollectSignalWatchedChildren(); });
    }
    SignalWatchedChildren().push_back({pid, std::move(onEnd)});
    // The child may have ended before the handler was in place: look once in any case.
    const char byte = 0;
    [[maybe_unused]] const ssize_t ignored = ::write(g_signalPipeWrite, &byte, 1);
    return true;
}

}  // namespace

SpawnResult SpawnProgram(const std::string& path, const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawnattr_t attr;
    if (const int error = posix_spawnattr_init(&attr); error != 0) return {0, error};
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
#ifdef POSIX_SPAWN_SETSID
    flags |= POSIX_SPAWN_SETSID;
#else
    flags |= POSIX_SPAWN_SETPGROUP;  // its own process group at least
    posix_spawnattr_setpgroup(&attr, 0);
#endif
    posix_spawnattr_setflags(&attr, flags);
    pid_t pid = 0;
    const int error = ::posix_spawn(&pid, path.c_str(), nullptr, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (error != 0 || pid <= 0) return {0, error};
    return {pid, 0};
}

namespace {

// The state letter of /proc/<pid>/stat ('R', 'S', 'Z', ...); 0 where there is no /proc.
char ProcState(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) return 0;
    const std::size_t close = text.rfind(')');  // the name may hold blanks and parentheses
    return close != std::string::npos && close + 2 < text.size() ? text[close + 2] : 0;
}

// Whether the process runs `program`: the file name of its executable (/proc/<pid>/exe), else of
// the first or (a script, its interpreter first) second word of its command line, which can be
// read for other users' processes too. True when neither can be read.
bool ProcRunsProgram(pid_t pid, const std::string& program) {
    const std::string proc = "/proc/" + std::to_string(pid);
    std::error_code ec;
    std::string exe = std::filesystem::read_symlink(proc + "/exe", ec).filename().string();
    const std::string deleted = " (deleted)";
    if (exe.ends_with(deleted)) exe.resize(exe.size() - deleted.size());
    if (!ec && exe == program) return true;
    std::ifstream cmdline(proc + "/cmdline", std::ios::binary);
    std::string word;
    bool readAny = false;
    for (int k = 0; k < 2 && std::getline(cmdline, word, '\0'); ++k) {
        readAny = true;
        if (std::filesystem::path(word).filename().string() == program) return true;
    }
    return ec && !readAny;
}

}  // namespace

bool ProcessRunsProgram(std::int64_t pid, const std::string& program) {
    if (pid <= 0 || pid > INT32_MAX) return false;
    const auto id = static_cast<pid_t>(pid);
    if (::kill(id, 0) != 0 && errno != EPERM) return false;
    const char state = ProcState(id);
    if (state == 0) {
        // No /proc: alive is all that can be told.
        std::error_code ec;
        return !std::filesystem::exists("/proc/self/stat", ec);
    }
    if (state == 'Z' || state == 'X' || state == 'x') return false;
    return ProcRunsProgram(id, program);
}

bool StopProcess(std::int64_t pid, const std::string& program) {
    if (!ProcessRunsProgram(pid, program)) return false;
    return ::kill(static_cast<pid_t>(pid), SIGTERM) == 0;
}

void WatchChild(std::int64_t pid, ProgramEndHandler onEnd, ChildWatchMethod method) {
    if (!QCoreApplication::instance() || pid <= 0) return;
    const auto child = static_cast<pid_t>(pid);
    if (method != ChildWatchMethod::ChildSignal && WatchByDescriptor(child, onEnd)) return;
    if (method != ChildWatchMethod::ProcessDescriptor) WatchByChildSignal(child, onEnd);
}

}  // namespace corvane
