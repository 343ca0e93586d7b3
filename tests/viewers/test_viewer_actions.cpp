/*
 * Checks the viewer actions against a fake platform, with and without a script host. Each test
 * makes a scoped working folder, sets the platform's route with hasScriptHost, calls one action,
 * and then inspects what the platform recorded: programs started, files opened, waits and
 * messages. WatchingPlatform also snapshots the script file when the viewer is started and at each
 * wait. This shows whether the script was present while the host could read it and whether it was
 * gone afterwards. FailViewer sets both failure switches, so a single call makes the start fail
 * whichever route the action takes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/fake_platform.h"
#include "support/temp_dir.h"
#include "viewers/viewer_actions.h"

namespace corvane {
namespace {

using testkit::ScopedWorkDir;

// The expected script for "\cortest.txt": four lines, each ended by CR LF. The tests that use it
// compare it byte for byte.
const std::string kReportScript =
    "set fso = CreateObject(\"Scripting.FileSystemObject\")\r\n"
    "set objshell = CreateObject(\"Shell.Application\")\r\n"
    "curdir = fso.GetAbsolutePathName(\".\")\r\n"
    "objshell.ShellExecute\"notepad.exe \", curdir & \"\\cortest.txt\",\"\",\"open\", 1\r\n";

// Remembers what the working directory held while the viewer was being started and while the
// handler waited.
class WatchingPlatform : public FakePlatform {
  public:
    // Watches the history viewer's script unless a test names another, as the run-log tests do.
    explicit WatchingPlatform(std::string watched = "corshow.vbs") : script(std::move(watched)) {}
    std::string script;  // the script file watched
    std::vector<std::string> scriptSeenAtWait;
    // Both start routes take the snapshot, so scriptAtStart is filled whichever route the action
    // uses.
    bool OpenTextFile(const std::string& path) override {
        scriptAtStart = ScopedWorkDir::Read(script);
        return FakePlatform::OpenTextFile(path);
    }
    std::int64_t StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                              ProgramEndHandler onEnd = {}) override {
        scriptAtStart = ScopedWorkDir::Read(script);
        return FakePlatform::StartProgram(program, arguments, std::move(onEnd));
    }
    // One snapshot per wait, so the vector's length must match the number of waits.
    void BlockingWait(double seconds) override {
        scriptSeenAtWait.push_back(ScopedWorkDir::Read(script));
        FakePlatform::BlockingWait(seconds);
    }
    std::string scriptAtStart;
};

// The viewer was asked to show `textFile` through `script`, by the route of the platform.
void ExpectShown(const FakePlatform& platform, const std::string& script,
                 const std::string& textFile) {
    // The script-host route must start exactly one program, with the script as its only argument,
    // and open no file. The other route must open the text file itself and start nothing.
    if (platform.hasScriptHost) {
        ASSERT_EQ(platform.starts.size(), 1u);
        EXPECT_EQ(platform.starts[0].program, "Wscript.exe");
        EXPECT_EQ(platform.starts[0].arguments, std::vector<std::string>{script});
        EXPECT_TRUE(platform.openedFiles.empty());
    } else {
        EXPECT_EQ(platform.openedFiles, std::vector<std::string>{textFile});
        EXPECT_TRUE(platform.starts.empty());
    }
}

// Makes the viewer start fail by either route.
void FailViewer(FakePlatform& platform) {
    // Zero here makes StartProgram report a failed start, which the actions return as 0.
    platform.nextTaskId = 0;
    platform.openTextFileResult = false;
}

TEST(ViewerScript, ScriptsByteForByte) {
    EXPECT_EQ(ViewerScript("\\cortest.txt"), kReportScript);
    std::string history = kReportScript;
    // The C++ literal "\\cortest.txt" is 12 characters (one backslash plus "cortest.txt").
    // Replacing exactly those gives the history script.
    history.replace(history.find("\\cortest.txt"), 12, "\\correc.txt");
    EXPECT_EQ(ViewerScript("\\correc.txt"), history);

    const std::string script = ViewerScript("\\cortest.txt");
    const std::string line4 = script.substr(script.rfind("objshell"));
    EXPECT_EQ(std::count(line4.begin(), line4.end(), '"'), 8);
    // rfind with position 0 is a prefix test. It pins that no blank comes between ShellExecute and
    // its first quote.
    EXPECT_EQ(line4.rfind("objshell.ShellExecute\"", 0), 0u);
}

TEST(ShowReport, WritesItsScriptAndShowsTheReportByEitherRoute) {
    for (bool scriptHost : {false, true}) {
        SCOPED_TRACE(scriptHost ? "script host" : "text viewer");
        ScopedWorkDir dir;
        FakePlatform platform;
        platform.hasScriptHost = scriptHost;
        const std::int64_t task = ShowReport(platform);
        EXPECT_TRUE(platform.messages.empty());
        EXPECT_EQ(ScopedWorkDir::Read("cortestshow.vbs"), kReportScript);
        ExpectShown(platform, "cortestshow.vbs", "cortest.txt");
        // The text-viewer route returns 1 rather than a task id; the script-host route returns the
        // id the platform handed out.
        EXPECT_EQ(task, scriptHost ? platform.nextTaskId : 1);
    }
}

TEST(ShowReport, ViewerThatCannotStartIsReported) {
    for (bool scriptHost : {false, true}) {
        ScopedWorkDir dir;
        FakePlatform platform;
        platform.hasScriptHost = scriptHost;
        FailViewer(platform);
        // Failure gives 0 and exactly one message naming the file. Only the script-host message
        // must also name Wscript.exe.
        EXPECT_EQ(ShowReport(platform), 0);
        ASSERT_EQ(platform.messages.size(), 1u);
        if (scriptHost) {
            EXPECT_NE(platform.messages[0].find("Wscript.exe"), std::string::npos);
        }
        EXPECT_NE(platform.messages[0].find("cortest.txt"), std::string::npos);
    }
}

// Script host: the script is complete when Wscript.exe is started and still present during the
// single 4-second wait. It is deleted once the action returns.
TEST(ShowHistory, ScriptHostGetsFourSecondsToReadTheScriptWhichIsDeletedAfter) {
    ScopedWorkDir dir;
    WatchingPlatform platform;
    platform.hasScriptHost = true;
    EXPECT_NE(ShowHistory(platform), 0);
    const std::string expected = ViewerScript("\\correc.txt");
    EXPECT_EQ(platform.scriptAtStart, expected);
    EXPECT_EQ(platform.waits, std::vector<double>{4.0});
    EXPECT_EQ(platform.scriptSeenAtWait, std::vector<std::string>{expected});
    EXPECT_FALSE(ScopedWorkDir::Exists("corshow.vbs"));
    ExpectShown(platform, "corshow.vbs", "correc.txt");
    EXPECT_TRUE(platform.messages.empty());
}

// Without a script host the action returns 1 and records no waits.
TEST(ShowHistory, TextViewerOpensTheFileWithoutAnyWait) {
    ScopedWorkDir dir;
    WatchingPlatform platform;
    EXPECT_EQ(ShowHistory(platform), 1);
    // The script is still written and deleted, but nothing waits for it.
    EXPECT_EQ(platform.scriptAtStart, ViewerScript("\\correc.txt"));
    EXPECT_TRUE(platform.waits.empty());
    EXPECT_FALSE(ScopedWorkDir::Exists("corshow.vbs"));
    ExpectShown(platform, "corshow.vbs", "correc.txt");
}

// A failed start skips the wait but still deletes the script, on both routes.
TEST(ShowHistory, ViewerThatCannotStartIsReportedWithoutWaiting) {
    for (bool scriptHost : {false, true}) {
        ScopedWorkDir dir;
        FakePlatform platform;
        platform.hasScriptHost = scriptHost;
        FailViewer(platform);
        EXPECT_EQ(ShowHistory(platform), 0);
        ASSERT_EQ(platform.messages.size(), 1u);
        EXPECT_NE(platform.messages[0].find("correc.txt"), std::string::npos);
        EXPECT_TRUE(platform.waits.empty());
        EXPECT_FALSE(ScopedWorkDir::Exists("corshow.vbs"));
    }
}

// Options > View Run Log shows corvanelog.txt as View History shows correc.txt: where there is a
// script host, Notepad through its script (never the program the .txt files are associated
// with), the script deleted once the host has read it.
TEST(ShowRunLog, ScriptHostShowsTheLogInNotepadThroughItsScript) {
    ScopedWorkDir dir;
    WatchingPlatform platform("corvanelogshow.vbs");
    platform.hasScriptHost = true;
    // The id returned is the one the fake platform gave the Wscript.exe start.
    EXPECT_EQ(ShowRunLog(platform), platform.nextTaskId);
    const std::string expected = ViewerScript("\\corvanelog.txt");
    // Pins the script's fourth line to the log file, not to the file name used by the other
    // viewers.
    EXPECT_NE(expected.find("\"notepad.exe \", curdir & \"\\corvanelog.txt\""), std::string::npos)
        << expected;
    EXPECT_EQ(platform.scriptAtStart, expected);
    EXPECT_EQ(platform.waits, std::vector<double>{4.0});
    EXPECT_EQ(platform.scriptSeenAtWait, std::vector<std::string>{expected});
    EXPECT_FALSE(ScopedWorkDir::Exists("corvanelogshow.vbs"));
    ExpectShown(platform, "corvanelogshow.vbs", "corvanelog.txt");
    EXPECT_TRUE(platform.messages.empty());
}

TEST(ShowRunLog, TextViewerOpensTheLogItselfWithoutAnyWait) {
    ScopedWorkDir dir;
    WatchingPlatform platform("corvanelogshow.vbs");
    EXPECT_EQ(ShowRunLog(platform), 1);
    EXPECT_TRUE(platform.waits.empty());
    EXPECT_FALSE(ScopedWorkDir::Exists("corvanelogshow.vbs"));
    ExpectShown(platform, "corvanelogshow.vbs", "corvanelog.txt");
    EXPECT_TRUE(platform.messages.empty());
}

TEST(ShowRunLog, ViewerThatCannotStartIsReported) {
    for (bool scriptHost : {false, true}) {
        SCOPED_TRACE(scriptHost ? "script host" : "text viewer");
        ScopedWorkDir dir;
        FakePlatform platform;
        platform.hasScriptHost = scriptHost;
        FailViewer(platform);
        EXPECT_EQ(ShowRunLog(platform), 0);
        // The message names the program on the script-host route and a generic "a text viewer"
        // otherwise. The whole text is compared exactly.
        const std::string viewer = scriptHost ? "Wscript.exe" : "a text viewer";
        EXPECT_EQ(platform.messages,
                  std::vector<std::string>{"Cannot start " + viewer +
                                           " to show corvanelog.txt. The file can be opened with "
                                           "any text editor."});
        EXPECT_TRUE(platform.waits.empty());
        EXPECT_FALSE(ScopedWorkDir::Exists("corvanelogshow.vbs"));
    }
}

// Three calls on one platform: a fresh platform's task id is returned, then a zero id gives the
// "Cannot find" message, then a set startProblem is reported verbatim instead.
TEST(StartManager, StartsRovixkitAndReportsAFailedStart) {
    ScopedWorkDir dir;
    FakePlatform platform;
    EXPECT_EQ(StartManager(platform), 4242);
    ASSERT_EQ(platform.starts.size(), 1u);
    EXPECT_EQ(platform.starts[0].program, "rovixkit.exe");
    EXPECT_TRUE(platform.starts[0].arguments.empty());
    EXPECT_TRUE(platform.messages.empty());

    platform.nextTaskId = 0;
    EXPECT_EQ(StartManager(platform), 0);
    EXPECT_EQ(platform.messages, std::vector<std::string>{"Cannot find rovixkit.exe."});

    // Cleared so the third check sees only the message from the third call.
    platform.messages.clear();
    platform.startProblem = "rovixkit.exe in the working folder cannot be started: it is a folder.";
    EXPECT_EQ(StartManager(platform), 0);
    EXPECT_EQ(platform.messages, std::vector<std::string>{platform.startProblem});
}

}  // namespace
}  // namespace corvane
