// correc.txt before and after a run: lines added (the last one named briefly), none, or why
// that cannot be told; only the part added is read.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "core/day_number.h"
#include "runlog/correc_snapshot.h"
#include "support/correc_lines.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

using Dir = testkit::ScopedWorkDir;
using Kind = CorrecChange::Kind;

// A header line ended by CR LF. It counts as one line of the file but is not a data line, so it
// never gives an added name.
const std::string kHeader = "  date     time       file        first   last  count\r\n";

// A data line of an analysis of 13 Oct to 11 Dec 2026, 412 forecasts, made on 15 December.
std::string DataLine(int forecasts = 412) {
    // The forecasts argument only changes field 8, so earlier lines made with DataLine(300) or
    // DataLine(1) differ from the default line that kAdded names.
    return testkit::HistoryLine(DayNumber(10, 13, 2026), DayNumber(12, 11, 2026),
                                {{1, "12/15/2026"},
                                 {2, "2:44:02"},
                                 {3, "AM"},
                                 {4, "atlanta.nbf"},
                                 {8, std::to_string(forecasts)}}) +
           "\r\n";
}

// The short name CompareCorrec gives a default DataLine: its first and last day and its forecast
// count.
const char* const kAdded = "analysis 2026-10-13 to 2026-12-11, 412 forecasts";

// nullopt: no file; "/": a folder in its place.
void Put(const std::optional<std::string>& content) {
    // The error_code overload keeps a missing file from throwing, and remove_all clears a folder
    // left by an earlier case as well as a file.
    std::error_code ec;
    std::filesystem::remove_all("correc.txt", ec);
    if (!content) return;
    // "/" cannot be file content here, so it marks a folder standing at correc.txt, which the
    // snapshot reports as Unreadable rather than Missing.
    if (*content == "/") {
        std::filesystem::create_directory("correc.txt");
        return;
    }
    Dir::Write("correc.txt", *content);
}

// Lines end at LF, CR or CR LF, and a last piece without an end still counts. So "a\nb\rc\r\nd"
// has 4 lines, while an empty file is Read with 0 lines. The last case checks that lines of 200000
// and 70000 bytes are still counted as 2.
TEST(CorrecSnapshot, SizeAndLinesWhateverTheLineEnds) {
    Dir dir;
    struct Case {
        std::optional<std::string> content;
        CorrecSnapshot::State state;
        std::uintmax_t lines;
    };
    const Case cases[] = {
        {std::nullopt, CorrecSnapshot::State::Missing, 0},
        {"/", CorrecSnapshot::State::Unreadable, 0},
        {"", CorrecSnapshot::State::Read, 0},
        {kHeader + DataLine(), CorrecSnapshot::State::Read, 2},
        {"a\nb\rc\r\nd", CorrecSnapshot::State::Read, 4},
        {std::string(200000, 'x') + "\r\n" + std::string(70000, 'y'), CorrecSnapshot::State::Read,
         2},
    };
    for (const Case& c : cases) {
        Put(c.content);
        const CorrecSnapshot s = TakeCorrecSnapshot();
        EXPECT_EQ(s.state, c.state);
        EXPECT_EQ(s.lines, c.lines);
        // The size is the file's byte count, and it is 0 both when the file is missing and when a
        // folder is in its place.
        EXPECT_EQ(s.size, c.content && *c.content != "/" ? c.content->size() : 0u);
    }
}

// The snapshot is taken with the before content and compared after the after content is put. If
// the run created the file, the header counts too, giving 2 lines. A non-data line is counted but
// gives an empty name. A data line cut to its first 60 characters without a line end is still
// named. Completing the old last line, adding only blank lines, or adding the LF of a split CR LF
// all give NoLine. A folder before or after gives Unreadable.
TEST(CompareCorrec, WhatTheRunDidToTheFile) {
    Dir dir;
    const std::string old = kHeader + DataLine(300);
    struct Case {
        const char* name;
        std::optional<std::string> before;
        std::optional<std::string> after;
        CorrecChange change;
    };
    const Case cases[] = {
        {"one line added", old, old + DataLine(), {Kind::Gained, 1, kAdded}},
        {"two lines, the last one named",
         old,
         old + DataLine(1) + DataLine(),
         {Kind::Gained, 2, kAdded}},
        {"the file created by the run",
         std::nullopt,
         kHeader + DataLine(),
         {Kind::Gained, 2, kAdded}},
        {"a line that is not a data line", old, old + "hello\r\n", {Kind::Gained, 1, ""}},
        {"a line added without its line end",
         old,
         old + DataLine().substr(0, 60),
         {Kind::Gained, 1, "analysis 2026-10-13 to 2026-12-11, 412 forecasts"}},
        {"nothing added", old, old, {Kind::NoLine, 0, ""}},
        {"only blank lines added", old, old + "\r\n   \r\n", {Kind::NoLine, 0, ""}},
        {"the old last line completed",
         kHeader + "12/14/2026",
         kHeader + "12/14/2026  2:30\r\n",
         {Kind::NoLine, 0, ""}},
        {"the LF of a CR LF completed", old.substr(0, old.size() - 1), old, {Kind::NoLine, 0, ""}},
        {"shorter than before", old, kHeader, {Kind::Shorter, 0, ""}},
        {"deleted by the run", old, std::nullopt, {Kind::Missing, 0, ""}},
        {"missing throughout", std::nullopt, std::nullopt, {Kind::Missing, 0, ""}},
        {"a folder in its place", old, "/", {Kind::Unreadable, 0, ""}},
        {"unreadable before the run", "/", old, {Kind::Unreadable, 0, ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(c.before);
        const CorrecSnapshot before = TakeCorrecSnapshot();
        Put(c.after);
        // Called with only the snapshot, as the end of a run does, so it uses its default file and
        // read limit.
        const CorrecChange change = CompareCorrec(before);
        EXPECT_EQ(change.kind, c.change.kind);
        EXPECT_EQ(change.lines, c.change.lines);
        EXPECT_EQ(change.added, c.change.added);
    }
}

// After the run there are two new lines, the 3 MiB line (3u << 20 = 3145728 'z' bytes) and a data
// line. With a limit of 4096, only the last 4096 bytes are read, and only from a line end inside
// them. So the junk line is never seen and lines is 1, not 2, while the data line is still named.
TEST(CompareCorrec, ReadsNoMoreThanTheNewTail) {
    Dir dir;
    Put(kHeader);
    const CorrecSnapshot before = TakeCorrecSnapshot();
    // Megabytes of junk, then one data line: only its end is read, from a line end on.
    Put(kHeader + std::string(3u << 20, 'z') + "\r\n" + DataLine());
    const CorrecChange change = CompareCorrec(before, "correc.txt", 4096);
    EXPECT_EQ(change.kind, Kind::Gained);
    EXPECT_EQ(change.lines, 1);
    EXPECT_EQ(change.added, kAdded);
}

}  // namespace
}  // namespace corvane
