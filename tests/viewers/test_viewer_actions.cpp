#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/fake_platform.h"
#include "support/temp_dir.h"
#include "viewers/viewer_actions.h"

namespace corvane {
namespace {

using testing::ScopedWorkDir;

const std::string kReportScript =
    "set fso = CreateObject(\"Scripting.FileSystemObject\")\r\n"
    "set objshell = CreateObject(\"Shell.Application\")\r\n"
    "curdir = fso.GetAbsolutePathName(\".\")\r\n"
    "objshell.ShellExecute\"notepad.exe \", curdir & \"\\cortest.txt\",\"\",\"open\", 1\r\n";

// Remembers what the working directory held while the viewer was being started and while the
// handler waited.
class WatchingPlatform : public FakePlatform {
  public:
    std::vector<std::string> scriptSeenAtWait;
    bool OpenTextFile(const std::string& path) override {
        scriptAtStart = ScopedWorkDir::Read("corshow.vbs");
        return FakePlatform::OpenTextFile(path);
    }
    std::int64_t StartProgram(const std::string& program,
                              const std::vector<std::string>& arguments) override {
        scriptAtStart = ScopedWorkDir::Read("corshow.vbs");
        return FakePlatform::StartProgram(program, arguments);
    }
    void BlockingWait(double seconds) override {
        scriptSeenAtWait.push_back(ScopedWorkDir::Read("corshow.vbs"));
        FakePlatform::BlockingWait(seconds);
    }
    std::string scriptAtStart;
};

// The viewer was asked to show `textFile` through `script`, by the route of this system.
void ExpectShown(const FakePlatform& platform, const std::string& script,
                 const std::string& textFile) {
#ifdef _WIN32
    (void)textFile;
    ASSERT_EQ(platform.starts.size(), 1u);
    EXPECT_EQ(platform.starts[0].program, "Wscript.exe");
    EXPECT_EQ(platform.starts[0].arguments, std::vector<std::string>{script});
    EXPECT_TRUE(platform.openedFiles.empty());
#else
    (void)script;
    EXPECT_EQ(platform.openedFiles, std::vector<std::string>{textFile});
    EXPECT_TRUE(platform.starts.empty());
#endif
}

// Makes the viewer start fail on this system.
void FailViewer(FakePlatform& platform) {
    platform.nextTaskId = 0;
    platform.openTextFileResult = false;
}

TEST(ViewerScript, ScriptsByteForByte) {
    EXPECT_EQ(ViewerScript("\\cortest.txt"), kReportScript);
    std::string history = kReportScript;
    history.replace(history.find("\\cortest.txt"), 12, "\\correc.txt");
    EXPECT_EQ(ViewerScript("\\correc.txt"), history);

    const std::string script = ViewerScript("\\cortest.txt");
    const std::string line4 = script.substr(script.rfind("objshell"));
    EXPECT_EQ(std::count(line4.begin(), line4.end(), '"'), 8);
    EXPECT_EQ(line4.rfind("objshell.ShellExecute\"", 0), 0u);
}

TEST(TestButton, RunsThePassWhateverIlyrSaysAndLeavesItsScript) {
    ScopedWorkDir dir;
    FakePlatform platform;
    ProgramState state;
    ScopedWorkDir::Write("correc.txt",
                         "header\r\n  date\r\n1/1/2013  2:30:00  AM  f.nbf  1  x  2\r\n");
    ScopedWorkDir::Write("cortest.txt", "old");
    TestButton(platform, state, {"2014", "5", "17", false, '.'});
    // Rewritten report (headings only: nothing selected), no message with ilyr clear.
    EXPECT_EQ(ScopedWorkDir::Read("cortest.txt").rfind("Values selected from correc.txt", 0), 0u);
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(ScopedWorkDir::Read("cortestshow.vbs"), kReportScript);
    ExpectShown(platform, "cortestshow.vbs", "cortest.txt");
#ifdef _WIN32
    EXPECT_EQ(state.lastTaskId, platform.nextTaskId);
#else
    EXPECT_EQ(state.lastTaskId, 1);
#endif
}

TEST(TestButton, ViewerThatCannotStartIsReported) {
    ScopedWorkDir dir;
    FakePlatform platform;
    FailViewer(platform);
    ProgramState state;
    state.lastTaskId = 99;
    ScopedWorkDir::Write("correc.txt", "  date\r\n\r\n");
    TestButton(platform, state, {"2014", "5", "17", false, '.'});
    ASSERT_EQ(platform.messages.size(), 1u);
#ifdef _WIN32
    EXPECT_NE(platform.messages[0].find("Wscript.exe"), std::string::npos);
#endif
    EXPECT_NE(platform.messages[0].find("cortest.txt"), std::string::npos);
    EXPECT_EQ(state.lastTaskId, 0);
}

TEST(HistoryButton, ScriptLivesThroughTheWaitAndIsDeletedAfter) {
    ScopedWorkDir dir;
    WatchingPlatform platform;
    ProgramState state;
    HistoryButton(platform, state);
    const std::string expected = ViewerScript("\\correc.txt");
    EXPECT_EQ(platform.scriptAtStart, expected);
    EXPECT_EQ(platform.waits, std::vector<double>{4.0});
    EXPECT_EQ(platform.scriptSeenAtWait, std::vector<std::string>{expected});
    EXPECT_FALSE(ScopedWorkDir::Exists("corshow.vbs"));
    ExpectShown(platform, "corshow.vbs", "correc.txt");
    EXPECT_NE(state.lastTaskId, 0);
    EXPECT_TRUE(platform.messages.empty());
}

TEST(HistoryButton, ViewerThatCannotStartIsReportedWithoutWaiting) {
    ScopedWorkDir dir;
    FakePlatform platform;
    FailViewer(platform);
    ProgramState state;
    HistoryButton(platform, state);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_NE(platform.messages[0].find("correc.txt"), std::string::npos);
    EXPECT_TRUE(platform.waits.empty());
    EXPECT_FALSE(ScopedWorkDir::Exists("corshow.vbs"));
    EXPECT_EQ(state.lastTaskId, 0);
}

TEST(ManagerButton, StartsRovixkitAndReportsAFailedStart) {
    ScopedWorkDir dir;
    FakePlatform platform;
    ProgramState state;
    ManagerButton(platform, state);
    ASSERT_EQ(platform.starts.size(), 1u);
    EXPECT_EQ(platform.starts[0].program, "rovixkit.exe");
    EXPECT_TRUE(platform.starts[0].arguments.empty());
    EXPECT_EQ(state.lastTaskId, 4242);
    EXPECT_TRUE(platform.messages.empty());

    platform.nextTaskId = 0;
    ManagerButton(platform, state);
    EXPECT_EQ(platform.messages, std::vector<std::string>{"Cannot find rovixkit.exe."});
    EXPECT_EQ(state.lastTaskId, 0);
}

}  // namespace
}  // namespace corvane
