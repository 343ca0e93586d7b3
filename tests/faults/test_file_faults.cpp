// The main window in a folder that refuses its writes: read-only, or on a full filesystem.
// Start-up, a run and Close Program each name the file they could not write, the program goes on,
// and every old file stays as it was, with no temporary file left behind.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <QAbstractButton>
#include <QLineEdit>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "app/control_values.h"
#include "app/main_window.h"
#include "app/program_session.h"
#include "faults/fault_folders.h"
#include "platform/fake_platform.h"
#include "support/settings_text.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

using Dir = testkit::ScopedWorkDir;
using testkit::FaultFolder;

const std::map<std::string, std::string> kOldFiles = {
    {"cvrtinit.txt", testkit::SettingsText{.site = "Boise"}.Bytes()},
    {"corvaneopen.txt", "0\r\n"},
    {"cvrt.txt", "c:\\old\r\nBoise\r\n15000\r\n6000\r\n"},
    {"rovixjob.txt", "2\r\n"},
};

enum class Fault { ReadOnly, Full };

struct Case {
    const char* name;
    Fault fault;
    const char* reasonWords;  // one of them is in the message's reason, '|' between them
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class WriteFaults : public ::testing::TestWithParam<Case> {};

// Every message names one of the program's files and says that it could not be written.
void ExpectNamed(const std::vector<std::string>& messages, const std::string& file, const Case& c) {
    ASSERT_FALSE(messages.empty()) << "no message for " << file;
    const std::string& m = messages.front();
    EXPECT_NE(m.find("The file " + file + " could not be written"), std::string::npos) << m;
    bool reasonGiven = false;
    std::string words = c.reasonWords;
    for (std::size_t start = 0, bar; start <= words.size(); start = bar + 1) {
        bar = words.find('|', start);
        if (bar == std::string::npos) bar = words.size();
        reasonGiven = reasonGiven || m.find(words.substr(start, bar - start)) != std::string::npos;
    }
    EXPECT_TRUE(reasonGiven) << m;
}

TEST_P(WriteFaults, NamedMessageOldFilesKeptProgramGoesOn) {
    const Case& c = GetParam();
    Dir dir;
    FaultFolder folder(dir.path());
    std::string reason;
    if (c.fault == Fault::Full) {
        reason = folder.MountSmallFilesystem(16);
        if (!reason.empty()) GTEST_SKIP() << "no small filesystem here: " << reason;
    }
    for (const auto& [name, bytes] : kOldFiles) Dir::Write(name, bytes);
    if (c.fault == Fault::ReadOnly) {
        reason = folder.MakeReadOnly();
        if (!reason.empty()) GTEST_SKIP() << "cannot make a read-only folder: " << reason;
    } else {
        FaultFolder::Fill();
    }
    const std::vector<std::string> namesBefore = folder.Names();

    FakePlatform platform;
    platform.SetClock(2021, 2, 20, 9 * 3600);
    ProgramSession controller(platform);
    MainWindow window(controller, platform);

    // Start-up: the marker cannot be written; the settings are still read.
    EXPECT_FALSE(controller.StartUp());
    ASSERT_EQ(platform.messages.size(), 1u) << platform.messages.back();
    ExpectNamed(platform.messages, "corvaneopen.txt", c);
    EXPECT_EQ(window.findChild<QLineEdit*>(control_name::kSiteName)->text(), "Boise");
    EXPECT_FALSE(controller.Ended());

    // A run: one message, nothing started.
    platform.messages.clear();
    window.findChild<QAbstractButton*>(control_name::kRunButton)->click();
    EXPECT_EQ(platform.messages.size(), 1u);
    ExpectNamed(platform.messages, "cvrt.txt", c);
    EXPECT_TRUE(platform.starts.empty());
    EXPECT_FALSE(controller.Ended());

    // Close Program: the settings file is named first (the marker's own message follows).
    platform.messages.clear();
    window.findChild<QLineEdit*>(control_name::kSiteName)->setText("Changed");
    controller.CloseProgram();
    ExpectNamed(platform.messages, "cvrtinit.txt", c);
    for (const std::string& m : platform.messages) {
        EXPECT_TRUE(m.find("cvrtinit.txt") != std::string::npos ||
                    m.find("corvaneopen.txt") != std::string::npos)
            << m;
    }

    for (const auto& [name, bytes] : kOldFiles) EXPECT_EQ(Dir::Read(name), bytes) << name;
    // No temporary or half-written file; the run log, only ever appended to, may have begun.
    std::vector<std::string> names = folder.Names();
    std::erase(names, "corvanelog.txt");
    EXPECT_EQ(names, namesBefore);
}

INSTANTIATE_TEST_SUITE_P(Folders, WriteFaults,
                         ::testing::Values(Case{"ReadOnlyFolder", Fault::ReadOnly,
                                                "Read-only|Permission denied"},
                                           Case{"FullFilesystem", Fault::Full, "full|No space"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A full filesystem fails the run's second file after the first was written: the first then
// holds the new complete contents, the second its old complete contents, and nothing starts.
TEST(WriteFaultsBetweenFiles, TriggerFileFailingAfterTheInstructionFile) {
    Dir dir;
    FaultFolder folder(dir.path());
    const std::string reason = folder.MountSmallFilesystem(16);
    if (!reason.empty()) GTEST_SKIP() << "no small filesystem here: " << reason;
    for (const auto& [name, bytes] : kOldFiles) Dir::Write(name, bytes);

    FakePlatform platform;
    platform.SetClock(2021, 2, 20, 9 * 3600);
    ProgramSession controller(platform);
    MainWindow window(controller, platform);
    controller.StartUp();
    platform.messages.clear();
    // Room for one small file only: the new instruction file takes it.
    FaultFolder::Fill();
    std::filesystem::remove("cvrt.txt");
    window.findChild<QAbstractButton*>(control_name::kRunButton)->click();
    EXPECT_EQ(Dir::Read("cvrt.txt"), "c:\\fc\r\nBoise\r\n15525\r\n6793\r\n");
    EXPECT_EQ(Dir::Read("rovixjob.txt"), kOldFiles.at("rovixjob.txt"));
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_NE(platform.messages[0].find("rovixjob.txt"), std::string::npos);
    EXPECT_TRUE(platform.starts.empty());
}

}  // namespace
}  // namespace corvane
#endif
