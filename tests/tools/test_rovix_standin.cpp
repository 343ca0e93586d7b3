// The stand-in for rovix.exe, run as a process in a fresh folder: it decodes the period of
// cvrt.txt, appends one line that the history reader takes as a record, and refuses malformed
// instruction files without touching correc.txt.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/correction_history.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

using testkit::ScopedWorkDir;

// Runs the stand-in in the current folder; true when it reported success.
bool RunStandIn() {
    // ROVIX_STANDIN_PATH is quoted so that a path with spaces stays one word. Output and errors go
    // to files in the current folder so that tests can read the message afterwards.
    const std::string command =
        std::string("\"") + ROVIX_STANDIN_PATH + "\" > standin.out 2> standin.err";
    // Any nonzero status from std::system counts as a refused run.
    return std::system(command.c_str()) == 0;
}

// The default job text "2" is the one the refusal cases show being accepted; "1" and an empty file
// are refused.
void WriteJob(const std::string& cvrt, const std::string& job = "2\r\n") {
    ScopedWorkDir::Write("cvrt.txt", cvrt);
    ScopedWorkDir::Write("rovixjob.txt", job);
}

// Joins every field of each record with a trailing '|', so that a test can match a run of
// neighbouring fields as a substring. A reader that fails at construction, or a record that fails
// to read, ends the list early with `failure` set.
std::vector<std::string> Records(const std::string& content, ReadFailure& failure) {
    std::vector<std::string> lines;
    CorrectionReader reader(content, "correc.txt", ReaderRules::Full(), failure);
    if (failure) return lines;
    CorrectionRecord record;
    while (!reader.AtEnd() && reader.NextRecord(record, failure)) {
        std::string joined;
        for (int n = 1; n <= CorrectionRecord::kFieldCount; ++n) {
            joined += std::string(record.Field(n)) + "|";
        }
        lines.push_back(joined);
    }
    return lines;
}

// A fresh correc.txt must get a preamble line, the header and exactly one 24-field record.
TEST(RovixStandIn, AppendsOneReadableLinePerRun) {
    ScopedWorkDir dir;
    // 2021-02-20 with a period of 60 days: days 7659 to 7718.
    WriteJob("C:\\NUBRA\\Forecasts\r\nNew York\r\n15525\r\n6793\r\n");
    ASSERT_TRUE(RunStandIn()) << ScopedWorkDir::Read("standin.err");

    const std::string history = ScopedWorkDir::Read("correc.txt");
    // The header must start on a new line of its own.
    EXPECT_NE(history.find("\r\n  date"), std::string::npos) << "preamble, then the header";
    ReadFailure failure;
    CorrectionReader reader(history, "correc.txt", ReaderRules::Full(), failure);
    ASSERT_FALSE(failure) << failure.Message();
    CorrectionRecord record;
    ASSERT_TRUE(reader.NextRecord(record, failure)) << failure.Message();
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(record.fieldCounter, 24);
    EXPECT_TRUE(record.Field(3) == "AM" || record.Field(3) == "PM") << record.Field(3);
    EXPECT_EQ(record.Field(4), "New_York.nbf");
    EXPECT_EQ(record.Number(5), 7659);
    EXPECT_EQ(record.Number(7), 7718);
    EXPECT_EQ(record.AnalysisLength(), 60);
    EXPECT_GT(record.Number(8), 50);
    EXPECT_LE(record.Number(8), 60);
    EXPECT_GT(record.Number(12), 0.8) << "range factor near 1";
    EXPECT_LT(record.Number(12), 1.2);
    EXPECT_GT(record.Number(18), 0) << "mean absolute error";
    EXPECT_EQ(record.Field(19), "F");
    EXPECT_EQ(record.Field(24), "0");
    EXPECT_EQ(history.substr(history.size() - 2), "\r\n");

    // A second run appends below the first, without a second header.
    WriteJob("C:\\NUBRA\\Forecasts\r\nNew York\r\n15525\r\n3312\r\n");
    ASSERT_TRUE(RunStandIn()) << ScopedWorkDir::Read("standin.err");
    const std::string twice = ScopedWorkDir::Read("correc.txt");
    // Compares the first run's whole content as a prefix, so that any rewrite of the old lines
    // would fail.
    EXPECT_EQ(twice.compare(0, history.size(), history), 0) << "old lines kept as they were";
    ReadFailure again;
    const std::vector<std::string> records = Records(twice, again);
    ASSERT_EQ(records.size(), 2u) << again.Message();
    EXPECT_NE(records[1].find(".nbf|7659|-|7659|"), std::string::npos) << "a one-day period";
}

