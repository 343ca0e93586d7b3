// The run launcher alone, on the settings model and a run journal, without the program session:
// the averages a run's seasonal pass forms come back to it and go to the next run, and a run that
// made its start asks for the program's close when close-after-execution is checked.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <string>
#include <vector>

#include "analysis/seasonal_analysis.h"
#include "platform/fake_platform.h"
#include "platform/file_append.h"
#include "run/run_journal.h"
#include "run/run_launcher.h"
#include "run/run_settings.h"
#include "support/correc_lines.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

using Dir = testkit::ScopedWorkDir;

// Analyses whose midpoints lie in the season of 17 May one year back, `tp` each.
std::string History(int records, const std::string& tp) {
    testkit::HistoryRow row = testkit::Days(4900, 4901);
    row.tp = tp;
    return testkit::HistoryContent(std::vector<testkit::HistoryRow>(records, row));
}

class RunLauncherTest : public ::testing::Test {
  protected:
    RunLauncherTest() {
        platform.SetClock(2014, 5, 17, 9 * 3600);
        settings.EditControls([](ControlValues& c) {
            c.yearText = "2014";
            c.monthText = "5";
            c.dayText = "17";
            c.includePriorYears = true;
        });
    }
    // One clicked run; the instruction file it wrote.
    std::string RunOnce() {
        launcher.RunImmediately();
        platform.EndProgram(platform.running.back().task, false, 0);
        return Dir::Read("cvrt.txt");
    }

    Dir dir;
    FakePlatform platform;
    RunSettings settings;
    RunJournal journal{AppendOnOwnLine};
    RunLauncher launcher{platform, settings, journal};
};

TEST_F(RunLauncherTest, AveragesFormedByARunsPassAreKeptForTheNextRun) {
    Dir::Write("correc.txt", History(5, "0.25"));
    const std::string formed = RunOnce();
    EXPECT_DOUBLE_EQ(launcher.Averages().tpcor, 0.25);
    EXPECT_TRUE(platform.messages.empty());

    // Too few records now: the pass says so, and the run hands on the averages kept.
    Dir::Write("correc.txt", History(4, "0.9"));
    EXPECT_EQ(RunOnce(), formed);
    EXPECT_EQ(platform.messages, std::vector<std::string>{kFewRecordsMessage});
    EXPECT_DOUBLE_EQ(launcher.Averages().tpcor, 0.25);

    // Without them the same run writes other averages: the file above held the kept ones.
    launcher.KeepSeasonalAverages({});
    EXPECT_NE(RunOnce(), formed);
}

TEST_F(RunLauncherTest, ARunThatMadeItsStartAsksForTheCloseWhenCloseAfterRunIsChecked) {
    const struct {
        const char* what;
        bool closeAfterRun;
        const char* period;
        std::int64_t task;  // 0: rovix.exe cannot be started
        bool closes;
    } cases[] = {
        {"started", true, "60", 4242, true},
        {"could not start", true, "60", 0, true},
        {"not made", true, "sixty", 4242, false},
        {"box clear", false, "60", 4242, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        settings.EditControls([&](ControlValues& v) {
            v.closeAfterRun = c.closeAfterRun;
            v.periodText = c.period;
            v.includePriorYears = false;
        });
        platform.nextTaskId = c.task;
        QSignalSpy close(&launcher, &RunLauncher::closeRequested);
        launcher.RunImmediately();
        EXPECT_EQ(close.size(), c.closes ? 1 : 0);
        for (const auto& running : std::vector(platform.running)) {
            platform.EndProgram(running.task, false, 0);
        }
    }
}

}  // namespace
}  // namespace corvane
