// Windows: programs started by CreateProcessW with the process handle kept from the start, so
// that the exit code of a program that ended at once is still known; crashes told by their
// exception code; arguments and paths outside the ANSI code page passed through unchanged.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <QThread>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/child_process.h"
#include "platform/qt_platform.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using Dir = testkit::ScopedWorkDir;

const std::string kHelper = CORVANE_CHILD_HELPER;

std::string Utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

TEST(WindowsChildWatch, ReportsExitCodesAndCrashesEvenOfProgramsThatEndedAtOnce) {
    constexpr int kAccessViolation = static_cast<int>(0xC0000005u);
    const struct {
        std::vector<std::string> arguments;
        bool crashed;
        int code;
    } cases[] = {
        {{"exit", "0"}, false, 0},
        {{"exit", "3"}, false, 3},
        {{"crash"}, true, kAccessViolation},
        {{"sleep", "300", "42"}, false, 42},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        const SpawnResult started = SpawnProgram(kHelper, c.arguments);
        ASSERT_GT(started.pid, 0) << started.error;
        // The quick ones have ended and their process ids may be gone before the watch begins:
        // the handle kept since the start still tells how they ended.
        QThread::msleep(200);
        std::optional<ProgramEnd> end;
        int calls = 0;
        WatchChild(started.pid, [&](const ProgramEnd& e) {
            end = e;
            ++calls;
        });
        EXPECT_EQ(calls, 0) << "never called from within the call that set up the watch";
        ASSERT_TRUE(QTest::qWaitFor([&] { return end.has_value(); }, 10000));
        EXPECT_EQ(end->task, started.pid);
        EXPECT_EQ(end->crashed, c.crashed);
        EXPECT_EQ(end->code, c.code);
        QTest::qWait(50);
        EXPECT_EQ(calls, 1);
    }
}

TEST(WindowsChildWatch, ExceptionCodesCountAsCrashes) {
    const struct {
        unsigned long exitCode;
        bool crashed;
    } cases[] = {
        {0, false},         {3, false},         {259, false},       {0x40010004, false},
        {0xC0000005, true}, {0xC0000409, true}, {0xC000013A, true}, {0x80000003, true},
    };
    for (const auto& c : cases) {
        const ProgramEnd end = EndOfProcess(7, c.exitCode);
        EXPECT_EQ(end.crashed, c.crashed) << std::hex << c.exitCode;
        EXPECT_EQ(static_cast<unsigned long>(static_cast<unsigned>(end.code)), c.exitCode);
        EXPECT_EQ(end.task, 7);
    }
}

TEST(WindowsSpawn, ArgumentsArriveAsGiven) {
    const struct {
        std::wstring argument;
        std::wstring quoted;
    } quoting[] = {
        {L"plain", L"plain"},
        {L"", L"\"\""},
        {L"two words", L"\"two words\""},
        {L"say \"hi\"", L"\"say \\\"hi\\\"\""},
        {L"C:\\NUBRA\\", L"C:\\NUBRA\\"},
        {L"C:\\My NUBRA\\", L"\"C:\\My NUBRA\\\\\""},
        {L"a\\\\\"b", L"\"a\\\\\\\\\\\"b\""},
    };
    for (const auto& q : quoting) EXPECT_EQ(QuoteArgument(q.argument), q.quoted);

    Dir dir;
    const std::vector<std::string> arguments = {
        "plain", "", "two words", "say \"hi\"", "C:\\My NUBRA\\", "a\\\\\"b", "Zoë Łukasiewicz"};
    std::vector<std::string> call = {"args", "args.txt"};
    call.insert(call.end(), arguments.begin(), arguments.end());
    const SpawnResult started = SpawnProgram(kHelper, call);
    ASSERT_GT(started.pid, 0);
    std::optional<ProgramEnd> end;
    WatchChild(started.pid, [&](const ProgramEnd& e) { end = e; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return end.has_value(); }, 10000));
    EXPECT_EQ(end->code, 0);
    std::string expected;
    for (const std::string& a : arguments) expected += a + "\n";
    EXPECT_EQ(Dir::Read("args.txt"), expected);
}

TEST(WindowsSpawn, ProgramsThatCannotStartGiveTheReason) {
    Dir dir;
    Dir::Write("not-a-program.exe", "just text\r\n");
    const struct {
        std::string path;
        int error;
    } cases[] = {
        {Utf8(dir.path() / "missing.exe"), ENOENT},
        {Utf8(dir.path() / "not-a-program.exe"), ENOEXEC},
    };
    for (const auto& c : cases) {
        const SpawnResult r = SpawnProgram(c.path, {});
        EXPECT_EQ(r.pid, 0) << c.path;
        EXPECT_EQ(r.error, c.error) << c.path;
    }
    // Through the platform: no task, and the message names the program and the reason.
    fs::copy_file("not-a-program.exe", "rovix.exe");
    QtPlatform platform;
    EXPECT_EQ(platform.StartProgram("rovix.exe", {}), 0);
    EXPECT_EQ(platform.StartProblem("rovix.exe"),
              "rovix.exe in the working folder cannot be started (Exec format error).");
}

// A NUBRA folder under a user name outside the ANSI code page: rovix.exe is found and started
// there, works in that folder, and its end is seen.
TEST(WindowsSpawn, RunsInAFolderNamedOutsideTheCodePage) {
    Dir dir;
    const fs::path nubra = dir.path() / fs::path(u8"Zoë Łukasiewicz") / "NUBRA";
    fs::create_directories(nubra);
    fs::copy_file(fs::path(QString::fromStdString(kHelper).toStdWString()), nubra / "rovix.exe");
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdWString(nubra.wstring())));
    QtPlatform platform;
    std::optional<ProgramEnd> end;
    const std::int64_t task = platform.StartProgram("rovix.exe", {"args", "correc.txt", "Zoë"},
                                                    [&](const ProgramEnd& e) { end = e; });
    ASSERT_GT(task, 0) << platform.StartProblem("rovix.exe");
    ASSERT_TRUE(QTest::qWaitFor([&] { return end.has_value(); }, 10000));
    EXPECT_EQ(end->code, 0);
    EXPECT_EQ(Dir::Read("correc.txt"), "Zoë\n");
    EXPECT_TRUE(fs::is_regular_file(nubra / "correc.txt"));
}

// The viewers' route: the script host, found on the PATH by its bare name as the viewers start
// it, runs a script from the working folder with the objects the viewer scripts use.
TEST(WindowsSpawn, TheScriptHostRunsAScriptOfTheWorkingFolder) {
    Dir dir;
    Dir::Write("probe.vbs",
               "set fso = CreateObject(\"Scripting.FileSystemObject\")\r\n"
               "curdir = fso.GetAbsolutePathName(\".\")\r\n"
               "set f = fso.CreateTextFile(curdir & \"\\probed.txt\", True)\r\n"
               "f.Write \"seen\"\r\n"
               "f.Close\r\n");
    QtPlatform platform;
    ASSERT_TRUE(platform.HasScriptHost());
    std::optional<ProgramEnd> end;
    const std::int64_t task =
        platform.StartProgram("Wscript.exe", {"probe.vbs"}, [&](const ProgramEnd& e) { end = e; });
    ASSERT_GT(task, 0) << platform.StartProblem("Wscript.exe");
    ASSERT_TRUE(QTest::qWaitFor([&] { return end.has_value(); }, 20000));
    EXPECT_EQ(end->code, 0);
    EXPECT_EQ(Dir::Read("probed.txt"), "seen");
}

}  // namespace
}  // namespace corvane
