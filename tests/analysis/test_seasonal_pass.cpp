/*
 * Tests the seasonal pass, which reads correc.txt, writes the cortest.txt report and may return
 * new averages for later runs. The Program helper plays the caller. It runs each SeasonalInput
 * through RunSeasonalPass with the separator it holds, collects any message, and replaces its kept
 * averages only when the outcome carries new ones. The tests check that enough records replace the
 * averages. They also check that too few records, a missing or unreadable history, or an
 * unwritable report leave the averages untouched, and that cortest.txt never holds an older pass's
 * report.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "analysis/seasonal_pass.h"
#include "support/correc_lines.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

using testkit::Days;
using testkit::HistoryContent;
using testkit::HistoryLine;
using testkit::HistoryRow;
using testkit::ScopedWorkDir;

// The pass date that every test starts from, given as strings, with prior years included; the
// separator here is overwritten by Program::Pass.
const SeasonalInput kMay17{"2014", "5", "17", true, '.'};

// Builds a history of n identical rows spanning days 4900 to 4901 with the given tp text, so all
// rows fall in one season; for example Rows(5, "0.25") yields a tpcor of 0.25 once enough rows are
// read.
std::string Rows(int n, const std::string& tp) {
    HistoryRow row = Days(4900, 4901);
    row.tp = tp;
    return HistoryContent(std::vector<HistoryRow>(n, row));
}

// What the program keeps between passes, and the messages it showed.
struct Program {
    SeasonalAverages averages{};
    std::vector<std::string> messages;
    char separator = '.';

    // Puts the program's separator onto the input before the pass, as the caller does. An outcome
    // without averages leaves the previous ones in place, which the few-records and failure tests
    // rely on.
    SeasonalResult Pass(SeasonalInput input) {
        input.separator = separator;
        SeasonalPassOutcome outcome = RunSeasonalPass(input);
        if (!outcome.message.empty()) messages.push_back(outcome.message);
        if (outcome.averages) averages = *outcome.averages;
        return outcome.result;
    }
};

void ExpectAverages(const Program& program, double tp, double rg) {
    EXPECT_DOUBLE_EQ(program.averages.tpcor, tp);
    EXPECT_DOUBLE_EQ(program.averages.rgcor, rg);
}

TEST(SeasonalPass, WritesTheReportAndReplacesTheAverages) {
    ScopedWorkDir dir;
    Program program;
    program.separator = ',';
    ScopedWorkDir::Write("correc.txt", Rows(5, "0.25"));
    // The stale report is longer than the new one, so an exact match afterwards shows the whole
    // file was replaced, not just its start.
    ScopedWorkDir::Write("cortest.txt", "an older report that is longer than the new one ...");
    const SeasonalResult r = program.Pass(kMay17);
    EXPECT_TRUE(program.messages.empty());
    EXPECT_EQ(ScopedWorkDir::Read("cortest.txt"), r.report);
    EXPECT_NE(r.report.find(" ,25 "), std::string::npos);  // the platform's separator
    ExpectAverages(program, 0.25, 1);
}

TEST(SeasonalPass, FewRecordsKeepTheAveragesOfTheLastFullPass) {
    ScopedWorkDir dir;
    Program program;
    // Before any full pass the averages are 0 and stay so.
    ScopedWorkDir::Write("correc.txt", Rows(4, "0.3"));
    program.Pass(kMay17);
    ASSERT_EQ(program.messages, std::vector<std::string>{kFewRecordsMessage});
    ExpectAverages(program, 0, 0);

    // Six records are enough, so this pass replaces the averages: tpcor becomes 0.2 and rgcor 1.
    ScopedWorkDir::Write("correc.txt", Rows(6, "0.2"));
    program.Pass(kMay17);
    ExpectAverages(program, 0.2, 1);

    // Neither the message box nor a pass without it disturbs them.
    for (bool priorYears : {true, false}) {
        program.messages.clear();
        ScopedWorkDir::Write("correc.txt", Rows(4, "0.9"));
        SeasonalInput input = kMay17;
        input.includePriorYears = priorYears;
        const SeasonalResult r = program.Pass(input);
        // Only the pass with prior years included shows the few-records message; in both cases the
        // averages stay those of the six-record pass.
        EXPECT_EQ(program.messages.size(), priorYears ? 1u : 0u);
        ExpectAverages(program, 0.2, 1);
        EXPECT_EQ(ScopedWorkDir::Read("cortest.txt"), r.report);
        // Without enough selected records the report carries no "n = " count line.
        EXPECT_EQ(r.report.find("n = "), std::string::npos);
    }
}

TEST(SeasonalPass, HistoryFailuresGiveOneMessageAndKeepTheAverages) {
    // A history line with two extra trailing fields. After five good rows it is the line the
    // message must cite as 8.
    const std::string badLine = HistoryLine(Days(4900, 4901)) + "  25th  26th\r\n";
    struct Case {
        const char* name;
        bool exists;
        std::string content;
        std::string mentions;  // besides the file name
        // True only for the cases whose file got past the header, where the fresh report starts
        // with its "Values selected" heading.
        bool headingsInReport;
    } cases[] = {
        {"missing", false, "", "", false},
        {"no header", true, "x\r\n   date\r\n", "", false},
        {"nothing after the header", true, "x\r\n  date\r\n", "", true},
        {"line beyond the limits", true, Rows(5, "0.4") + badLine, "8", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedWorkDir dir;
        Program program;
        // Distinct non-zero values, so any replacement would show; the fifth field is the one read
        // back as nblWeight.
        program.averages = {1, 2, 3, 4, 5};
        if (c.exists) ScopedWorkDir::Write("correc.txt", c.content);
        // A stale report that must be gone even though the pass fails.
        ScopedWorkDir::Write("cortest.txt", "stale report");
        program.Pass(kMay17);
        ASSERT_EQ(program.messages.size(), 1u);
        EXPECT_NE(program.messages[0].find("correc.txt"), std::string::npos);
        // An empty mentions string is found at position 0, so this check only binds in the
        // line-limit case.
        EXPECT_NE(program.messages[0].find(c.mentions), std::string::npos);
        ExpectAverages(program, 1, 2);
        EXPECT_DOUBLE_EQ(program.averages.nblWeight, 5);
        // The report never shows an older pass.
        const std::string report = ScopedWorkDir::Read("cortest.txt");
        // rfind with a start of 0 tests whether the report begins with the heading.
        EXPECT_EQ(report.rfind("Values selected", 0) == 0, c.headingsInReport);
        EXPECT_EQ(report.find("stale"), std::string::npos);
        EXPECT_EQ(report.find("n = "), std::string::npos);
    }
}

TEST(SeasonalPass, ReportThatCannotBeWrittenEndsThePass) {
    ScopedWorkDir dir;
    Program program;
    // One kept value is enough to see that a failed report write leaves the averages alone.
    program.averages.tpcor = 7;
    ScopedWorkDir::Write("correc.txt", Rows(5, "0.25"));
    std::filesystem::create_directory("cortest.txt");  // in the way of the report
    program.Pass(kMay17);
    ASSERT_EQ(program.messages.size(), 1u);
    EXPECT_NE(program.messages[0].find("cortest.txt"), std::string::npos);
    EXPECT_DOUBLE_EQ(program.averages.tpcor, 7);

    // A pass that would show the few-records message shows only the one about the report.
    program.messages.clear();
    ScopedWorkDir::Write("correc.txt", Rows(2, "0.25"));
    program.Pass(kMay17);
    ASSERT_EQ(program.messages.size(), 1u);
    EXPECT_NE(program.messages[0].find("cortest.txt"), std::string::npos);
}

}  // namespace
}  // namespace corvane
