// The real program, left running with the scheduler ON while its wall clock is stepped: the clock
// jumping over a window (with and without catch-up), the clock running into a window, and runs
// whose message box nobody answers. libfaketime, preloaded into the program, takes the wall time
// from a file that the test rewrites; the monotonic clock stays real, so Qt's timers tick at
// their usual pace. Skipped where libfaketime is not installed.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "genhistory/history_generator.h"
#include "support/temp_dir.h"

extern char** environ;

namespace corvane {
namespace {

namespace fs = std::filesystem;
using Dir = testkit::ScopedWorkDir;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Where Debian and a build from source put the library.
std::string FaketimeLibrary() {
    std::vector<fs::path> candidates = {"/usr/local/lib/faketime/libfaketime.so.1",
                                        "/usr/lib/faketime/libfaketime.so.1"};
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/usr/lib", ec)) {
        candidates.push_back(e.path() / "faketime" / "libfaketime.so.1");
    }
    for (const fs::path& p : candidates) {
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    return {};
}

// Settings: Atlanta, every weekday at 2:30 AM, scheduler ON, Check1 off; prior years as given,
// and the optional twelfth line when catch-up is on.
std::string Settings(bool priorYears, bool catchUp) {
    return std::string(
               "0\r\nAtlanta\r\nc:\\fc\r\n60\r\n1,1,1,1,1,1,1\r\n2\r\n30\r\n1\r\n0\r\n"
               "180,1,0,0,1,1,0,1,1,0,0\r\n") +
           (priorYears ? "1\r\n" : "0\r\n") + (catchUp ? "1\r\n" : "");
}

// The program in a folder of its own ("nubra", the working directory while the object lives),
// with rovix.exe the stand-in and the wall clock read from the file "clock" beside the folder.
// Every process it started is gone when the object is.
class SteppedProgram {
  public:
    SteppedProgram() : clock_(dir_.path() / "clock"), output_(dir_.path() / "output.txt") {
        fs::create_directory("nubra");
        fs::current_path("nubra");
        fs::copy_file(CORVANE_STANDIN_PATH, "rovix.exe");
    }
    ~SteppedProgram() { Stop(); }
    SteppedProgram(const SteppedProgram&) = delete;
    SteppedProgram& operator=(const SteppedProgram&) = delete;

    // Rewrites the clock file in one step: "2021-02-20 02:29:50" holds the clock still,
    // "@2021-02-20 02:40:00" sets it going from there.
    void SetClock(const std::string& text) {
        const fs::path next = clock_.string() + ".next";
        Dir::Write(next, text + "\n");
        fs::rename(next, clock_);
    }

