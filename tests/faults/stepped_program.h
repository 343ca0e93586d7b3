#pragma once
// The real program, started in a folder of its own with its wall clock read from a file that the
// test rewrites (libfaketime, preloaded). The same cases drive either build:
//
//   - the Linux program (CORVANE_PROGRAM_PATH, with the stand-in CORVANE_STANDIN_PATH), as ctest
//     runs them;
//   - the Windows program under wine, when CORVANE_WINE_PROGRAM names its corvane.exe and
//     CORVANE_WINE_STANDIN the Windows rovix.exe stand-in (scripts/windows-trust.sh). WINEPREFIX
//     is a prefix that this test process has to itself. Every case starts its own wine server
//     there with the case's clock (libfaketime preloaded into wine and so into the server that
//     wine starts, which would otherwise keep the clock of an earlier case) and ends it, with
//     every Windows process of the case, when the case ends.
//
// POSIX only: the Windows program is driven from Linux, since a program under wine cannot start
// wine.
#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

extern char** environ;

namespace corvane::testkit {

// Where Debian and a build from source put the library: its thread-safe build (libfaketimeMT)
// where there is one. The other build reads the clock file into one buffer shared by all threads,
// so that a read of the wall time racing another thread's read (wine's threads read the clocks
// all the time) now and then returns the real time: a jump of years that the program rightly
// logs, and catches up on.
inline std::string FaketimeLibrary() {
    namespace fs = std::filesystem;
    std::vector<fs::path> folders = {"/usr/local/lib/faketime", "/usr/lib/faketime"};
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/usr/lib", ec)) {
        folders.push_back(e.path() / "faketime");
    }
    for (const char* name : {"libfaketimeMT.so.1", "libfaketime.so.1"}) {
        for (const fs::path& folder : folders) {
            if (fs::is_regular_file(folder / name, ec)) return (folder / name).string();
        }
    }
    return {};
}

// Which program the cases drive.
struct ProgramTarget {
    bool wine = false;
    std::string program;  // corvane, or corvane.exe
    std::string standIn;  // what is copied in as rovix.exe
    std::string wineCommand = "wine";
    std::string wineServer = "wineserver";

    static const ProgramTarget& Get() {
        static const ProgramTarget target = [] {
            ProgramTarget t;
            const char* exe = std::getenv("CORVANE_WINE_PROGRAM");
            if (exe != nullptr && *exe != '\0') {
                t.wine = true;
                t.program = exe;
                const char* standIn = std::getenv("CORVANE_WINE_STANDIN");
                t.standIn = standIn != nullptr ? standIn : "";
                if (const char* w = std::getenv("WINE"); w != nullptr && *w != '\0') {
                    t.wineCommand = w;
                }
                if (const char* s = std::getenv("WINESERVER"); s != nullptr && *s != '\0') {
                    t.wineServer = s;
                }
            } else {
#ifdef CORVANE_PROGRAM_PATH
                t.program = CORVANE_PROGRAM_PATH;
#endif
#ifdef CORVANE_STANDIN_PATH
                t.standIn = CORVANE_STANDIN_PATH;
#endif
            }
            return t;
        }();
        return target;
    }
    // What a case that cannot run against this target is skipped with; empty when it can run.
    std::string Missing() const {
        if (FaketimeLibrary().empty()) {
            return "libfaketime is not installed (scripts/deps.sh installs it)";
        }
        if (wine && (std::getenv("WINEPREFIX") == nullptr || standIn.empty())) {
            return "CORVANE_WINE_PROGRAM needs WINEPREFIX and CORVANE_WINE_STANDIN as well";
        }
        return {};
    }
};

