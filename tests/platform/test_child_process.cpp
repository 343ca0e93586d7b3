// Child processes: started without a shell in a session of their own, and their end learnt from
// the event loop by either route, collecting only the children that were asked for.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <optional>
#include <string>

#include "platform/child_process.h"
#include "support/temp_dir.h"

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>

namespace corvane {
namespace {

using Dir = testkit::ScopedWorkDir;

// Runs the command through /bin/sh -c. Failed expectations are recorded, but the pid is still
// returned.
std::int64_t Shell(const std::string& command) {
    const SpawnResult r = SpawnProgram("/bin/sh", {"-c", command});
    EXPECT_GT(r.pid, 0) << command;
    EXPECT_EQ(r.error, 0);
    return r.pid;
}

class ChildWatch : public ::testing::TestWithParam<ChildWatchMethod> {};

TEST_P(ChildWatch, ReportsExitCodeAndSignalFromTheEventLoop) {
    // For a crash, code holds the signal number: SIGSEGV is 11 on Linux.
    struct Case {
        const char* command;
        bool crashed;
        int code;
    };
    const Case cases[] = {
        {"exit 3", false, 3},
        {"exit 0", false, 0},
        {"kill -SEGV $$", true, 11},
        {"sleep 0.3; exit 42", false, 42},
    };
    for (const Case& c : cases) {
        const std::int64_t pid = Shell(c.command);
        std::optional<ProgramEnd> end;
        int calls = 0;
        // Give a quick child time to end before the watch begins.
        QThread::msleep(50);
        WatchChild(
            pid,
            [&](const ProgramEnd& e) {
                end = e;
                ++calls;
            },
            GetParam());
        EXPECT_EQ(calls, 0) << "never called from within the call that set up the watch";
        ASSERT_TRUE(QTest::qWaitFor([&] { return end.has_value(); }, 5000)) << c.command;
        EXPECT_EQ(end->task, pid);
        EXPECT_EQ(end->crashed, c.crashed) << c.command;
        EXPECT_EQ(end->code, c.code) << c.command;
        // A further 50 ms gives a second, unwanted call time to show up.
        QTest::qWait(50);
        EXPECT_EQ(calls, 1) << c.command;
        // waitpid returning -1 means no such child is left, so the watch collected it.
        EXPECT_EQ(::waitpid(static_cast<pid_t>(pid), nullptr, WNOHANG), -1) << "collected";
    }
}

TEST_P(ChildWatch, LeavesOtherChildrenAlone) {
    const std::int64_t other = Shell("exit 7");
    // Until it has ended, without collecting it.
    siginfo_t info{};
    // WNOWAIT waits until the child has exited but leaves it uncollected.
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(other), &info, WEXITED | WNOWAIT), 0);
    const std::int64_t watched = Shell("sleep 0.2; exit 3");
    bool ended = false;
    WatchChild(
        watched, [&](const ProgramEnd&) { ended = true; }, GetParam());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 5000));
    // The child nobody watches is still there to be collected by whoever started it.
    int status = 0;
    // The unwatched child's status 7 is still available, so the watch did not collect children
    // other than its own.
    ASSERT_EQ(::waitpid(static_cast<pid_t>(other), &status, 0), static_cast<pid_t>(other));
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
}

TEST_P(ChildWatch, AChildWithoutAHandlerIsCollected) {
    const std::int64_t pid = Shell("exit 0");
    // An empty handler must still lead to the child being collected.
    WatchChild(pid, {}, GetParam());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return ::waitpid(static_cast<pid_t>(pid), nullptr, WNOHANG) == -1; }, 5000))
        << "no zombie left behind";
}

// Each route gets a readable name in the test output.
INSTANTIATE_TEST_SUITE_P(Routes, ChildWatch,
                         ::testing::Values(ChildWatchMethod::ProcessDescriptor,
                                           ChildWatchMethod::ChildSignal),
                         [](const auto& info) {
                             return info.param == ChildWatchMethod::ProcessDescriptor
                                        ? std::string("ProcessDescriptor")
                                        : std::string("ChildSignal");
                         });

TEST(SpawnProgram, OwnSessionArgumentsAsGivenAndTheSystemsReason) {
    Dir dir;
    // "sh" becomes $0, and the next two arguments become $1 and $2. They reach the script
    // unchanged, so neither the semicolon nor $HOME is interpreted.
    const SpawnResult r = SpawnProgram("/bin/sh", {"-c", "printf '%s|%s' \"$1\" \"$2\" > args.txt",
                                                   "sh", "a b; touch x", "$HOME"});
    ASSERT_GT(r.pid, 0);
    // getsid equal to the pid means the child leads its own session.
    EXPECT_EQ(::getsid(static_cast<pid_t>(r.pid)), static_cast<pid_t>(r.pid))
        << "the child leads a session of its own";
    int status = 0;
    ASSERT_EQ(::waitpid(static_cast<pid_t>(r.pid), &status, 0), static_cast<pid_t>(r.pid));
    EXPECT_EQ(Dir::Read("args.txt"), "a b; touch x|$HOME");
    // The absence of x shows that "touch x" never ran.
    EXPECT_FALSE(Dir::Exists("x"));

    // A file that is marked executable but is no program: the system's error, no shell tried.
    Dir::Write("not-a-program", "just text\n");
    ::chmod("not-a-program", 0755);
    // A text file marked executable gives pid 0 and ENOEXEC.
    const SpawnResult bad = SpawnProgram((dir.path() / "not-a-program").string(), {});
    EXPECT_EQ(bad.pid, 0);
    EXPECT_EQ(bad.error, ENOEXEC);
    // A path that does not exist gives pid 0 and ENOENT.
    const SpawnResult missing = SpawnProgram((dir.path() / "missing").string(), {});
    EXPECT_EQ(missing.pid, 0);
    EXPECT_EQ(missing.error, ENOENT);
}

}  // namespace
}  // namespace corvane
#endif
