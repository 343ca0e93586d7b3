// A retrieval program that misbehaves: it exits at once, never exits, or is not executable. The
// program really starts it (Qt's start of a detached process) while the scheduler's clock comes
// from the test: the window goes on and the next day's scheduled run still happens.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <sys/stat.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/main_window.h"
#include "app/program_session.h"
#include "platform/fake_platform.h"
#include "platform/qt_platform.h"
#include "support/settings_text.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

using Dir = testkit::ScopedWorkDir;

// The test's clock and message boxes; programs are started for real.
class RealStartPlatform : public FakePlatform {
  public:
    std::int64_t StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                              ProgramEndHandler onEnd = {}) override {
        FakePlatform::StartProgram(program, arguments);
        const std::int64_t id = qt_.StartProgram(program, arguments, std::move(onEnd));
        if (id > 0) taskIds.push_back(id);
        return id;
    }
    ~RealStartPlatform() override {
        for (std::int64_t id : taskIds) ::kill(static_cast<pid_t>(id), SIGKILL);
    }
    std::vector<std::int64_t> taskIds;

  private:
    QtPlatform qt_;
};

bool Alive(std::int64_t id) { return ::kill(static_cast<pid_t>(id), 0) == 0; }

struct Case {
    const char* name;
    const char* script;
    mode_t mode;
    bool starts;  // the platform returns a task number
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class MisbehavingRetrieval : public ::testing::TestWithParam<Case> {};

TEST_P(MisbehavingRetrieval, NextScheduledRunStillHappens) {
    const Case& c = GetParam();
    Dir dir;
    Dir::Write("rovix.exe", c.script);
    ASSERT_EQ(::chmod("rovix.exe", c.mode), 0);
    // Scheduler on, 2:30 AM, every weekday.
    Dir::Write("cvrtinit.txt", testkit::SettingsText{.schedulerOn = true}.Bytes());
    RealStartPlatform platform;
    platform.SetClock(2021, 2, 20, 2 * 3600 + 30 * 60 + 0.4);
    ProgramSession controller(platform);
    MainWindow window(controller, platform);
    ASSERT_FALSE(controller.StartUp());
    ASSERT_TRUE(platform.messages.empty());

    for (int day : {20, 21}) {
        platform.SetClock(2021, 2, day, 2 * 3600 + 30 * 60 + 0.4);
        const std::size_t before = platform.starts.size();
        const std::size_t startedBefore = platform.taskIds.size();
        controller.Scheduler().Tick(platform.Now());  // the day's tick, driven by hand
        ASSERT_TRUE(QTest::qWaitFor([&] { return platform.starts.size() > before; }, 3000))
            << "no scheduled run on day " << day;
        EXPECT_EQ(platform.taskIds.size() > startedBefore, c.starts) << "day " << day;
        EXPECT_FALSE(controller.Ended());
    }
    const std::vector<std::string> expected =
        c.starts ? std::vector<std::string>{}
                 : std::vector<std::string>{"Cannot find rovix.exe.", "Cannot find rovix.exe."};
    EXPECT_EQ(platform.starts.size(), 2u);
    EXPECT_EQ(platform.messages, expected);
    EXPECT_EQ(Dir::Read("cvrt.txt"), "c:\\fc\r\nAtlanta\r\n15528\r\n6793\r\n");
    if (std::string(c.name) == "NeverExits") {
        ASSERT_EQ(platform.taskIds.size(), 2u);
        EXPECT_TRUE(Alive(platform.taskIds[0]));  // the first is still running at the second run
    }
}

INSTANTIATE_TEST_SUITE_P(
    Retrieval, MisbehavingRetrieval,
    ::testing::Values(Case{"ExitsAtOnce", "#!/bin/sh\nexit 0\n", 0755, true},
                      Case{"FailsAtOnce", "#!/bin/sh\nexit 3\n", 0755, true},
                      Case{"NeverExits", "#!/bin/sh\nexec sleep 100000\n", 0755, true},
                      Case{"NotExecutable", "#!/bin/sh\nexit 0\n", 0644, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvane
#endif
