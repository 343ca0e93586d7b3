// One analysis run alone: how far it goes, the lines it hands on, rovix.exe's end, and a run
// that a later one overtakes while its message is open.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "platform/fake_platform.h"
#include "run/analysis_run.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

using Dir = testkit::ScopedWorkDir;

// Inputs dates every run 20 February 2021 and puts the period text in the fourth box. Folder and
// site name become the first two lines of cvrt.txt, before the encoded start and length.
RunInputs Inputs(const std::string& period = "60", bool priorYears = false) {
    RunInputs inputs;
    inputs.boxes = {"2021", "2", "20", period};
    inputs.folder = "c:\\fc";
    inputs.siteName = "Atlanta";
    inputs.includePriorYears = priorYears;
    return inputs;
}

class AnalysisRunTest : public ::testing::Test {
  protected:
    // The clock reads 09:00 on the day the boxes name, so each run is planned for today.
    AnalysisRunTest() { platform.SetClock(2021, 2, 20, 9 * 3600); }
    // Each run is built without a window and shares the fixture's averages. Its signals are caught
    // in the vectors below so a test can count the lines a run hands on.
    std::unique_ptr<AnalysisRun> Make(RunKind kind, RunInputs inputs) {
        auto run = std::make_unique<AnalysisRun>(platform, kind, std::nullopt, std::move(inputs),
                                                 averages);
        QObject::connect(run.get(), &AnalysisRun::recorded,
                         [this](const RunRecord& r) { records.push_back(r); });
        QObject::connect(run.get(), &AnalysisRun::ended,
                         [this](const RunRecord& r, const WallTime&) { ends.push_back(r); });
        QObject::connect(run.get(), &AnalysisRun::notice,
                         [this](const QString& text) { notices << text; });
        return run;
    }

    Dir dir;
    FakePlatform platform;
    SeasonalAverages averages;
    std::vector<RunRecord> records;
    std::vector<RunRecord> ends;
    QStringList notices;
};

TEST_F(AnalysisRunTest, ARunThatCannotBeMadeShowsWhyAndTouchesNothing) {
    RunInputs refused = Inputs();
    refused.nameRefusal = "The site name cannot be written.";
    struct Case {
        const char* what;
        RunInputs inputs;
    } cases[] = {{"refused name", refused}, {"bad period", Inputs("sixty")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One fixture serves both cases, so what the first case left must go before the second
        // case counts again.
        records.clear();
        platform.messages.clear();
        EXPECT_EQ(Make(RunKind::Immediate, c.inputs)->Make(), RunReach::NotMade);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].outcome, RunOutcome::NotMade);
        ASSERT_EQ(platform.messages.size(), 1u);
        // The line handed on carries the same text the user was shown.
        EXPECT_EQ(records[0].message, platform.messages[0]);
        EXPECT_TRUE(platform.starts.empty());
        EXPECT_FALSE(Dir::Exists("cvrt.txt"));
        EXPECT_FALSE(Dir::Exists("rovixjob.txt"));
    }
}

TEST_F(AnalysisRunTest, StartedRunReportsRovixEndAndNoticesOnlyAProblem) {
    std::int64_t started = -1;
    auto run = Make(RunKind::Scheduled, Inputs());
    QObject::connect(run.get(), &AnalysisRun::programStarted,
                     [&](std::int64_t task) { started = task; });
    EXPECT_EQ(run->Make(), RunReach::Started);
    // The task that programStarted reports is the one the record keeps.
    EXPECT_EQ(started, 4242);
    // 15525 and 6793 are the encoded start and length that RunPeriod's worked example gives for 20
    // February 2021 and 60 days.
    EXPECT_EQ(Dir::Read("cvrt.txt"), "c:\\fc\r\nAtlanta\r\n15525\r\n6793\r\n");
    EXPECT_TRUE(Dir::Exists("rovixjob.txt"));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].outcome, RunOutcome::Running);
    EXPECT_EQ(records[0].task, 4242);

    // The clock moves on 62 seconds before the end, so the end's record measures 62 seconds.
    platform.SetClock(2021, 2, 20, 9 * 3600 + 62);
    ASSERT_TRUE(platform.EndProgram(4242, false, 3));
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].outcome, RunOutcome::Exited);
    EXPECT_EQ(ends[0].code, 3);
    EXPECT_DOUBLE_EQ(ends[0].seconds, 62);
    // One notice, for exit code 3; the start itself raised none.
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains("exit code 3")) << notices[0].toStdString();
}

TEST_F(AnalysisRunTest, AFailedStartIsNoticedOnlyForTheSchedulersRuns) {
    // A next task id of 0 makes the start fail, with the message "Cannot find rovix.exe.".
    platform.nextTaskId = 0;
    for (RunKind kind : {RunKind::Immediate, RunKind::Scheduled, RunKind::CatchUp}) {
        SCOPED_TRACE(RunKindName(kind));
        notices.clear();
        records.clear();
        EXPECT_EQ(Make(kind, Inputs())->Make(), RunReach::StartFailed);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].outcome, RunOutcome::CouldNotStart);
        EXPECT_EQ(platform.messages.back(), "Cannot find rovix.exe.");
        // A clicked run has shown its message already; scheduled and catch-up runs also raise a
        // notice.
        EXPECT_EQ(notices.size(), kind == RunKind::Immediate ? 0 : 1);
    }
}

// Prior years on without a history: the seasonal pass shows a message first.
TEST_F(AnalysisRunTest, AnAbandonedRunLeavesOneLineInsideItsPassAndWritesNothing) {
    // Prior years are on and no history exists, so the seasonal pass opens a message before any
    // file is written, and the abandon happens inside it.
    auto run = Make(RunKind::Scheduled, Inputs("60", true));
    // Two abandons inside one message: only the first reason reaches the line, and the second adds
    // none.
    platform.onMessage = [&](const std::string&) {
        run->Abandon("a later run began while its message was open");
        run->Abandon("the program was closed while its message was open");
    };
    EXPECT_EQ(run->Make(), RunReach::Abandoned);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].outcome, RunOutcome::NotMade);
    EXPECT_EQ(records[0].message, "a later run began while its message was open");
    // Abandoned before the files, so neither cvrt.txt nor a start exists.
    EXPECT_FALSE(Dir::Exists("cvrt.txt"));
    EXPECT_TRUE(platform.starts.empty());

    // Overtaken in its failed start's message: no more line, only the stop.
    records.clear();
    // This run gets past its pass, and its start fails. It is overtaken inside the failed start's
    // message, so its one line stays CouldNotStart.
    platform.nextTaskId = 0;
    auto failing = Make(RunKind::Immediate, Inputs());
    platform.onMessage = [&](const std::string&) { failing->Abandon("a later run began"); };
    EXPECT_EQ(failing->Make(), RunReach::Abandoned);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].outcome, RunOutcome::CouldNotStart);
}

}  // namespace
}  // namespace corvane
