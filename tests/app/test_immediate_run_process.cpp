// The built program as a process: an immediate-run request makes one run of the retrieval
// program (the stand-in, installed as rovix.exe) and ends without showing a window.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <filesystem>
#include <functional>

#include "support/settings_text.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

using Dir = testkit::ScopedWorkDir;

TEST(ImmediateRunProcess, RequestRunsTheRetrievalProgramOnceAndEnds) {
    Dir dir;
    std::filesystem::copy_file(CORVANE_STANDIN_PATH, "rovix.exe");
    Dir::Write("cvrtinit.txt", testkit::SettingsText{.folder = "c:\\nubra", .hour = "0"}.Bytes());
    Dir::Write("imcode.txt", "20\r\n");

    QProcess corvane;
    corvane.setWorkingDirectory(QString::fromStdString(dir.path().string()));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    corvane.setProcessEnvironment(env);
    corvane.start(CORVANE_PROGRAM_PATH, {});
    ASSERT_TRUE(corvane.waitForFinished(60000)) << corvane.errorString().toStdString();
    EXPECT_EQ(corvane.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(corvane.exitCode(), 0);
    EXPECT_EQ(Dir::Read("imcode.txt"), " 21 \r\n");
    EXPECT_EQ(Dir::Read("cvrtinit.txt").substr(0, 10), "0\r\nAtlanta");  // not rewritten
    EXPECT_EQ(Dir::Read("corvaneopen.txt"), "1\r\n");

    // The retrieval program runs on its own: wait for its line.
    QElapsedTimer waited;
    waited.start();
    while (Dir::Read("correc.txt").find("Atlanta") == std::string::npos &&
           waited.elapsed() < 20000) {
        QThread::msleep(50);
    }
    const std::string history = Dir::Read("correc.txt");
    EXPECT_NE(history.find("Atlanta"), std::string::npos) << history;
    EXPECT_EQ(history.substr(history.size() - 2), "\r\n");
}

// Runs the program in `dir` with an immediate-run request, the stand-in waiting `sleep` seconds
// before its work; true once the program has ended by itself.
bool RunRequest(const Dir& dir, int sleep) {
    Dir::Write("imcode.txt", "20\r\n");
    QProcess corvane;
    corvane.setWorkingDirectory(QString::fromStdString(dir.path().string()));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    if (sleep > 0) env.insert("ROVIX_STANDIN_SLEEP", QString::number(sleep));
    corvane.setProcessEnvironment(env);
    corvane.start(CORVANE_PROGRAM_PATH, {});
    return corvane.waitForFinished(60000) && corvane.exitCode() == 0;
}

bool WaitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < ms) QThread::msleep(50);
    return done();
}

// A request while the last request's rovix.exe still runs starts no second one; the start after
// it has ended tells what it added to correc.txt.
TEST(ImmediateRunProcess, ARovixStillRunningIsLeftAloneAndItsOutcomeToldLater) {
    Dir dir;
    std::filesystem::copy_file(CORVANE_STANDIN_PATH, "rovix.exe");
    Dir::Write("cvrtinit.txt", testkit::SettingsText{.folder = "c:\\nubra", .hour = "0"}.Bytes());
    const std::string history = "rovix history\r\n  date  time\r\n";
    Dir::Write("correc.txt", history);
    const auto log = [] { return Dir::Read("corvanelog.txt"); };
    const auto holds = [&](const char* part) { return log().find(part) != std::string::npos; };

    ASSERT_TRUE(RunRequest(dir, 8));
    ASSERT_TRUE(holds("request run started")) << log();
    EXPECT_TRUE(holds("was left running when the program ended")) << log();
    ASSERT_TRUE(RunRequest(dir, 0));
    EXPECT_TRUE(holds("request run not made: rovix.exe of the run started ")) << log();
    EXPECT_NE(log().find(") is still running\r\n"), std::string::npos) << log();

    ASSERT_TRUE(WaitFor([&] { return Dir::Read("correc.txt") != history; }, 30000));
    // The stand-in ends a moment after it has added its line: until then a request is refused.
    for (int attempt = 0; attempt < 20 && !holds(") has ended"); ++attempt) {
        QThread::msleep(500);
        ASSERT_TRUE(RunRequest(dir, 0));
    }
    EXPECT_TRUE(holds(") has ended, correc.txt gained 1 line (analysis ")) << log();
    // The third request made its run, and its rovix.exe adds its line too.
    ASSERT_TRUE(WaitFor(
        [&] {
            const std::string now = Dir::Read("correc.txt");
            return std::count(now.begin(), now.end(), '\n') == 4;
        },
        30000))
        << Dir::Read("correc.txt");
}

}  // namespace
}  // namespace corvane
