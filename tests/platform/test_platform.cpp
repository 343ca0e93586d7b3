/*
 * Tests the platform seam through its two implementations. FakePlatform has a clock, start records
 * and end handlers that the test drives by hand. QtPlatform starts real programs from the working
 * folder, reports how they ended, tells whether a task runs under a given name, reads the clock
 * and the file code page, and blocks for a given time. The file tests use relative names inside a
 * ScopedWorkDir. The POSIX-only tests stand in for programs with small shell scripts made by
 * WriteScript. Start handlers fire only from the event loop, so the tests wait with
 * QTest::qWaitFor, which keeps that loop running.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/fake_platform.h"
#include "platform/qt_platform.h"
#include "support/temp_dir.h"

#ifndef _WIN32
#include <unistd.h>
#else
#include <windows.h>
#endif

namespace corvane {
namespace {

using testkit::ScopedWorkDir;

// Weekdays count Monday as 1 through Sunday as 7, so the four dates expect a Friday, a Saturday, a
// Monday and a Sunday; a leap day is among them.
TEST(FakePlatformClock, WeekdayFollowsTheDate) {
    struct Case {
        int y, m, d, weekday;
    } cases[] = {{2013, 5, 17, 5}, {2000, 1, 1, 6}, {2016, 2, 29, 1}, {2026, 12, 13, 7}};
    FakePlatform fake;
    for (const Case& c : cases) {
        // The same 9000.4 seconds of the day is used for every date, so only the date moves the
        // weekday.
        fake.SetClock(c.y, c.m, c.d, 9000.4);
        EXPECT_EQ(fake.Now().weekday, c.weekday) << c.y << "-" << c.m << "-" << c.d;
    }
    // 9000.4 s is 2 h 30 min 0.4 s; the text keeps whole seconds and uses a 12-hour clock with AM.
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
    // The second case has a file under the name but no execute permission, so both a missing file
    // and a file that cannot be executed give task id 0.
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
    // Both arguments would do something if a shell read them: the ';' would run touch and $HOME
    // would expand. The script's output must show them as literal text.
    const std::int64_t task = platform.StartProgram("rovix.exe", {"a b; touch hacked", "$HOME"});
    EXPECT_GT(task, 0);
    // The program runs on its own; wait a little for its output.
    for (int i = 0; i < 100 && !ScopedWorkDir::Exists("args.txt"); ++i) QThread::msleep(20);
    // The redirect creates args.txt before the loop writes to it, so seeing the file does not mean
    // the writing is done; the extra pause covers the rest.
    QThread::msleep(50);
    EXPECT_EQ(ScopedWorkDir::Read("args.txt"), "a b; touch hacked\n$HOME\n");
    EXPECT_FALSE(ScopedWorkDir::Exists("hacked"));
}
#endif

#ifndef _WIN32
// The owner_all permission matters because QtPlatform refuses to start a working-folder entry that
// is not executable.
void WriteScript(const std::string& name, const std::string& body) {
    ScopedWorkDir::Write(name, "#!/bin/sh\n" + body + "\n");
    std::filesystem::permissions(name, std::filesystem::perms::owner_all);
}

TEST(QtPlatformStart, TheEndOfTheProgramReachesTheHandler) {
    struct Case {
        const char* script;
        bool crashed;
        int code;
    };
    // A process killed by a signal counts as crashed and reports the signal number as its code:
    // here SIGSEGV, 11, against a plain exit with code 3.
    const Case cases[] = {{"exit 3", false, 3}, {"kill -SEGV $$", true, 11}};
    for (const Case& c : cases) {
        ScopedWorkDir dir;
        WriteScript("rovix.exe", c.script);
        QtPlatform platform;
        std::optional<ProgramEnd> end;
        const std::int64_t task =
            platform.StartProgram("rovix.exe", {}, [&](const ProgramEnd& e) { end = e; });
        ASSERT_GT(task, 0) << c.script;
        // StartProgram returns before any handler call, even for a script that ends at once.
        EXPECT_FALSE(end.has_value()) << "the handler waits for the event loop";
        ASSERT_TRUE(QTest::qWaitFor([&] { return end.has_value(); }, 5000)) << c.script;
        EXPECT_EQ(end->task, task);
        EXPECT_EQ(end->crashed, c.crashed) << c.script;
        EXPECT_EQ(end->code, c.code) << c.script;
    }
}

TEST(QtPlatformStart, TheProgramOutlivesThisOne) {
    // A helper starts rovix.exe and ends at once with std::_Exit, as a request run does.
    ScopedWorkDir dir;
    WriteScript("rovix.exe", "sleep 1; echo survived > survived.txt");
    QProcess helper;
    helper.setStandardOutputFile(QProcess::nullDevice());
    helper.setStandardErrorFile(QProcess::nullDevice());
    // The helper takes the folder to work in and the program to start, writes the started task id
    // to started.txt, then exits at once.
    helper.start(QStringLiteral(CORVANE_START_AND_EXIT),
                 {QString::fromStdString(dir.path().string()), QStringLiteral("rovix.exe")});
    ASSERT_TRUE(helper.waitForFinished(5000));
    ASSERT_EQ(helper.exitCode(), 0);
    // This read relies on the helper having finished (checked above) before started.txt is read.
    const pid_t task = static_cast<pid_t>(std::stoll(ScopedWorkDir::Read("started.txt")));
    EXPECT_FALSE(ScopedWorkDir::Exists("survived.txt")) << "still asleep when the helper ended";
    // getsid returning the task's own id shows the program leads a new session, so it is not bound
    // to the helper's session or terminal.
    EXPECT_EQ(::getsid(task), task) << "in a session of its own, away from our terminal";
    EXPECT_TRUE(QTest::qWaitFor([] { return ScopedWorkDir::Exists("survived.txt"); }, 5000));
}

TEST(QtPlatformStart, AnEntryInTheWorkingFolderThatCannotStartIsNotPassedOver) {
    ScopedWorkDir dir;
    // A rovix.exe on the PATH that would leave a trace if it were started.
    std::filesystem::create_directory("bin");
    WriteScript("bin/rovix.exe", "echo > path-used.txt");
    const QByteArray oldPath = qgetenv("PATH");
    // The bin folder is put first on PATH, so a fallback search would find its rovix.exe before
    // any other.
    qputenv("PATH", QByteArray::fromStdString((dir.path() / "bin").string()) + ":" + oldPath);

    const std::string prefix = "rovix.exe in the working folder cannot be started";
    struct Case {
        const char* name;
        std::function<void()> make;
        std::string problem;
        bool examined;  // a fresh platform tells the same from the folder alone
    };
    // Each case makes rovix.exe afresh and the loop removes it afterwards, so the cases do not
    // depend on one another.
    const Case cases[] = {
        {"folder", [] { std::filesystem::create_directory("rovix.exe"); },
         prefix + ": it is a folder.", true},
        {"not executable",
         [] {
             ScopedWorkDir::Write("rovix.exe", "#!/bin/sh\nexit 0\n");
             std::filesystem::permissions("rovix.exe", std::filesystem::perms::owner_read |
                                                           std::filesystem::perms::owner_write);
         },
         prefix + ": it is not an executable file.", true},
        {"dangling link", [] { std::filesystem::create_symlink("gone", "rovix.exe"); },
         prefix + ": it is a link to a file that does not exist.", true},
        {"no program inside",
         [] {
             // This content passes the folder checks (a regular, executable file), so only the
             // failed start shows the problem. That is why examined is false.
             ScopedWorkDir::Write("rovix.exe", "MZ not really a program");
             std::filesystem::permissions("rovix.exe", std::filesystem::perms::owner_all);
         },
         prefix + " (Exec format error).", false},
    };
    for (const Case& c : cases) {
        c.make();
        QtPlatform platform;
        EXPECT_EQ(platform.StartProgram("rovix.exe", {}), 0) << c.name;
        EXPECT_EQ(platform.StartProblem("rovix.exe"), c.problem) << c.name;
        // A fresh platform has not tried any start, so it can report only what inspecting the
        // folder shows; the exec failure is known only to the platform that tried.
        EXPECT_EQ(QtPlatform().StartProblem("rovix.exe"), c.examined ? c.problem : "") << c.name;
        std::filesystem::remove("rovix.exe");
    }
    // The pause gives a wrongly started PATH program time to leave its trace before the check.
    QThread::msleep(200);
    EXPECT_FALSE(ScopedWorkDir::Exists("path-used.txt")) << "PATH was searched";

    // Without an entry in the working folder the PATH is searched; absent everywhere, there is
    // no problem to tell.
    QtPlatform platform;
    EXPECT_GT(platform.StartProgram("rovix.exe", {}), 0);
    EXPECT_TRUE(QTest::qWaitFor([] { return ScopedWorkDir::Exists("path-used.txt"); }, 5000));
    // A name found nowhere is a failed start with no problem text, unlike an entry in the working
    // folder that cannot start.
    EXPECT_EQ(platform.StartProgram("rovixkit.exe", {}), 0);
    EXPECT_EQ(platform.StartProblem("rovixkit.exe"), "");
    qputenv("PATH", oldPath);
}

// Whether a task still runs as rovix.exe: a running script of that name does; one of another
// name, one that ended (collected or not yet) and one that was stopped do not.
TEST(QtPlatformPrograms, RunningMeansAliveAndOfThatName) {
    ScopedWorkDir dir;
    // Their sleep outlives them when they are stopped: away from the test's output.
    WriteScript("rovix.exe", "sleep 20 >/dev/null 2>&1");
    WriteScript("other.exe", "sleep 20 >/dev/null 2>&1");
    WriteScript("quick.exe", "exit 0");
    QtPlatform platform;
    const std::int64_t rovix = platform.StartProgram("rovix.exe", {});
    const std::int64_t other = platform.StartProgram("other.exe", {});
    const std::int64_t quick = platform.StartProgram("quick.exe", {});  // not collected here
    ASSERT_GT(rovix, 0);
    ASSERT_GT(other, 0);
    ASSERT_GT(quick, 0);
    // ProgramRunning needs the task to be alive and to be running under the given name; a live
    // task under another name gives false.
    EXPECT_TRUE(platform.ProgramRunning(rovix, "rovix.exe"));
    EXPECT_FALSE(platform.ProgramRunning(other, "rovix.exe"));
    EXPECT_FALSE(platform.StopProgram(other, "rovix.exe")) << "not the program named";
    EXPECT_TRUE(platform.ProgramRunning(other, "other.exe"));
    // quick.exe has exited but nothing has collected its status yet; it must still read as not
    // running.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !platform.ProgramRunning(quick, "quick.exe"); }, 5000))
        << "an ended child is no longer running, collected or not";
    // Ids of zero or below never count as running.
    EXPECT_FALSE(platform.ProgramRunning(0, "rovix.exe"));
    EXPECT_FALSE(platform.ProgramRunning(-1, "rovix.exe"));

    EXPECT_TRUE(platform.StopProgram(rovix, "rovix.exe"));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !platform.ProgramRunning(rovix, "rovix.exe"); }, 5000));
    // The stop also ends other.exe, so no script is left sleeping after the test.
    EXPECT_TRUE(platform.StopProgram(other, "other.exe"));
}

#endif

TEST(QtPlatformViewers, ScriptHostOnlyOnWindows) {
#ifdef _WIN32
    EXPECT_TRUE(QtPlatform().HasScriptHost());
#else
    EXPECT_FALSE(QtPlatform().HasScriptHost());
#endif
}

// The code page of the files: Windows' ANSI code page there, whatever CORVANE_CODE_PAGE says;
// elsewhere the number in CORVANE_CODE_PAGE, else 1252.
TEST(QtPlatformCodePage, TheSystemsAnsiCodePageOrTheVariablesElse1252) {
    const char* variable = QtPlatform::kCodePageVariable;
    // The old value, or its absence, is kept so the variable is put back exactly as it was at the
    // end.
    const std::optional<QByteArray> old =
        qEnvironmentVariableIsSet(variable) ? std::optional(qgetenv(variable)) : std::nullopt;
    QtPlatform platform;
#ifdef _WIN32
    // On Windows the variable is ignored, even when it names a valid code page such as 1250 or
    // UTF-8's 65001.
    for (const char* value : {"1250", "65001"}) {
        qputenv(variable, value);
        EXPECT_EQ(platform.FileCodePage(), static_cast<int>(GetACP()));
    }
#else
    qunsetenv(variable);
    EXPECT_EQ(platform.FileCodePage(), 1252);
    // Surrounding whitespace is trimmed. Empty text, letters, a sign, hex notation and zero all
    // fall back to 1252.
    const struct {
        const char* value;
        int codePage;
    } cases[] = {{"1250", 1250},   {" 1251\n", 1251}, {"65001", 65001}, {"932", 932}, {"", 1252},
                 {"latin2", 1252}, {"-1250", 1252},   {"0x4E2", 1252},  {"0", 1252}};
    for (const auto& c : cases) {
        // The platform was built before the variable changed, so FileCodePage must read the
        // variable on each call.
        qputenv(variable, c.value);
        EXPECT_EQ(platform.FileCodePage(), c.codePage) << c.value;
    }
#endif
    if (old) {
        qputenv(variable, *old);
    } else {
        qunsetenv(variable);
    }
}

TEST(FakePlatformStart, EndProgramCallsTheStoredHandlerOnce) {
    FakePlatform fake;
    std::vector<std::string> ends;
    const auto record = [&](const char* name) {
        return [&ends, name](const ProgramEnd& e) {
            ends.push_back(std::string(name) + " " + std::to_string(e.task) + " " +
                           (e.crashed ? "signal " : "code ") + std::to_string(e.code));
        };
    };
    // With nextTaskId untouched the fake hands out 4242.
    EXPECT_EQ(fake.StartProgram("rovix.exe", {}, record("first")), 4242);
    fake.nextTaskId = 77;
    fake.StartProgram("rovix.exe", {"x"}, record("second"));
    // A nextTaskId of 0 makes the next start fail. The start is still recorded in starts, but it
    // gets no entry in running.
    fake.nextTaskId = 0;
    fake.StartProgram("rovix.exe", {}, record("failed"));
    ASSERT_EQ(fake.starts.size(), 3u);
    EXPECT_TRUE(fake.starts[1].onEnd);
    EXPECT_EQ(fake.running.size(), 2u) << "a failed start has no end";
    EXPECT_TRUE(ends.empty());

    // Ending a task calls its handler once and removes it from running; a second end of the same
    // id, or of id 0, returns false.
    EXPECT_TRUE(fake.EndProgram(77, true, 11));
    EXPECT_FALSE(fake.EndProgram(77, false, 0)) << "ended already";
    EXPECT_FALSE(fake.EndProgram(0, false, 0));
    // A handler that starts the next program while the list is being changed.
    fake.nextTaskId = 5;
    // running[0] is task 4242, since 77 was already removed. Its new handler calls StartProgram,
    // which adds to running while EndProgram is handling it.
    fake.running[0].onEnd = [&](const ProgramEnd&) {
        ends.push_back("first ended, next started");
        fake.StartProgram("rovix.exe", {}, record("next"));
    };
    EXPECT_TRUE(fake.EndProgram(4242, false, 0));
    EXPECT_TRUE(fake.EndProgram(5, false, 3));
    // The record shows the order of the calls and the text of each: "signal" for a crash and
    // "code" for a plain exit.
    EXPECT_EQ(ends, (std::vector<std::string>{"second 77 signal 11", "first ended, next started",
                                              "next 5 code 3"}));
    EXPECT_TRUE(fake.running.empty());
}

TEST(QtPlatformWait, BlocksForTheGivenTime) {
    QtPlatform platform;
    const auto start = std::chrono::steady_clock::now();
    platform.BlockingWait(0.2);
    // 0.2 s is 200 ms. The 5 ms of slack allows for clock granularity between the two readings.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(195));
}

}  // namespace
}  // namespace corvane
