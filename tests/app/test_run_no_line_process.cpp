// A run of the real stand-in as rovix.exe through the real platform: when it exits with code 0
// without adding a line to correc.txt, the run log, the status line and a notice say so; when it
// adds one, the log names it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "app/program_session.h"
#include "platform/qt_platform.h"
#include "support/quiet_platform.h"
#include "support/settings_text.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

using Dir = testkit::ScopedWorkDir;

using testkit::QuietPlatform;

class NoLineProcessTest : public ::testing::Test {
  protected:
    NoLineProcessTest() {
        std::filesystem::copy_file(CORVANE_STANDIN_PATH, "rovix.exe");
        Dir::Write("cvrtinit.txt",
                   testkit::SettingsText{.folder = "c:\\nubra", .hour = "0"}.Bytes());
        Dir::Write("correc.txt", "rovix history\r\n  date  time\r\n");
    }
    ~NoLineProcessTest() override { qunsetenv("ROVIX_STANDIN_NO_LINE"); }

    // One immediate run; true once its end line is in the log.
    bool RunOnce(ProgramSession& controller) {
        const std::size_t ends = EndLines().size();
        controller.Launcher().RunImmediately();
        return QTest::qWaitFor([&] { return EndLines().size() > ends; }, 30000);
    }
    static std::vector<std::string> EndLines() {
        const std::string log = Dir::Read("corvanelog.txt");
        std::vector<std::string> lines;
        for (std::size_t at = log.find(") finished with"); at != std::string::npos;
             at = log.find(") finished with", at + 1)) {
            const std::size_t begin = log.rfind('\n', at) + 1;
            lines.push_back(log.substr(begin, log.find("\r\n", at) - begin));
        }
        return lines;
    }

    Dir dir;
    QuietPlatform platform;
};

TEST_F(NoLineProcessTest, AFinishedRunThatAddedNothingIsNotCalledASuccess) {
    ProgramSession controller(platform);
    QStringList notices;
    QObject::connect(&controller, &ProgramSession::notice,
                     [&](const QString& text) { notices << text; });
    ASSERT_FALSE(controller.StartUp());

    qputenv("ROVIX_STANDIN_NO_LINE", "1");
    ASSERT_TRUE(RunOnce(controller)) << Dir::Read("corvanelog.txt");
    EXPECT_TRUE(platform.messages.empty());
    std::vector<std::string> ends = EndLines();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_NE(ends[0].find("finished with exit code 0 after "), std::string::npos) << ends[0];
    EXPECT_TRUE(ends[0].ends_with(", but correc.txt gained no line")) << ends[0];
    const QString status = controller.LastRunText();
    EXPECT_TRUE(status.contains(
        "immediate run: rovix.exe finished (exit code 0), but correc.txt gained no line (after "))
        << status.toStdString();
    EXPECT_EQ(notices, QStringList{status});
    EXPECT_EQ(Dir::Read("correc.txt"), "rovix history\r\n  date  time\r\n");

    // A run that adds its line: the log names it, no notice.
    qunsetenv("ROVIX_STANDIN_NO_LINE");
    ASSERT_TRUE(RunOnce(controller)) << Dir::Read("corvanelog.txt");
    ends = EndLines();
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_NE(ends[1].find(", correc.txt gained 1 line (analysis "), std::string::npos) << ends[1];
    EXPECT_NE(controller.LastRunText().indexOf("finished (exit code 0) after "), -1)
        << controller.LastRunText().toStdString();
    EXPECT_EQ(notices.size(), 1);
}

}  // namespace
}  // namespace corvane