// Runs a helper to its end, its output thrown away; its exit status, or -1.
inline int RunQuietly(const std::vector<std::string>& arguments) {
    std::vector<std::string> args = arguments;
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    ::posix_spawn_file_actions_init(&quiet);
    ::posix_spawn_file_actions_addopen(&quiet, 0, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = ::posix_spawnp(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&quiet);
    if (failed) return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The program in a folder of its own ("nubra", the working directory while the object lives),
// with rovix.exe the stand-in and the wall clock read from the file "clock" beside the folder.
// Every process it started is gone when the object is.
class SteppedProgram {
  public:
    using Dir = ScopedWorkDir;
    using Clock = std::chrono::steady_clock;

    SteppedProgram() : clock_(dir_.path() / "clock"), output_(dir_.path() / "output.txt") {
        namespace fs = std::filesystem;
        fs::create_directory("nubra");
        fs::current_path("nubra");
        fs::copy_file(Target().standIn, "rovix.exe");
        EndWineServer();  // one left by a case that ended badly
    }
    ~SteppedProgram() {
        Stop();
        EndWineServer();
    }
    SteppedProgram(const SteppedProgram&) = delete;
    SteppedProgram& operator=(const SteppedProgram&) = delete;

    static const ProgramTarget& Target() { return ProgramTarget::Get(); }

    // Rewrites the clock file in one step: "2021-02-20 02:29:50" holds the clock still,
    // "@2021-02-20 02:40:00" sets it going from there.
    void SetClock(const std::string& text) {
        const std::filesystem::path next = clock_.string() + ".next";
        Dir::Write(next, text + "\n");
        std::filesystem::rename(next, clock_);
    }

    // Starts the program with its clock held at `stillAt` and comes back once its scheduler has
    // ticked at that time: only then can a step of the clock be told from the start.
    ::testing::AssertionResult Start(const std::string& stillAt) {
        using namespace std::chrono_literals;
        SetClock(stillAt);
        std::error_code ec;
        std::filesystem::remove("corvaneopen.txt", ec);  // left saying "1" by a killed program
        pid_ = Spawn();
        if (pid_ <= 0) return ::testing::AssertionFailure() << "the program cannot be started";
        // Under wine the first start of a case also starts the wine server and its services.
        const auto startLimit = Target().wine ? 60s : 30s;
        if (!WaitFor([] { return Dir::Read("corvaneopen.txt") == "1\r\n"; }, startLimit)) {
            return ::testing::AssertionFailure() << "the program did not start" << Output();
        }
        // Its event loop waits for the next tick; two more ticks make sure one has been seen.
        // Under wine the main thread's wait is a read from the wine server, which cannot be told
        // from its other reads: the program is given a little longer instead.
        if (Target().wine) {
            std::this_thread::sleep_for(1500ms);
        } else if (!WaitFor([this] { return EventLoopWaits(); }, 30s)) {
            std::cout << "(the program's wait cannot be seen here; going on after 5 s)\n";
            std::this_thread::sleep_for(5s);
        }
        std::this_thread::sleep_for(2500ms);
        if (!Running()) return ::testing::AssertionFailure() << "the program ended" << Output();
        return ::testing::AssertionSuccess();
    }

    bool Running() {
        int status = 0;
        if (pid_ > 0 && ::waitpid(pid_, &status, WNOHANG) == pid_) pid_ = 0;  // collected
        return pid_ > 0;
    }

    // Polls `condition` until it holds or `limit` has passed; true when it holds.
    static bool WaitFor(const std::function<bool()>& condition,
                        Clock::duration limit = std::chrono::seconds(20)) {
        const auto end = Clock::now() + limit;
        while (!condition()) {
            if (Clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }

    // The lines of the run log holding `part`.
    static std::vector<std::string> LogLines(const std::string& part) {
        const std::string text = Dir::Read("corvanelog.old.txt") + Dir::Read("corvanelog.txt");
        std::vector<std::string> lines;
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = text.find("\r\n", at);
            const std::string line =
                text.substr(at, end == std::string::npos ? std::string::npos : end - at);
            if (line.find(part) != std::string::npos) lines.push_back(line);
            if (end == std::string::npos) break;
            at = end + 2;
        }
        return lines;
    }
    static std::string Log() { return "\nrun log:\n" + Dir::Read("corvanelog.txt"); }

    // The task number on a log line; 0 when there is none.
    static long Task(const std::string& line) {
        std::smatch m;
        static const std::regex task("task ([0-9]+)");
        return std::regex_search(line, m, task) ? std::stol(m[1]) : 0;
    }

    // True once the run log says that rovix.exe of the run on `started` ended with exit code 0.
    static bool Finished(const std::string& started) {
        return !LogLines("rovix.exe (task " + std::to_string(Task(started)) +
                         ") finished with exit code 0")
                    .empty();
    }

    // Ends the program (its process group) and every rovix.exe it started that still runs: those
    // run in sessions of their own and are found by their task numbers in the run log. (Under
    // wine a task number is a Windows process id; the case's wine server ends those.)
    void Stop() {
        if (pid_ > 0) {
            ::kill(-pid_, SIGKILL);
            int status = 0;
            while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
            pid_ = 0;
        }
        if (Target().wine) return;
        std::error_code ec;
        const std::filesystem::path standIn = std::filesystem::weakly_canonical("rovix.exe", ec);
        std::set<long> tasks;
        for (const std::string& line : LogLines("task ")) tasks.insert(Task(line));
        for (const long task : tasks) {
            const std::filesystem::path exe =
                std::filesystem::read_symlink("/proc/" + std::to_string(task) + "/exe", ec);
            if (!ec && exe == standIn) ::kill(static_cast<pid_t>(task), SIGKILL);
        }
    }

    // What the program and its rovix.exe printed.
    std::string Output() const { return "\nprogram output:\n" + Dir::Read(output_); }

  private:
    // Ends the wine server of the prefix and every Windows process it serves (under wine only).
    static void EndWineServer() {
        if (Target().wine) RunQuietly({Target().wineServer, "-k"});
    }

    pid_t Spawn() {
        const ProgramTarget& target = Target();
        std::vector<std::string> env;
        std::string asan = "verify_asan_link_order=0";  // a sanitized build runs preloaded too
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            if (name == "ASAN_OPTIONS") {
                asan = entry.substr(name.size() + 1) + ":" + asan;
            } else if (name != "LD_PRELOAD" && name != "TZ" && name != "QT_QPA_PLATFORM" &&
                       name.rfind("FAKETIME", 0) != 0) {
                env.push_back(entry);
            }
        }
        // The stand-in inherits all of it and starts its own clock at the file's time; under wine
        // so does the wine server that wine starts for the case.
        env.insert(env.end(),
                   {"LD_PRELOAD=" + FaketimeLibrary(), "FAKETIME_TIMESTAMP_FILE=" + clock_.string(),
                    "FAKETIME_NO_CACHE=1", "FAKETIME_DONT_FAKE_MONOTONIC=1", "TZ=UTC",
                    "QT_QPA_PLATFORM=offscreen", "ASAN_OPTIONS=" + asan});
        if (target.wine && std::getenv("WINEDEBUG") == nullptr) env.push_back("WINEDEBUG=-all");
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::vector<std::string> args;
        if (target.wine) args.push_back(target.wineCommand);
        args.push_back(target.program);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t files;
        ::posix_spawn_file_actions_init(&files);
        ::posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
        ::posix_spawn_file_actions_addopen(&files, 1, output_.c_str(),
                                           O_WRONLY | O_CREAT | O_APPEND, 0644);
        ::posix_spawn_file_actions_adddup2(&files, 1, 2);
        posix_spawnattr_t attr;
        ::posix_spawnattr_init(&attr);
        ::posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
        ::posix_spawnattr_setpgroup(&attr, 0);
        pid_t pid = 0;
        const int failed = ::posix_spawnp(&pid, argv[0], &files, &attr, argv.data(), envp.data());
        ::posix_spawnattr_destroy(&attr);
        ::posix_spawn_file_actions_destroy(&files);
        return failed ? 0 : pid;
    }

    // The program's main thread sleeps in its event loop's poll.
    bool EventLoopWaits() const {
        const std::string wchan = Dir::Read("/proc/" + std::to_string(pid_) + "/wchan");
        return wchan.find("poll") != std::string::npos || wchan.find("select") != std::string::npos;
    }

    Dir dir_;
    std::filesystem::path clock_;
    std::filesystem::path output_;
    pid_t pid_ = 0;
};

}  // namespace corvane::testkit
#endif
