#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QThread>
#include <chrono>
#include <filesystem>

#include "platform/fake_platform.h"
#include "platform/qt_platform.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

using testing::ScopedWorkDir;

TEST(FakePlatformClock, WeekdayFollowsTheDate) {
    struct Case {
        int y, m, d, weekday;
    } cases[] = {{2013, 5, 17, 5}, {2000, 1, 1, 6}, {2016, 2, 29, 1}, {2026, 12, 13, 7}};
    FakePlatform fake;
    for (const Case& c : cases) {
        fake.SetClock(c.y, c.m, c.d, 9000.4);
        EXPECT_EQ(fake.Now().weekday, c.weekday) << c.y << "-" << c.m << "-" << c.d;
    }
    EXPECT_EQ(fake.Now().timeText, "2:30:00 AM");
}

TEST(QtPlatformClock, ReadingIsConsistent) {
    QtPlatform platform;
    const ClockReading r = platform.Now();
    EXPECT_GE(r.weekday, 1);
    EXPECT_LE(r.weekday, 7);
    EXPECT_GE(r.secondsOfDay, 0.0);
    EXPECT_LT(r.secondsOfDay, 86400.0);
    EXPECT_FALSE(r.timeText.empty());
    const char sep = platform.DecimalSeparator();
    EXPECT_TRUE(sep == '.' || sep == ',');
}

TEST(QtPlatformStart, MissingOrNotExecutableIsAFailedStart) {
    ScopedWorkDir dir;
    QtPlatform platform;
    EXPECT_EQ(platform.StartProgram("rovix.exe", {}), 0);
    ScopedWorkDir::Write("rovix.exe", "not a program");
    std::filesystem::permissions(
        "rovix.exe", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(platform.StartProgram("rovix.exe", {}), 0);
}

#ifndef _WIN32
TEST(QtPlatformStart, WorkingDirectoryFirstAndArgumentsWithoutShell) {
    ScopedWorkDir dir;
    ScopedWorkDir::Write("rovix.exe",
                         "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > args.txt\n");
    std::filesystem::permissions("rovix.exe", std::filesystem::perms::owner_all);
    QtPlatform platform;
    const std::int64_t task = platform.StartProgram("rovix.exe", {"a b; touch hacked", "$HOME"});
    EXPECT_GT(task, 0);
    // The program runs on its own; wait a little for its output.
    for (int i = 0; i < 100 && !ScopedWorkDir::Exists("args.txt"); ++i) QThread::msleep(20);
    QThread::msleep(50);
    EXPECT_EQ(ScopedWorkDir::Read("args.txt"), "a b; touch hacked\n$HOME\n");
    EXPECT_FALSE(ScopedWorkDir::Exists("hacked"));
}
#endif

TEST(QtPlatformWait, BlocksForTheGivenTime) {
    QtPlatform platform;
    const auto start = std::chrono::steady_clock::now();
    platform.BlockingWait(0.2);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(195));
}

}  // namespace
}  // namespace corvane