    // Starts the program with its clock held at `stillAt` and comes back once its scheduler has
    // ticked at that time: only then can a step of the clock be told from the start.
    ::testing::AssertionResult Start(const std::string& stillAt) {
        SetClock(stillAt);
        std::error_code ec;
        fs::remove("corvaneopen.txt", ec);  // left saying "1" by a program that was killed
        pid_ = Spawn();
        if (pid_ <= 0) return ::testing::AssertionFailure() << "the program cannot be started";
        if (!WaitFor([] { return Dir::Read("corvaneopen.txt") == "1\r\n"; }, 30s)) {
            return ::testing::AssertionFailure() << "the program did not start" << Output();
        }
        // Its event loop waits for the next tick; two more ticks make sure one has been seen.
        if (!WaitFor([this] { return EventLoopWaits(); }, 30s)) {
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
    static bool WaitFor(const std::function<bool()>& condition, Clock::duration limit = 20s) {
        const auto end = Clock::now() + limit;
        while (!condition()) {
            if (Clock::now() > end) return false;
            std::this_thread::sleep_for(50ms);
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
    // run in sessions of their own and are found by their task numbers in the run log.
    void Stop() {
        if (pid_ > 0) {
            ::kill(-pid_, SIGKILL);
            int status = 0;
            while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
            pid_ = 0;
        }
        std::error_code ec;
        const fs::path standIn = fs::weakly_canonical("rovix.exe", ec);
        std::set<long> tasks;
        for (const std::string& line : LogLines("task ")) tasks.insert(Task(line));
        for (const long task : tasks) {
            const fs::path exe = fs::read_symlink("/proc/" + std::to_string(task) + "/exe", ec);
            if (!ec && exe == standIn) ::kill(static_cast<pid_t>(task), SIGKILL);
        }
    }

    // What the program and its rovix.exe printed.
    std::string Output() const { return "\nprogram output:\n" + Dir::Read(output_); }

  private:
    pid_t Spawn() {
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
        // The stand-in inherits all of it and starts its own clock at the file's time.
        env.insert(env.end(),
                   {"LD_PRELOAD=" + FaketimeLibrary(), "FAKETIME_TIMESTAMP_FILE=" + clock_.string(),
                    "FAKETIME_NO_CACHE=1", "FAKETIME_DONT_FAKE_MONOTONIC=1", "TZ=UTC",
                    "QT_QPA_PLATFORM=offscreen", "ASAN_OPTIONS=" + asan});
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string program = CORVANE_PROGRAM_PATH;
        char* argv[] = {program.data(), nullptr};

        posix_spawn_file_actions_t files;
        ::posix_spawn_file_actions_init(&files);
        ::posix_spawn_file_actions_addopen(&files, 1, output_.c_str(),
                                           O_WRONLY | O_CREAT | O_APPEND, 0644);
        ::posix_spawn_file_actions_adddup2(&files, 1, 2);
        posix_spawnattr_t attr;
        ::posix_spawnattr_init(&attr);
        ::posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
        ::posix_spawnattr_setpgroup(&attr, 0);
        pid_t pid = 0;
        const int failed = ::posix_spawn(&pid, argv[0], &files, &attr, argv, envp.data());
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
    fs::path clock_;
    fs::path output_;
    pid_t pid_ = 0;
};

class ClockSteps : public ::testing::Test {
  protected:
    void SetUp() override {
        if (FaketimeLibrary().empty()) {
            GTEST_SKIP() << "libfaketime is not installed (scripts/deps.sh installs it)";
        }
    }
};

// The clock jumps from before the 2:30 window to 2:40: the log says which window was missed and
// from where the clock jumped, and catch-up makes it up for by exactly one run. The settings file
// is never rewritten. (Without catch-up the same jump is logged and nothing run: the run
// controller's tests show that without the real clock.)
TEST_F(ClockSteps, JumpOverTheWindowIsCaughtUpOnce) {
    SteppedProgram program;
    const std::string settings = Settings(false, true);
    Dir::Write("cvrtinit.txt", settings);
    ASSERT_TRUE(program.Start("2021-02-20 02:29:50"));

    program.SetClock("@2021-02-20 02:40:00");
    const std::string missed = "scheduled window 02:30:00 missed (clock jumped from 02:29:50 to ";
    ASSERT_TRUE(program.WaitFor([&] { return !program.LogLines(missed).empty(); }))
        << program.Log() << program.Output();
    const auto started = [&] {
        return program.LogLines("catch-up run started (window 02:30:00 missed)");
    };
    ASSERT_TRUE(program.WaitFor([&] { return !started().empty(); })) << program.Log();
    ASSERT_TRUE(program.WaitFor([&] { return program.Finished(started().front()); }))
        << program.Log() << program.Output();
    EXPECT_EQ(started().front().rfind("2021-02-20 02:40:0", 0), 0u) << program.Log();
    // What rovix.exe was asked to do and did: the 60 days before the date, one analysis.
    EXPECT_EQ(Dir::Read("cvrt.txt"), "c:\\fc\r\nAtlanta\r\n15525\r\n6793\r\n");
    EXPECT_EQ(Dir::Read("rovixjob.txt"), "2\r\n");
    EXPECT_NE(Dir::Read("correc.txt").find("2/20/2021  2:40:0"), std::string::npos);
    // A few more ticks: nothing further happens.
    std::this_thread::sleep_for(3s);
    ASSERT_TRUE(program.Running()) << program.Output();
    const std::vector<std::string> missedLines = program.LogLines(missed);
    ASSERT_EQ(missedLines.size(), 1u) << program.Log();
    EXPECT_EQ(missedLines[0].rfind("2021-02-20 02:40:0", 0), 0u) << program.Log();
    EXPECT_EQ(program.LogLines("catch-up run started").size(), 1u) << program.Log();
    EXPECT_TRUE(program.LogLines("scheduled run started").empty()) << program.Log();
    EXPECT_EQ(Dir::Read("cvrtinit.txt"), settings);
}

// The clock runs into the window: one scheduled run, its end logged once rovix.exe is done, and
// nothing missed.
TEST_F(ClockSteps, RunningIntoTheWindowRunsOnce) {
    SteppedProgram program;
    Dir::Write("cvrtinit.txt", Settings(false, false));
    ASSERT_TRUE(program.Start("2021-02-20 02:29:58"));

    program.SetClock("@2021-02-20 02:29:59");
    const auto started = [&] { return program.LogLines("scheduled run started"); };
    ASSERT_TRUE(program.WaitFor([&] { return !started().empty(); })) << program.Output();
    ASSERT_TRUE(program.WaitFor([&] { return program.Finished(started().front()); }))
        << program.Log() << program.Output();
    // Past the window's three seconds: no second run.
    std::this_thread::sleep_for(4s);
    ASSERT_TRUE(program.Running()) << program.Output();
    ASSERT_EQ(started().size(), 1u) << program.Log();
    EXPECT_EQ(started()[0].rfind("2021-02-20 02:30:0", 0), 0u) << program.Log();
    EXPECT_NE(started()[0].find("period 2020-12-19 to 2021-02-16 (60 days), prior years no"),
              std::string::npos)
        << program.Log();
    EXPECT_EQ(program.LogLines("rovix.exe (task ").size(), 1u) << program.Log();
    EXPECT_TRUE(program.LogLines("missed").empty()) << program.Log();
    EXPECT_EQ(Dir::Read("cvrt.txt"), "c:\\fc\r\nAtlanta\r\n15525\r\n6793\r\n");
}

// With prior years included and no history, a run first shows a message that nobody answers
// here: the modal box stays open and the run waits in it. Later windows still get their runs,
// one each: the next day's run shows a box of its own (still no history), and once a history
// exists the runs after it write their files and start rovix.exe, all while the earlier boxes
// stay open. The runs whose message is open never reach rovix.exe.
TEST_F(ClockSteps, OpenMessageBoxesNeverStopLaterRuns) {
    SteppedProgram program;
    Dir::Write("cvrtinit.txt", Settings(true, false));
    ASSERT_TRUE(program.Start("2021-02-20 02:29:58"));

    // Each run's seasonal pass writes its (empty) report, then shows why it failed. The report
    // is taken away at once: the window's later ticks make no second run while the first waits.
    for (const char* day : {"2021-02-20", "2021-02-21"}) {
        SCOPED_TRACE(day);
        program.SetClock(std::string("@") + day + " 02:30:00");
        ASSERT_TRUE(program.WaitFor([] { return Dir::Exists("cortest.txt"); }))
            << "no run began; earlier message boxes are open" << program.Output();
        fs::remove("cortest.txt");
        std::this_thread::sleep_for(4s);
        EXPECT_FALSE(Dir::Exists("cortest.txt")) << "a second run in the same window";
    }
    ASSERT_TRUE(program.Running()) << program.Output();
    EXPECT_FALSE(Dir::Exists("cvrt.txt"));
    EXPECT_TRUE(program.LogLines("run started").empty()) << program.Log();

    // A history with the same season one and two years back: the pass shows nothing.
    HistoryOptions options;
    options.endYear = 2021;
    options.endMonth = 2;
    options.endDay = 19;
    const std::string history = GenerateHistory(options);
    Dir::Write("correc.txt", history);
    for (const char* day : {"2021-02-22", "2021-02-23"}) {
        SCOPED_TRACE(day);
        program.SetClock(std::string("@") + day + " 02:30:00");
        const std::string stamp = std::string(day) + " 02:30:0";
        const auto started = [&] {
            for (const std::string& line : program.LogLines("scheduled run started")) {
                if (line.rfind(stamp, 0) == 0) return line;
            }
            return std::string();
        };
        ASSERT_TRUE(program.WaitFor([&] { return !started().empty(); }))
            << program.Log() << program.Output();
        EXPECT_NE(started().find("prior years yes"), std::string::npos) << started();
        ASSERT_TRUE(program.WaitFor([&] { return program.Finished(started()); }))
            << program.Log() << program.Output();
    }
    // Past the last window: no further run.
    std::this_thread::sleep_for(4s);
    ASSERT_TRUE(program.Running()) << program.Output();
    EXPECT_EQ(program.LogLines("scheduled run started").size(), 2u) << program.Log();
    EXPECT_EQ(program.LogLines("rovix.exe (task ").size(), 2u) << program.Log();
    // The two runs whose message is still open stood aside, each with its line.
    const std::vector<std::string> asides = program.LogLines("not made");
    ASSERT_EQ(asides.size(), 2u) << program.Log();
    for (std::size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(asides[k], std::string(k == 0 ? "2021-02-20" : "2021-02-21") +
                                 " 02:30:00  scheduled run not made: a later run began while its "
                                 "message was open")
            << program.Log();
    }
    // The last run's instructions carry the prior-years averages; rovix.exe added its lines.
    const std::string instructions = Dir::Read("cvrt.txt");
    EXPECT_EQ(instructions.rfind("c:\\fc\r\nAtlanta\r\n", 0), 0u) << instructions;
    EXPECT_EQ(std::count(instructions.begin(), instructions.end(), '\n'), 9) << instructions;
    const std::string grown = Dir::Read("correc.txt");
    ASSERT_EQ(grown.rfind(history, 0), 0u);
    EXPECT_NE(grown.find("2/22/2021  2:30:0", history.size()), std::string::npos);
    EXPECT_NE(grown.find("2/23/2021  2:30:0", history.size()), std::string::npos);
}

// The analyses rovix.exe appended on a day between 2 and 3 AM ("2/20/2021  2:"): the window's
// run, and any catch-up run of it.
std::size_t AnalysesOf(const std::string& day) {
    const std::string history = Dir::Read("correc.txt");
    std::size_t n = 0;
    for (std::size_t at = history.find(day); at != std::string::npos;
         at = history.find(day, at + 1)) {
        ++n;
    }
    return n;
}

// The window runs; the program is stopped, its log removed, and started again inside the same
// window and again after it, with catch-up on: the window has made one analysis. The next day's
// line begins on a line of its own. (The other fates of the log, kept, renamed, torn, are told
// apart by start-up alone: the run controller's tests go through them without the real clock.)
TEST_F(ClockSteps, RestartAroundTheWindowRunsItOnceWithTheLogRemoved) {
    SteppedProgram program;
    Dir::Write("cvrtinit.txt", Settings(false, true));
    ASSERT_TRUE(program.Start("2021-02-20 02:29:58"));
    program.SetClock("@2021-02-20 02:29:59");
    const auto started = [&] { return program.LogLines("scheduled run started"); };
    ASSERT_TRUE(program.WaitFor([&] { return !started().empty(); })) << program.Output();
    ASSERT_TRUE(program.WaitFor([&] { return program.Finished(started().front()); }))
        << program.Log() << program.Output();
    const std::string day = "2/20/2021  2:";
    ASSERT_EQ(AnalysesOf(day), 1u);

    program.Stop();
    fs::remove("corvanelog.txt");
    ASSERT_TRUE(program.Start("2021-02-20 02:30:02"));  // held inside the window
    program.Stop();
    ASSERT_TRUE(program.Start("2021-02-20 02:40:00"));  // after it
    EXPECT_EQ(AnalysesOf(day), 1u) << program.Log();

    program.SetClock("@2021-02-21 02:29:59");
    const auto nextDay = [&] { return program.LogLines("2021-02-21 02:30:0"); };
    ASSERT_TRUE(program.WaitFor([&] { return !nextDay().empty(); })) << program.Log();
    EXPECT_EQ(nextDay().front().rfind("2021-02-21 02:30:0", 0), 0u) << program.Log();
    std::this_thread::sleep_for(3s);
    EXPECT_EQ(AnalysesOf(day), 1u) << program.Log();
    EXPECT_TRUE(program.LogLines("missed").empty()) << program.Log();
}

// Started in a window's last second, the clock going: the window is run (or, on a machine too
// slow to start within that second, logged as missed), never passed over in silence.
TEST_F(ClockSteps, StartedInTheWindowsLastSecondIsNeverLostInSilence) {
    SteppedProgram program;
    Dir::Write("cvrtinit.txt", Settings(false, false));
    ASSERT_TRUE(program.Start("@2021-02-20 02:30:02"));
    std::this_thread::sleep_for(2s);
    const std::size_t runs = program.LogLines("scheduled run started").size();
    const std::size_t missed =
        program.LogLines("scheduled window 02:30:00 missed (the program was not running)").size();
    EXPECT_EQ(runs + missed, 1u) << program.Log() << program.Output();
}

// A link planted under the log's name is not followed: the file it points to stays as it was,
// and the run is made all the same.
TEST_F(ClockSteps, ALinkInTheLogsPlaceIsNotFollowed) {
    SteppedProgram program;
    Dir::Write("cvrtinit.txt", Settings(false, false));
    Dir::Write("../outside.txt", "");
    fs::create_symlink("../outside.txt", "corvanelog.txt");
    ASSERT_TRUE(program.Start("2021-02-20 02:29:58"));
    program.SetClock("@2021-02-20 02:29:59");
    ASSERT_TRUE(program.WaitFor([] { return AnalysesOf("2/20/2021  2:") == 1; }))
        << program.Output();
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(Dir::Read("../outside.txt"), "");
    EXPECT_TRUE(fs::is_symlink("corvanelog.txt"));
}

}  // namespace
}  // namespace corvane
#endif
