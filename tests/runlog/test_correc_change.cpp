// A finished run's end line and status line tell what became of correc.txt; the log reader and
// the run history read it back, and older end lines still read as before.
#include <gtest/gtest.h>

#include <string>

#include "runlog/log_entries.h"
#include "runlog/run_history.h"

namespace corvane {
namespace {

// The start line of the same run that Finished builds: scheduled, started 2026-12-15 02:30:00,
// task 4711. Placed before an end line, it lets ReadRunHistory and LastRunInLog pair the two into
// one run.
const std::string kStart =
    "2026-12-15 02:30:00  scheduled run started: period 2026-10-12 to 2026-12-11 (60 days), "
    "prior years no, task 4711";
// The end line LogLine writes for Finished's record stamped 02:44:02, since 842 s after 02:30:00
// is 14 min 2 s. Each case's logTail is appended to it unchanged, so the correc note always comes
// after the duration.
const std::string kEnd =
    "2026-12-15 02:44:02  rovix.exe (task 4711) finished with exit code 0 after 14 min 2 s";

// Builds a scheduled run ended without a crash, with exit code 0 after 842 s. correc is assigned
// after EndRun, so the record carries exactly the change the case gives, including none.
RunRecord Finished(std::optional<CorrecChange> correc) {
    RunRecord r = StartedRun(RunKind::Scheduled, *ParseTimestamp("2026-12-15 02:30:00"), 4711, {});
    EndRun(r, false, 0, 842);
    r.correc = std::move(correc);
    return r;
}

TEST(CorrecChange, EndLineStatusLineAndHistoryOfEachKind) {
    using Kind = CorrecChange::Kind;
    // One kind of outcome for correc.txt, with the text each reader is expected to show for it. A
    // nullopt correc stands for an end line with no note at all.
    struct Case {
        std::optional<CorrecChange> correc;
        std::string logTail;  // after kEnd
        const char* status;   // after "Last run: Tue 15 Dec 2026 02:30:00, scheduled run: "
        const char* outcome;  // in the run history
    };
    // Gained keeps the plain status and outcome and only adds ", correc.txt gained N line(s)" to
    // the log. Singular goes with 1, plural with 3, and the added text in parentheses appears only
    // when it is non-empty. Every other kind becomes ", but ..." and also moves into the status
    // line before "(after 14 min 2 s)" and into the outcome text.
    const Case cases[] = {
        {std::nullopt, "", "rovix.exe finished (exit code 0) after 14 min 2 s", "finished"},
        {CorrecChange{Kind::Gained, 1, "analysis 2026-10-13 to 2026-12-11, 412 forecasts"},
         ", correc.txt gained 1 line (analysis 2026-10-13 to 2026-12-11, 412 forecasts)",
         "rovix.exe finished (exit code 0) after 14 min 2 s", "finished"},
        {CorrecChange{Kind::Gained, 3, ""}, ", correc.txt gained 3 lines",
         "rovix.exe finished (exit code 0) after 14 min 2 s", "finished"},
        {CorrecChange{Kind::NoLine, 0, ""}, ", but correc.txt gained no line",
         "rovix.exe finished (exit code 0), but correc.txt gained no line (after 14 min 2 s)",
         "finished, but correc.txt gained no line"},
        {CorrecChange{Kind::Shorter, 0, ""}, ", but correc.txt is shorter than when the run began",
         "rovix.exe finished (exit code 0), but correc.txt is shorter than when the run began "
         "(after 14 min 2 s)",
         "finished, but correc.txt is shorter than when the run began"},
        {CorrecChange{Kind::Missing, 0, ""}, ", but correc.txt is missing",
         "rovix.exe finished (exit code 0), but correc.txt is missing (after 14 min 2 s)",
         "finished, but correc.txt is missing"},
        {CorrecChange{Kind::Unreadable, 0, ""}, ", but correc.txt could not be read",
         "rovix.exe finished (exit code 0), but correc.txt could not be read (after 14 min 2 s)",
         "finished, but correc.txt could not be read"},
    };
    // Each case goes through the whole path: record to log line, log line to entry and back, then
    // the log to the history and to the last run.
    for (const Case& c : cases) {
        // The tail is empty for the nullopt case, so that case's trace shows an empty string.
        SCOPED_TRACE(c.logTail);
        const RunRecord record = Finished(c.correc);
        const std::string line = LogLine(record, *ParseTimestamp("2026-12-15 02:44:02"));
        EXPECT_EQ(line, kEnd + c.logTail);
        EXPECT_EQ(StatusText(record),
                  std::string("Last run: Tue 15 Dec 2026 02:30:00, scheduled run: ") + c.status);

        // Parsing must give back the same correc value, and writing the parsed record at its
        // parsed time must rebuild the identical line. Without this, a note could be written in a
        // form the reader cannot parse.
        const std::optional<LogEntry> entry = ParseLogLine(line);
        ASSERT_TRUE(entry.has_value());
        EXPECT_EQ(entry->record.correc, c.correc);
        EXPECT_EQ(LogLine(entry->record, entry->at), line);

        // The start line comes first and each line ends in CR LF, as in a real log, so the history
        // sees one started and finished run.
        const std::string log = kStart + "\r\n" + line + "\r\n";
        // Only the log text is given; the first argument is empty.
        const RunHistory history = ReadRunHistory("", log);
        ASSERT_EQ(history.rows.size(), 1u);
        EXPECT_EQ(OutcomeText(history.rows[0].record), c.outcome);
        // A finished run with exit code 0 is a problem exactly when it has a correc change and
        // IsCorrecProblem calls that change one.
        EXPECT_EQ(IsProblem(history.rows[0].record), c.correc && IsCorrecProblem(*c.correc));
        EXPECT_EQ(StatusText(*LastRunInLog(log)),
                  std::string("Last run: Tue 15 Dec 2026 02:30:00, scheduled run: ") + c.status);
    }
}

// The note is accepted only after a "finished" end line and only in its exact words. After "ended
// with exit code 3" or after "crashed" it is rejected. A dangling ", but" is rejected. "gained 0
// lines" is rejected, because zero is written as "gained no line". "2 line" is rejected for the
// wrong number form, an unclosed parenthesis is rejected, and so are trailing words.
TEST(CorrecChange, OnlyAFinishedRunCarriesItAndOnlyInItsOwnWords) {
    const char* lines[] = {
        "2026-12-15 02:30:02  rovix.exe (task 4711) ended with exit code 3 after 2 s, but "
        "correc.txt "
        "gained no line",
        "2026-12-15 02:30:02  rovix.exe (task 4711) crashed (signal 11) after 2 s, correc.txt "
        "gained "
        "1 line",
        "2026-12-15 02:44:02  rovix.exe (task 4711) finished with exit code 0 after 14 min 2 s, "
        "but",
        "2026-12-15 02:44:02  rovix.exe (task 4711) finished with exit code 0 after 14 min 2 s, "
        "correc.txt gained 0 lines",
        "2026-12-15 02:44:02  rovix.exe (task 4711) finished with exit code 0 after 14 min 2 s, "
        "correc.txt gained 2 line",
        "2026-12-15 02:44:02  rovix.exe (task 4711) finished with exit code 0 after 14 min 2 s, "
        "correc.txt gained 1 line (analysis",
        "2026-12-15 02:44:02  rovix.exe (task 4711) finished with exit code 0 after 14 min 2 s, "
        "but correc.txt gained no line and more",
    };
    // The whole line must fail: a bad note does not leave the end line to be read without it.
    for (const char* line : lines) EXPECT_FALSE(ParseLogLine(line).has_value()) << line;
}

}  // namespace
}  // namespace corvane