// Starts from an old correc.txt whose last record has only five fields and no final CR LF. The
// appended record must still begin on a line of its own, and the old record must read with field 6
// empty.
TEST(RovixStandIn, TakesThePriorYearsAveragesAndAnOldFileWithoutFinalLineEnd) {
    ScopedWorkDir dir;
    ScopedWorkDir::Write("correc.txt", "history\r\n  date\r\n1/2/2020  1:00:00  AM  X.nbf  7000");
    // Nine lines: the four usual ones, then five values padded with blanks, one of them negative.
    WriteJob(
        "D:\\f\r\nAtlanta\r\n10164\r\n4153\r\n 12346 \r\n 98765 \r\n-12345 \r\n 0 \r\n 373 \r\n");
    ASSERT_TRUE(RunStandIn()) << ScopedWorkDir::Read("standin.err");
    ReadFailure failure;
    const std::vector<std::string> records = Records(ScopedWorkDir::Read("correc.txt"), failure);
    ASSERT_EQ(records.size(), 2u) << failure.Message();
    // Prefix match: the old record's first five fields unchanged, then an empty sixth.
    EXPECT_EQ(records[0].rfind("1/2/2020|1:00:00|AM|X.nbf|7000||", 0), 0u) << records[0];
    EXPECT_NE(records[1].find("Atlanta.nbf|5872|-|5901|"), std::string::npos) << records[1];
}

// Each malformed or missing input must end in failure, with a message on stderr that names the
// file at fault, and correc.txt must keep its bytes.
TEST(RovixStandIn, RefusesMalformedInstructionFiles) {
    struct Case {
        const char* what;
        const char* cvrt;  // nullptr: no file
        const char* job;   // nullptr: no file
    };
    const char* good = "C:\\f\r\nReno\r\n15525\r\n6793\r\n";
    const Case cases[] = {
        {"no cvrt.txt", nullptr, "2\r\n"},
        {"no rovixjob.txt", good, nullptr},
        {"rovixjob.txt holding 1", good, "1\r\n"},
        {"rovixjob.txt empty", good, ""},
        {"five lines", "C:\\f\r\nReno\r\n15525\r\n6793\r\n 1 \r\n", "2\r\n"},
        {"three lines", "C:\\f\r\nReno\r\n15525\r\n", "2\r\n"},
        {"empty site", "C:\\f\r\n\r\n15525\r\n6793\r\n", "2\r\n"},
        {"start not a number", "C:\\f\r\nReno\r\nabc\r\n6793\r\n", "2\r\n"},
        {"start not a multiple of three", "C:\\f\r\nReno\r\n15526\r\n6793\r\n", "2\r\n"},
        {"length below 3312", "C:\\f\r\nReno\r\n15525\r\n3311\r\n", "2\r\n"},
        {"length not a square plus 3312", "C:\\f\r\nReno\r\n15525\r\n3320\r\n", "2\r\n"},
        {"length with a fraction", "C:\\f\r\nReno\r\n15525\r\n6793.5\r\n", "2\r\n"},
        {"average not a number",
         "C:\\f\r\nReno\r\n15525\r\n6793\r\n 1 \r\n 2 \r\n x \r\n 4 \r\n 5 \r\n", "2\r\n"},
    };
    for (const Case& c : cases) {
        // Each case gets its own fresh folder, so files written by one case cannot satisfy
        // another.
        ScopedWorkDir dir;
        if (c.cvrt) ScopedWorkDir::Write("cvrt.txt", c.cvrt);
        if (c.job) ScopedWorkDir::Write("rovixjob.txt", c.job);
        // Known content written before the run, so that any write by a refused run shows up in the
        // comparison below.
        ScopedWorkDir::Write("correc.txt", "keep\r\n  date\r\n");
        EXPECT_FALSE(RunStandIn()) << c.what;
        const std::string err = ScopedWorkDir::Read("standin.err");
        EXPECT_TRUE(err.find("cvrt.txt") != std::string::npos ||
                    err.find("rovixjob.txt") != std::string::npos)
            << c.what << ": the message names the file: " << err;
        EXPECT_EQ(ScopedWorkDir::Read("correc.txt"), "keep\r\n  date\r\n") << c.what;
    }
}

}  // namespace
}  // namespace corvane
