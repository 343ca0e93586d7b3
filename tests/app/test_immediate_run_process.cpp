// The built program as a process: an immediate-run request makes one run of the retrieval
// program (the stand-in, installed as rovix.exe) and ends without showing a window.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <filesystem>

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

}  // namespace
}  // namespace corvane
