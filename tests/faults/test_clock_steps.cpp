// The real program, left running with the scheduler ON while its wall clock is stepped: the clock
// jumping over a window (with and without catch-up), the clock running into a window, runs whose
// message box nobody answers, and restarts around a window whatever became of the log.
// libfaketime, preloaded into the program, takes the wall time from a file that the test
// rewrites; the monotonic clock stays real, so Qt's timers tick at their usual pace. Skipped
// where libfaketime is not installed.
//
// The same cases run against the Windows program under wine (scripts/windows-trust.sh sets
// CORVANE_WINE_PROGRAM; see faults/stepped_program.h).
#include <gtest/gtest.h>

#ifndef _WIN32
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "faults/stepped_program.h"
#include "genhistory/history_generator.h"
#include "support/settings_text.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using Dir = testkit::ScopedWorkDir;
using namespace std::chrono_literals;

using testkit::SteppedProgram;

class ClockSteps : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string missing = SteppedProgram::Target().Missing();
        if (!missing.empty()) GTEST_SKIP() << missing;
    }
};

struct JumpCase {
    const char* name;
    bool catchUp;
};

void PrintTo(const JumpCase& c, std::ostream* os) { *os << c.name; }

class ClockJump : public ClockSteps, public ::testing::WithParamInterface<JumpCase> {};

// The clock jumps from before the 2:30 window to 2:40: the log says which window was missed and
// from where the clock jumped; only with catch-up on is that window made up for, by exactly one
// run. The settings file is never rewritten either way.
TEST_P(ClockJump, OverTheWindow) {
    const JumpCase& c = GetParam();
    SteppedProgram program;
    const std::string settings =
        testkit::SettingsText{.schedulerOn = true, .catchUp = c.catchUp}.Bytes();
    Dir::Write("cvrtinit.txt", settings);
    ASSERT_TRUE(program.Start("2021-02-20 02:29:50"));

    program.SetClock("@2021-02-20 02:40:00");
    const std::string missed = "scheduled window 02:30:00 missed (clock jumped from 02:29:50 to ";
    ASSERT_TRUE(program.WaitFor([&] { return !program.LogLines(missed).empty(); }))
        << program.Log() << program.Output();
    if (c.catchUp) {
        const auto started = [&] {
            return program.LogLines("catch-up run started (window 02:30:00 missed)");
        };
        ASSERT_TRUE(program.WaitFor([&] { return !started().empty(); })) << program.Log();
        ASSERT_TRUE(program.WaitFor([&] { return program.Finished(started().front()); }))
            << program.Log() << program.Output();
        EXPECT_EQ(started().front().rfind("2021-02-20 02:40:0", 0), 0u) << program.Log();
        // What rovix.exe was asked to do and did: the 60 days before the date, one analysis.
        EXPECT_EQ(Dir::Read("cvrt.txt"), "c:\\fc\r\nAtlanta\r\n15525\r\n6793\r\n");
        EXPECT_EQ(Dir::Read("rovixjob.txt"), "2\r\n");
        EXPECT_NE(Dir::Read("correc.txt").find("2/20/2021  2:40:0"), std::string::npos);
    }
    // A few more ticks: nothing further happens.
    std::this_thread::sleep_for(3s);
    ASSERT_TRUE(program.Running()) << program.Output();
    const std::vector<std::string> missedLines = program.LogLines(missed);
    ASSERT_EQ(missedLines.size(), 1u) << program.Log();
    EXPECT_EQ(missedLines[0].rfind("2021-02-20 02:40:0", 0), 0u) << program.Log();
    EXPECT_EQ(program.LogLines("catch-up run started").size(), c.catchUp ? 1u : 0u)
        << program.Log();
    EXPECT_TRUE(program.LogLines("scheduled run started").empty()) << program.Log();
    EXPECT_EQ(Dir::Exists("cvrt.txt"), c.catchUp);
    EXPECT_EQ(Dir::Exists("rovixjob.txt"), c.catchUp);
    EXPECT_EQ(Dir::Exists("correc.txt"), c.catchUp);
    EXPECT_EQ(Dir::Read("cvrtinit.txt"), settings);
}

