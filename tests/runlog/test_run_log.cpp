// The run log file: lines appended with CR LF and never rewritten, the change to a new log at
// the size limit, failures returned with the system's reason, and the tail read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/file_append.h"
#include "runlog/run_log.h"
#include "support/temp_dir.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace corvane {
namespace {

using Dir = testkit::ScopedWorkDir;

const std::string kRunLine =
    "2026-12-15 02:30:00  scheduled run started: period 2026-10-12 to 2026-12-11 (60 days), "
    "prior years yes, task 4711";
const std::string kMissedLine =
    "2026-12-16 08:00:05  scheduled window 02:30:00 missed (the program was not running)";

TEST(RunLog, AppendsLinesWithCrLfAndKeepsWhatWasThere) {
    Dir dir;
    Dir::Write("corvanelog.txt", "older line\r\nno line end");
    const RunLog log(AppendOnOwnLine);
    for (const char* line : {"first", "second"}) {
        const LogWriteResult r = log.Append(line);
        EXPECT_TRUE(r.written) << r.problem;
        EXPECT_EQ(r.problem, "");
    }
    // A line torn by a crash or a full disk ends before the next begins.
    EXPECT_EQ(Dir::Read("corvanelog.txt"), "older line\r\nno line end\r\nfirst\r\nsecond\r\n");
    EXPECT_FALSE(Dir::Exists("corvanelog.old.txt"));
}

TEST(RunLog, ANewLogBeginsOnceTheLimitIsReached) {
    Dir dir;
    Dir::Write("corvanelog.old.txt", "the log before the last\r\n");
    const RunLog log(AppendOnOwnLine, "corvanelog.txt", "corvanelog.old.txt", 30);
    // 12 bytes a line: the third line brings the log to 36 bytes, past 30.
    for (const char* line : {"line 1....", "line 2....", "line 3...."}) {
        ASSERT_TRUE(log.Append(line).written);
    }
    EXPECT_EQ(Dir::Read("corvanelog.old.txt"), "the log before the last\r\n");
    ASSERT_TRUE(log.Append("line 4....").written);
    EXPECT_EQ(Dir::Read("corvanelog.old.txt"), "line 1....\r\nline 2....\r\nline 3....\r\n");
    EXPECT_EQ(Dir::Read("corvanelog.txt"), "line 4....\r\n");
}

TEST(RunLog, AFailedWriteIsReportedNotThrown) {
    Dir dir;
    // A folder in the log's place: refused before opening, naming the file.
    std::filesystem::create_directory("corvanelog.txt");
    LogWriteResult r = RunLog(AppendOnOwnLine).Append("line");
    EXPECT_FALSE(r.written);
    EXPECT_NE(r.problem.find("corvanelog.txt"), std::string::npos) << r.problem;
    EXPECT_NE(r.problem.find("folder"), std::string::npos) << r.problem;

    // A log that cannot be opened gives the system's reason.
    r = RunLog(AppendOnOwnLine, "no such folder/corvanelog.txt").Append("line");
    EXPECT_FALSE(r.written);
    EXPECT_NE(r.problem.find("no such folder/corvanelog.txt"), std::string::npos) << r.problem;
    EXPECT_NE(r.problem.find("No such file or directory"), std::string::npos) << r.problem;

    // The old log's place taken by a folder: the line still goes into the full log.
    std::filesystem::remove("corvanelog.txt");
    std::filesystem::create_directory("old");
    const RunLog log(AppendOnOwnLine, "corvanelog.txt", "old", 5);
    ASSERT_TRUE(log.Append("first line").written);
    r = log.Append("second line");
    EXPECT_TRUE(r.written);
    EXPECT_NE(r.problem.find("could not be renamed"), std::string::npos) << r.problem;
    EXPECT_EQ(Dir::Read("corvanelog.txt"), "first line\r\nsecond line\r\n");
    EXPECT_TRUE(std::filesystem::is_directory("old"));
}

#ifndef _WIN32
TEST(RunLog, APipeInTheLogsPlaceIsNeverOpened) {
    Dir dir;
    // Opening a pipe with no writer would wait for ever.
    ASSERT_EQ(::mkfifo("corvanelog.txt", 0600), 0);
    const LogWriteResult r = RunLog(AppendOnOwnLine).Append("line");
    EXPECT_FALSE(r.written);
    EXPECT_NE(r.problem.find("pipe"), std::string::npos) << r.problem;
    EXPECT_EQ(ReadFileTail("corvanelog.txt"), "");
}
#endif

TEST(RunLog, ALinkInTheLogsPlaceIsNeverFollowed) {
    Dir dir;
    Dir::Write("outside.txt", "kept\r\n");
    std::error_code ec;
    std::filesystem::create_symlink("outside.txt", "corvanelog.txt", ec);
    if (ec) GTEST_SKIP() << "links cannot be made here: " << ec.message();
    // Full, so that a rotation is due too.
    const RunLog log(AppendOnOwnLine, "corvanelog.txt", "corvanelog.old.txt", 1);
    const LogWriteResult r = log.Append("line");
    EXPECT_FALSE(r.written);
    EXPECT_NE(r.problem.find("corvanelog.txt is a link"), std::string::npos) << r.problem;
    EXPECT_EQ(Dir::Read("outside.txt"), "kept\r\n");
    EXPECT_TRUE(std::filesystem::is_symlink("corvanelog.txt"));
    EXPECT_FALSE(Dir::Exists("corvanelog.old.txt"));
}

// The system's answer to "is this entry a link?" given by the test: on Windows no link can be
// made under wine, and mingw-w64's std::filesystem would not see one anyway. These names are
// links, and so is every name that begins with one of `linkPrefixes`.
std::set<std::string> links;
std::vector<std::string> linkPrefixes;
bool AnsweredLink(const std::string& path) {
    if (links.count(path) != 0) return true;
    for (const std::string& prefix : linkPrefixes) {
        if (path.rfind(prefix, 0) == 0) return true;
    }
    return false;
}
// An appender that must not be reached.
std::vector<std::string> appended;
bool RecordAppend(const std::string& path, const std::string& bytes, std::string& error) {
    appended.push_back(path);
    return AppendOnOwnLine(path, bytes, error);
}

class RunLogLinks : public ::testing::Test {
  protected:
    RunLogLinks() {
        links.clear();
        linkPrefixes.clear();
        appended.clear();
    }
    Dir dir;
    // Full, so that a rotation is due with the next line.
    const RunLog log{{RecordAppend, AnsweredLink}, "corvanelog.txt", "corvanelog.old.txt", 1};
};

TEST_F(RunLogLinks, TheLogIsRefusedBeforeAnythingIsWrittenOrRenamed) {
    Dir::Write("corvanelog.txt", "kept\r\n");
    links = {"corvanelog.txt"};
    const LogWriteResult r = log.Append("line");
    EXPECT_FALSE(r.written);
    EXPECT_EQ(r.problem,
              "The run log cannot be written: corvanelog.txt is a link to another file, which the "
              "log does not follow.");
    EXPECT_TRUE(appended.empty());
    EXPECT_EQ(Dir::Read("corvanelog.txt"), "kept\r\n");
    EXPECT_FALSE(Dir::Exists("corvanelog.old.txt"));
}

TEST_F(RunLogLinks, TheRotationRefusesALinkAsTheOldLogAndTheLineStillGoesIn) {
    Dir::Write("corvanelog.txt", "full\r\n");
    Dir::Write("corvanelog.old.txt", "older\r\n");
    links = {"corvanelog.old.txt"};
    const LogWriteResult r = log.Append("line");
    EXPECT_TRUE(r.written);
    EXPECT_EQ(r.problem,
              "The run log corvanelog.txt could not be renamed to corvanelog.old.txt "
              "(corvanelog.old.txt is a link to another file, which the log does not follow); it "
              "goes on growing.");
    EXPECT_EQ(Dir::Read("corvanelog.txt"), "full\r\nline\r\n");
    EXPECT_EQ(Dir::Read("corvanelog.old.txt"), "older\r\n");
}

TEST_F(RunLogLinks, TheNoteIsNotWrittenThroughALink) {
    Dir::Write("corvanewindow.txt", "2026-12-14 02:30:00\r\n");
    links = {"corvanewindow.txt"};
    const WallTime window = *ParseTimestamp("2026-12-15 02:30:00");
    EXPECT_EQ(log.RememberWindow(window),
              "The file corvanewindow.txt could not be written (corvanewindow.txt is a link to "
              "another file, which is not followed); a restart may not know that this window had "
              "its run.");
    EXPECT_EQ(Dir::Read("corvanewindow.txt"), "2026-12-14 02:30:00\r\n");
    // Nothing beside it: no temporary was made.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(RunLogLinks, TheNotesTemporaryFilesAreNotWrittenThroughALink) {
    Dir::Write("corvanewindow.txt", "2026-12-14 02:30:00\r\n");
    linkPrefixes = {"corvanewindow.txt.tmp"};
    const WallTime window = *ParseTimestamp("2026-12-15 02:30:00");
    const std::string problem = log.RememberWindow(window);
    EXPECT_EQ(
        problem.rfind("The file corvanewindow.txt could not be written (corvanewindow.txt.tmp", 0),
        0u)
        << problem;
    EXPECT_NE(problem.find(" is a link to another file, which is not followed); a restart may not "
                           "know that this window had its run."),
              std::string::npos)
        << problem;
    EXPECT_EQ(Dir::Read("corvanewindow.txt"), "2026-12-14 02:30:00\r\n");
    // What the answer called links holds nothing of the note.
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        if (entry.path().filename() == "corvanewindow.txt") continue;
        EXPECT_EQ(std::filesystem::file_size(entry.path()), 0u) << entry.path();
    }
}

