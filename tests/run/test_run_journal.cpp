// The run journal alone: the log's lines, the last run and its text, and problems with the log
// or the note of the last window told once and shown while they hold.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <filesystem>

#include "platform/file_append.h"
#include "run/run_journal.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

using Dir = testkit::ScopedWorkDir;

// An appender the test can make fail.
bool appendFails = false;
bool Append(const std::string& path, const std::string& bytes, std::string& error) {
    if (appendFails) {
        error = "disk full";
        return false;
    }
    return AppendOnOwnLine(path, bytes, error);
}

class RunJournalTest : public ::testing::Test {
  protected:
    RunJournalTest() {
        appendFails = false;
        QObject::connect(&journal, &RunJournal::notice,
                         [this](const QString& text) { notices << text; });
    }
    static WallTime At(const char* timestamp) { return *ParseTimestamp(timestamp); }
    static RunRecord Started(std::int64_t task) {
        return StartedRun(RunKind::Scheduled, At("2021-02-20 02:30:00"), task,
                          {59200, 59259, 60, false});
    }

    Dir dir;
    RunJournal journal{Append};
    QStringList notices;
};

TEST_F(RunJournalTest, AnEndReachesTheLastRunOnlyWhileItIsThatRun) {
    journal.ReadLastRun();
    EXPECT_EQ(journal.LastRunText(), "Last run: none yet");
    journal.Add(Started(7), At("2021-02-20 02:30:00"));
    const QString running = journal.LastRunText();
    EXPECT_TRUE(running.contains("task 7")) << running.toStdString();

    RunRecord other = Started(8);
    EndRun(other, false, 3, 60);
    journal.AddEnd(other, At("2021-02-20 02:31:00"));  // not the last run: logged only
    EXPECT_EQ(journal.LastRunText(), running);

    RunRecord ended = Started(7);
    EndRun(ended, false, 3, 62);
    journal.AddEnd(ended, At("2021-02-20 02:31:02"));
    EXPECT_TRUE(journal.LastRunText().contains("exit code 3"))
        << journal.LastRunText().toStdString();
    const std::string log = Dir::Read("corvanelog.txt");
    EXPECT_NE(log.find("task 8) ended with exit code 3"), std::string::npos) << log;
    EXPECT_NE(log.find("2021-02-20 02:31:02  rovix.exe (task 7) ended with exit code 3"),
              std::string::npos)
        << log;

    // A journal started later reads the last run back from the log.
    RunJournal later(Append);
    later.ReadLastRun();
    EXPECT_EQ(later.LastRunText(), journal.LastRunText());
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(RunJournalTest, ALogProblemIsNoticedOnceAndShownWhileItHolds) {
    journal.Add(Started(1), At("2021-02-20 02:30:00"));
    appendFails = true;
    journal.Add(Started(2), At("2021-02-21 02:30:00"));
    journal.Add(Started(3), At("2021-02-22 02:30:00"));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains("disk full")) << notices[0].toStdString();
    EXPECT_TRUE(journal.LastRunText().contains("task 3"));
    EXPECT_TRUE(journal.LastRunText().endsWith("(" + notices[0] + ")"));

    appendFails = false;  // mended: the text is clean again, no new notice
    journal.Add(Started(4), At("2021-02-23 02:30:00"));
    EXPECT_EQ(notices.size(), 1);
    EXPECT_FALSE(journal.LastRunText().contains("disk full"));
}

TEST_F(RunJournalTest, TheNoteOfTheLastWindowIsKeptOrItsProblemShown) {
    journal.NoteWindow(At("2021-02-20 02:30:00"));
    ASSERT_TRUE(journal.Log().LastWindow());
    EXPECT_EQ(TimestampText(*journal.Log().LastWindow()), "2021-02-20 02:30:00");
    EXPECT_TRUE(notices.isEmpty());

    std::filesystem::remove("corvanewindow.txt");
    std::filesystem::create_directory("corvanewindow.txt");  // the note cannot be written
    journal.Add(Started(1), At("2021-02-21 02:30:00"));
    journal.NoteWindow(At("2021-02-21 02:30:00"));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(journal.LastRunText().endsWith("(" + notices[0] + ")"));
}

// The system answers that the log is a link (as Windows' attributes would for a symbolic link or
// a junction; none can be made under wine): the run goes on, the status line says why the log is
// not written, and the note of the window is still kept.
bool OnlyTheLogIsALink(const std::string& path) { return path == kRunLogFile; }

TEST(RunJournalLinks, ALinkInTheLogsPlaceIsToldInTheLastRun) {
    Dir dir;
    Dir::Write("corvanelog.txt", "kept\r\n");
    RunJournal journal{{AppendOnOwnLine, OnlyTheLogIsALink}};
    QStringList notices;
    QObject::connect(&journal, &RunJournal::notice,
                     [&notices](const QString& text) { notices << text; });
    const WallTime at = *ParseTimestamp("2021-02-20 02:30:00");
    journal.Add(StartedRun(RunKind::Scheduled, at, 7, {59200, 59259, 60, false}), at);
    journal.NoteWindow(at);
    const QString sentence =
        "The run log cannot be written: corvanelog.txt is a link to another file, which the log "
        "does not follow.";
    EXPECT_EQ(notices, QStringList{sentence});
    EXPECT_TRUE(journal.LastRunText().endsWith("(" + sentence + ")"))
        << journal.LastRunText().toStdString();
    EXPECT_EQ(Dir::Read("corvanelog.txt"), "kept\r\n");
    EXPECT_EQ(Dir::Read("corvanewindow.txt"), "2021-02-20 02:30:00\r\n");
}

}  // namespace
}  // namespace corvane
