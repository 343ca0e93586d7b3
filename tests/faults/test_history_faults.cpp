// Scheduled runs with the prior-years box checked, on a correc.txt that is no history at all: a
// FIFO, a device, a folder, a file without line ends, a line of megabytes. The seasonal pass
// reads it on every run; each run names the file (and line) in one message, hands rovix.exe the
// averages it has, and the window goes on to the next day's run. The scheduler's clock comes from
// the test.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QTest>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "app/program_session.h"
#include "platform/fake_platform.h"
#include "support/odd_files.h"
#include "support/settings_text.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using Dir = testkit::ScopedWorkDir;

// Lets a reader blocked on the FIFO `path` go on after a few seconds, so that a program that
// waits on it fails the test instead of hanging it. A program that never opens the FIFO leaves
// it unopened: the watchdog's own open then fails.
class FifoWatchdog {
  public:
    explicit FifoWatchdog(std::string path)
        : thread_([this, path = std::move(path)] {
              for (int i = 0; i < 100 && !stop_; ++i) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(100));
              }
              while (!stop_) {
                  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
                  if (fd >= 0) ::close(fd);
                  std::this_thread::sleep_for(std::chrono::milliseconds(100));
              }
          }) {}
    ~FifoWatchdog() {
        stop_ = true;
        thread_.join();
    }

  private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

enum class Fixture { Fifo, DevZero, Folder, NoLineEnd, LongLine };

struct Case {
    const char* name;
    Fixture fixture;
    const char* message;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

void Make(Fixture fixture) {
    switch (fixture) {
        case Fixture::Fifo:
            ASSERT_TRUE(testkit::MakeFifo("correc.txt"));
            break;
        case Fixture::DevZero:
            fs::create_symlink("/dev/zero", "correc.txt");
            break;
        case Fixture::Folder:
            fs::create_directory("correc.txt");
            break;
        case Fixture::NoLineEnd:
            std::ofstream("correc.txt", std::ios::binary) << std::string(8 << 20, '5');
            break;
        case Fixture::LongLine:
            std::ofstream("correc.txt", std::ios::binary)
                << "  date\r\n6/1/2014  2:30:05  PM  a.nbf  5200  to  5289\r\n"
                << std::string(3 << 20, ' ') << "x\r\n";
            break;
    }
}

class HistoryFaults : public ::testing::TestWithParam<Case> {};

TEST_P(HistoryFaults, RunSaysWhyAndTheNextScheduledRunStillHappens) {
    const Case& c = GetParam();
    Dir dir;
    // Scheduler on, 2:30 AM, every weekday, prior-years box checked.
    Dir::Write("cvrtinit.txt",
               testkit::SettingsText{.schedulerOn = true, .includePriorYears = true}.Bytes());
    Make(c.fixture);
    FifoWatchdog watchdog("correc.txt");
    FakePlatform platform;
    platform.SetClock(2021, 2, 20, 2 * 3600 + 30 * 60 + 0.4);
    ProgramSession controller(platform);
    ASSERT_FALSE(controller.StartUp());
    ASSERT_TRUE(platform.messages.empty());

    for (int day : {20, 21}) {
        platform.SetClock(2021, 2, day, 2 * 3600 + 30 * 60 + 0.4);
        const std::size_t before = platform.starts.size();
        controller.Scheduler().Tick(platform.Now());  // the day's tick, driven by hand
        ASSERT_TRUE(QTest::qWaitFor([&] { return platform.starts.size() > before; }, 20000))
            << "no scheduled run on day " << day;
        EXPECT_FALSE(controller.Ended());
        platform.EndProgram(4242, false, 0);  // done before the next day's window
    }
    EXPECT_EQ(platform.starts.size(), 2u);
    EXPECT_EQ(platform.messages, std::vector<std::string>(2, c.message));
    // rovix.exe got its instructions with the averages at hand (none: all zero).
    EXPECT_EQ(Dir::Read("cvrt.txt"),
              "c:\\fc\r\nAtlanta\r\n15528\r\n6793\r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n");
}

INSTANTIATE_TEST_SUITE_P(
    History, HistoryFaults,
    ::testing::Values(
        Case{"Fifo", Fixture::Fifo,
             "The file correc.txt is not a regular file (it is a pipe) and cannot be read."},
        Case{"DevZero", Fixture::DevZero,
             "The file correc.txt is not a regular file (it is a device) and cannot be read."},
        Case{"Folder", Fixture::Folder,
             "The file correc.txt is not a regular file (it is a folder) and cannot be read."},
        Case{"NoLineEnd", Fixture::NoLineEnd,
             "Line 1 of correc.txt is longer than 1 MiB (1,048,576 bytes) and cannot be read."},
        Case{"LongLine", Fixture::LongLine,
             "Line 3 of correc.txt is longer than 1 MiB (1,048,576 bytes) and cannot be read."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvane
#endif