TEST(ReadFileTail, BeginsAtTheFirstWholeLineOfTheTail) {
    Dir dir;
    Dir::Write("log", "aaaa\r\nbbbb\r\ncccc\r\n");  // 18 bytes, lines of 6
    struct Case {
        std::size_t maxBytes;
        const char* tail;
    };
    const Case cases[] = {
        {100, "aaaa\r\nbbbb\r\ncccc\r\n"},
        {18, "aaaa\r\nbbbb\r\ncccc\r\n"},
        {12, "bbbb\r\ncccc\r\n"},  // the tail begins exactly at a line
        {11, "cccc\r\n"},          // the cut line is dropped
        {3, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadFileTail("log", c.maxBytes), c.tail) << c.maxBytes;
    EXPECT_EQ(ReadFileTail("missing"), "");
    std::filesystem::create_directory("folder");
    EXPECT_EQ(ReadFileTail("folder"), "");
}

TEST(RunLog, RecentTextReachesIntoTheOldLogOnlyWithoutARunLine) {
    Dir dir;
    const RunLog log(AppendOnOwnLine);
    Dir::Write("corvanelog.old.txt", kRunLine + "\r\n");
    Dir::Write("corvanelog.txt", kMissedLine + "\r\n");
    EXPECT_EQ(log.RecentText(), kRunLine + "\r\n" + kMissedLine + "\r\n");
    Dir::Write("corvanelog.txt", kRunLine + "\r\n" + kMissedLine + "\r\n");
    EXPECT_EQ(log.RecentText(), kRunLine + "\r\n" + kMissedLine + "\r\n");
    // An old log cut short by a crash still ends its last line.
    Dir::Write("corvanelog.old.txt", kRunLine);
    Dir::Write("corvanelog.txt", kMissedLine + "\r\n");
    EXPECT_EQ(log.RecentText(), kRunLine + "\r\n" + kMissedLine + "\r\n");
}

// Start-up reads back to a time, not a number of bytes: through a long log, and on into the old
// log after a rotation.
TEST(RunLog, TextSinceReachesBackToTheTimeThroughBothLogs) {
    Dir dir;
    const RunLog log(AppendOnOwnLine);
    const WallTime from = *ParseTimestamp("2026-12-15 00:00:00");
    const std::string filler =
        "2026-12-15 01:00:00  immediate run: rovix.exe could not be started\r\n";
    std::string body;
    while (body.size() < 3 * kRunLogTail) body += filler;
    Dir::Write("corvanelog.txt", kRunLine + "\r\n" + body);
    EXPECT_EQ(log.TextSince(from), kRunLine + "\r\n" + body);

    // Rotated between the run and now: the run is in the old log.
    Dir::Write("corvanelog.old.txt", kRunLine + "\r\n");
    Dir::Write("corvanelog.txt", kMissedLine + "\r\n");
    EXPECT_EQ(log.TextSince(from), kRunLine + "\r\n" + kMissedLine + "\r\n");
    // A line older than the time in the new log: the old one is not needed.
    Dir::Write("corvanelog.txt",
               "2026-12-14 09:00:00  immediate run: rovix.exe could not be "
               "started\r\n" +
                   kMissedLine + "\r\n");
    EXPECT_EQ(log.TextSince(from).find(kRunLine), std::string::npos);
}

TEST(RunLog, TheLastWindowIsNotedAndReadBack) {
    Dir dir;
    const RunLog log(AppendOnOwnLine);
    EXPECT_FALSE(log.LastWindow().has_value());
    const WallTime window = *ParseTimestamp("2026-12-15 02:30:00");
    EXPECT_EQ(log.RememberWindow(window), "");
    EXPECT_EQ(Dir::Read("corvanewindow.txt"), "2026-12-15 02:30:00\r\n");
    ASSERT_TRUE(log.LastWindow().has_value());
    EXPECT_EQ(TimestampText(*log.LastWindow()), "2026-12-15 02:30:00");
    Dir::Write("corvanewindow.txt", "garbage");
    EXPECT_FALSE(log.LastWindow().has_value());
    std::filesystem::remove("corvanewindow.txt");
    std::filesystem::create_directory("corvanewindow.txt");
    EXPECT_NE(log.RememberWindow(window).find("corvanewindow.txt"), std::string::npos);
}

}  // namespace
}  // namespace corvane
