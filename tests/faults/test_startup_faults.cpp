// Start-up in a folder where the settings file cvrtinit.txt or the request file imcode.txt is a
// FIFO that no program writes to. Start-up reads only regular files: such a file counts as
// absent and is never opened, where opening it would wait for a writer for ever, before any
// window appeared.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "faults/quiet_spawn.h"
#include "support/odd_files.h"
#include "support/settings_text.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using Dir = testkit::ScopedWorkDir;
using testkit::SpawnQuiet;
using Clock = std::chrono::steady_clock;

const std::string kSettings = testkit::SettingsText{}.Bytes();

// The process's exit status once it has ended within `limit`; -1 when it is still running.
int ExitWithin(pid_t pid, std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) return status;
        if (done < 0 && errno != EINTR) return -2;
        if (Clock::now() > end) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Kills a process of the test's own that is still running.
void Stop(pid_t pid) {
    if (ExitWithin(pid, std::chrono::milliseconds(0)) == -1) {
        ::kill(pid, SIGKILL);
        ExitWithin(pid, std::chrono::seconds(10));
    }
}

// True when some process has the FIFO open for reading (or waits in opening it). The test's own
// open for writing then lets such a reader go on.
bool FifoHasReader(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd < 0) return false;  // ENXIO: no reader
    ::close(fd);
    return true;
}

struct Case {
    const char* name;
    std::vector<std::string> fifos;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class StartUpWithFifo : public ::testing::TestWithParam<Case> {};

// The real program: once it has written its marker file it goes on with its start-up (the
// first-use message when the settings file is a FIFO, otherwise straight to the window) and
// keeps running; no FIFO ever has a reader.
TEST_P(StartUpWithFifo, ProgramNeverWaitsOnIt) {
    const Case& c = GetParam();
    Dir dir;
    Dir::Write("cvrtinit.txt", kSettings);
    for (const std::string& name : c.fifos) {
        fs::remove(name);
        ASSERT_TRUE(testkit::MakeFifo(name)) << name;
    }
    const pid_t pid = SpawnQuiet(CORVANE_PROGRAM_PATH, {});
    ASSERT_NE(pid, 0);
    const auto limit = Clock::now() + std::chrono::seconds(30);
    while (!fs::exists("corvaneopen.txt") && Clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(fs::exists("corvaneopen.txt")) << "the program did not start";
    for (int i = 0; i < 100 && !HasFailure(); ++i) {
        ASSERT_EQ(ExitWithin(pid, std::chrono::milliseconds(20)), -1) << "the program ended";
        for (const std::string& name : c.fifos) {
            EXPECT_FALSE(FifoHasReader(name)) << "start-up waits on " << name;
        }
    }
    Stop(pid);
}

INSTANTIATE_TEST_SUITE_P(Files, StartUpWithFifo,
                         ::testing::Values(Case{"RequestFile", {"imcode.txt"}},
                                           Case{"SettingsFile", {"cvrtinit.txt"}},
                                           Case{"Both", {"cvrtinit.txt", "imcode.txt"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The whole cycle through the main window, in its own process: start-up with both files FIFOs
// (no settings, no request), a run, and Close Program, which writes the settings file anew.
TEST(StartUpWithFifoDriver, StartRunAndCloseGoThrough) {
    Dir dir;
    ASSERT_TRUE(testkit::MakeFifo("cvrtinit.txt"));
    ASSERT_TRUE(testkit::MakeFifo("imcode.txt"));
    const pid_t pid = SpawnQuiet(CORVANE_KILL_DRIVER_PATH, {"61"});
    ASSERT_NE(pid, 0);
    const int status = ExitWithin(pid, std::chrono::seconds(30));
    if (status == -1) {
        for (const char* name : {"cvrtinit.txt", "imcode.txt"}) FifoHasReader(name);
        Stop(pid);
        FAIL() << "the start-up, run and close did not end";
    }
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(fs::is_regular_file("cvrt.txt"));
    EXPECT_TRUE(fs::is_regular_file("cvrtinit.txt"));  // replaced by Close Program
    EXPECT_EQ(Dir::Read("cvrtinit.txt").rfind("0\r\nAtlanta\r\nc:\\nubra\r\n61\r\n", 0), 0u);
    EXPECT_TRUE(fs::is_fifo("imcode.txt"));  // never opened, never written
}

}  // namespace
}  // namespace corvane
#endif