INSTANTIATE_TEST_SUITE_P(CatchUp, ClockJump,
                         ::testing::Values(JumpCase{"On", true}, JumpCase{"Off", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The clock runs into the window: one scheduled run, its end logged once rovix.exe is done, and
// nothing missed.
TEST_F(ClockSteps, RunningIntoTheWindowRunsOnce) {
    SteppedProgram program;
    Dir::Write("cvrtinit.txt", testkit::SettingsText{.schedulerOn = true}.Bytes());
    ASSERT_TRUE(program.Start("2021-02-20 02:29:58"));

    program.SetClock("@2021-02-20 02:29:59");
    const auto started = [&] { return program.LogLines("scheduled run started"); };
    ASSERT_TRUE(program.WaitFor([&] { return !started().empty(); }))
        << program.Log() << program.Output();
    ASSERT_TRUE(program.WaitFor([&] { return program.Finished(started().front()); }))
        << program.Log() << program.Output();
    // Past the window's three seconds: no second run.
    std::this_thread::sleep_for(4s);
    ASSERT_TRUE(program.Running()) << program.Output();
    ASSERT_EQ(started().size(), 1u) << program.Log();
    EXPECT_EQ(started()[0].rfind("2021-02-20 02:30:0", 0), 0u) << program.Log();
    EXPECT_NE(started()[0].find("period 2020-12-19 to 2021-02-16 (60 days), prior years no"),
              std::string::npos)
        << program.Log();
    EXPECT_EQ(program.LogLines("rovix.exe (task ").size(), 1u) << program.Log();
    EXPECT_TRUE(program.LogLines("missed").empty()) << program.Log();
    EXPECT_EQ(Dir::Read("cvrt.txt"), "c:\\fc\r\nAtlanta\r\n15525\r\n6793\r\n");
}

// With prior years included and no history, a run first shows a message that nobody answers
// here: the modal box stays open and the run waits in it. Later windows still get their runs,
// one each: the next day's run shows a box of its own (still no history), and once a history
// exists the runs after it write their files and start rovix.exe, all while the earlier boxes
// stay open. The runs whose message is open never reach rovix.exe.
TEST_F(ClockSteps, OpenMessageBoxesNeverStopLaterRuns) {
    SteppedProgram program;
    Dir::Write("cvrtinit.txt",
               testkit::SettingsText{.schedulerOn = true, .includePriorYears = true}.Bytes());
    ASSERT_TRUE(program.Start("2021-02-20 02:29:58"));

    // Each run's seasonal pass writes its (empty) report, then shows why it failed. The report
    // is taken away at once: the window's later ticks make no second run while the first waits.
    for (const char* day : {"2021-02-20", "2021-02-21"}) {
        SCOPED_TRACE(day);
        program.SetClock(std::string("@") + day + " 02:30:00");
        ASSERT_TRUE(program.WaitFor([] { return Dir::Exists("cortest.txt"); }))
            << "no run began; earlier message boxes are open" << program.Log() << program.Output();
        fs::remove("cortest.txt");
        std::this_thread::sleep_for(4s);
        EXPECT_FALSE(Dir::Exists("cortest.txt")) << "a second run in the same window";
    }
    ASSERT_TRUE(program.Running()) << program.Output();
    EXPECT_FALSE(Dir::Exists("cvrt.txt"));
    EXPECT_TRUE(program.LogLines("run started").empty()) << program.Log();

    // A history with the same season one and two years back: the pass shows nothing.
    HistoryOptions options;
    options.endYear = 2021;
    options.endMonth = 2;
    options.endDay = 19;
    const std::string history = GenerateHistory(options);
    Dir::Write("correc.txt", history);
    for (const char* day : {"2021-02-22", "2021-02-23"}) {
        SCOPED_TRACE(day);
        program.SetClock(std::string("@") + day + " 02:30:00");
        const std::string stamp = std::string(day) + " 02:30:0";
        const auto started = [&] {
            for (const std::string& line : program.LogLines("scheduled run started")) {
                if (line.rfind(stamp, 0) == 0) return line;
            }
            return std::string();
        };
        ASSERT_TRUE(program.WaitFor([&] { return !started().empty(); }))
            << program.Log() << program.Output();
        EXPECT_NE(started().find("prior years yes"), std::string::npos) << started();
        ASSERT_TRUE(program.WaitFor([&] { return program.Finished(started()); }))
            << program.Log() << program.Output();
    }
    // Past the last window: no further run.
    std::this_thread::sleep_for(4s);
    ASSERT_TRUE(program.Running()) << program.Output();
    EXPECT_EQ(program.LogLines("scheduled run started").size(), 2u) << program.Log();
    EXPECT_EQ(program.LogLines("rovix.exe (task ").size(), 2u) << program.Log();
    // The two runs whose message is still open stood aside, each with its line.
    const std::vector<std::string> asides = program.LogLines("not made");
    ASSERT_EQ(asides.size(), 2u) << program.Log();
    for (std::size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(asides[k], std::string(k == 0 ? "2021-02-20" : "2021-02-21") +
                                 " 02:30:00  scheduled run not made: a later run began while its "
                                 "message was open")
            << program.Log();
    }
    // The last run's instructions carry the prior-years averages; rovix.exe added its lines.
    const std::string instructions = Dir::Read("cvrt.txt");
    EXPECT_EQ(instructions.rfind("c:\\fc\r\nAtlanta\r\n", 0), 0u) << instructions;
    EXPECT_EQ(std::count(instructions.begin(), instructions.end(), '\n'), 9) << instructions;
    const std::string grown = Dir::Read("correc.txt");
    ASSERT_EQ(grown.rfind(history, 0), 0u);
    EXPECT_NE(grown.find("2/22/2021  2:30:0", history.size()), std::string::npos);
    EXPECT_NE(grown.find("2/23/2021  2:30:0", history.size()), std::string::npos);
}

// The analyses rovix.exe appended on a day between 2 and 3 AM ("2/20/2021  2:"): the window's
// run, and any catch-up run of it.
std::size_t AnalysesOf(const std::string& day) {
    const std::string history = Dir::Read("correc.txt");
    std::size_t n = 0;
    for (std::size_t at = history.find(day); at != std::string::npos;
         at = history.find(day, at + 1)) {
        ++n;
    }
    return n;
}

struct RestartCase {
    const char* name;
    std::function<void()> betweenRuns;  // what befalls the log while the program is stopped
    // The note of the last window removed with it: what the log says is all there is to go by.
    bool noteRemoved;
};

void PrintTo(const RestartCase& c, std::ostream* os) { *os << c.name; }

class Restart : public ClockSteps, public ::testing::WithParamInterface<RestartCase> {};

// The window runs; the program is stopped, and started again inside the same window and again
// after it, with catch-up on: whatever befell the log, the window has made one analysis. Where
// the log still holds the run (kept, renamed to the old log, torn after it) the note of the last
// window is removed too, so that the log's own reading is what keeps the window from a second
// run; where the log is gone the note does. The next day's line begins on a line of its own.
TEST_P(Restart, AroundTheWindowRunsItOnce) {
    SteppedProgram program;
    Dir::Write("cvrtinit.txt", testkit::SettingsText{.schedulerOn = true, .catchUp = true}.Bytes());
    ASSERT_TRUE(program.Start("2021-02-20 02:29:58"));
    program.SetClock("@2021-02-20 02:29:59");
    const auto started = [&] { return program.LogLines("scheduled run started"); };
    ASSERT_TRUE(program.WaitFor([&] { return !started().empty(); }))
        << program.Log() << program.Output();
    ASSERT_TRUE(program.WaitFor([&] { return program.Finished(started().front()); }))
        << program.Log() << program.Output();
    const std::string day = "2/20/2021  2:";
    ASSERT_EQ(AnalysesOf(day), 1u) << program.Log() << Dir::Read("correc.txt");

    program.Stop();
    GetParam().betweenRuns();
    if (GetParam().noteRemoved) {
        ASSERT_TRUE(fs::remove("corvanewindow.txt"));
    }
    ASSERT_TRUE(program.Start("2021-02-20 02:30:02"));  // held inside the window
    program.Stop();
    ASSERT_TRUE(program.Start("2021-02-20 02:40:00"));  // after it
    EXPECT_EQ(AnalysesOf(day), 1u) << program.Log();

    program.SetClock("@2021-02-21 02:29:59");
    const auto nextDay = [&] { return program.LogLines("2021-02-21 02:30:0"); };
    ASSERT_TRUE(program.WaitFor([&] { return !nextDay().empty(); })) << program.Log();
    EXPECT_EQ(nextDay().front().rfind("2021-02-21 02:30:0", 0), 0u) << program.Log();
    std::this_thread::sleep_for(3s);
    EXPECT_EQ(AnalysesOf(day), 1u) << program.Log();
    EXPECT_TRUE(program.LogLines("missed").empty()) << program.Log();
}

INSTANTIATE_TEST_SUITE_P(
    LogFates, Restart,
    ::testing::Values(RestartCase{"Kept", [] {}, true},
                      RestartCase{"Rotated",
                                  [] { fs::rename("corvanelog.txt", "corvanelog.old.txt"); }, true},
                      RestartCase{"TornLastLine",
                                  [] {
                                      std::string log = Dir::Read("corvanelog.txt");
                                      Dir::Write("corvanelog.txt", log + "2021-02-20 02:3");
                                  },
                                  true},
                      RestartCase{"Removed", [] { fs::remove("corvanelog.txt"); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Started in a window's last second, the clock going: the window is run (or, on a machine too
// slow to start within that second, logged as missed), never passed over in silence.
TEST_F(ClockSteps, StartedInTheWindowsLastSecondIsNeverLostInSilence) {
    SteppedProgram program;
    Dir::Write("cvrtinit.txt", testkit::SettingsText{.schedulerOn = true}.Bytes());
    ASSERT_TRUE(program.Start("@2021-02-20 02:30:02"));
    std::this_thread::sleep_for(2s);
    const std::size_t runs = program.LogLines("scheduled run started").size();
    const std::size_t missed =
        program.LogLines("scheduled window 02:30:00 missed (the program was not running)").size();
    EXPECT_EQ(runs + missed, 1u) << program.Log() << program.Output();
}

// A link planted under the log's name is not followed: the file it points to stays as it was,
// and the run is made all the same.
TEST_F(ClockSteps, ALinkInTheLogsPlaceIsNotFollowed) {
    if (SteppedProgram::Target().wine) {
        GTEST_SKIP() << "wine 8 shows a Linux link to Windows programs as the file it points to, "
                        "not as a link (reparse point): none can be planted here";
    }
    SteppedProgram program;
    Dir::Write("cvrtinit.txt", testkit::SettingsText{.schedulerOn = true}.Bytes());
    Dir::Write("../outside.txt", "");
    fs::create_symlink("../outside.txt", "corvanelog.txt");
    ASSERT_TRUE(program.Start("2021-02-20 02:29:58"));
    program.SetClock("@2021-02-20 02:29:59");
    ASSERT_TRUE(program.WaitFor([] { return AnalysesOf("2/20/2021  2:") == 1; }))
        << program.Output();
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(Dir::Read("../outside.txt"), "");
    EXPECT_TRUE(fs::is_symlink("corvanelog.txt"));
}

}  // namespace
}  // namespace corvane
#endif
