// The run history table: every column sorts by value, the filter keeps only the problems, and
// the summary counts the last 30 days on the clock it is given.
#include <gtest/gtest.h>

#include <QStringList>
#include <ostream>
#include <string>
#include <vector>

#include "app/run_history_model.h"

// Failures show texts, not their bytes.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace corvane {
namespace {

// Each line gets a CRLF ending, including the last one, so the parser always sees complete lines;
// an empty list gives an empty text.
std::string Log(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// Six rows: durations of 2 s, 1 h 0 min 2 s and 14 min 2 s sort differently as text.
const std::string kLog = Log({
    "2026-12-10 02:30:00  scheduled run started: period 2026-10-07 to 2026-12-05 (60 days), "
    "prior years no, task 10",
    "2026-12-10 02:44:02  rovix.exe (task 10) finished with exit code 0 after 14 min 2 s",
    "2026-12-11 02:30:00  scheduled run started: period 2026-09-09 to 2026-12-06 (89 days), "
    "prior years yes, task 11",
    "2026-12-11 03:30:02  rovix.exe (task 11) finished with exit code 0 after 1 h 0 min 2 s",
    "2026-12-12 09:15:00  immediate run started: period 2026-11-08 to 2026-12-07 (30 days), "
    "prior years no, task 12",
    "2026-12-12 09:15:02  rovix.exe (task 12) ended with exit code 3 after 2 s",
    "2026-12-13 08:00:05  scheduled window 02:30:00 missed (the program was not running)",
    "2026-12-13 10:00:00  request run: rovix.exe could not be started (it is a folder)",
    "garbage line",
    "2026-12-14 02:30:00  scheduled run started: period 2026-10-11 to 2026-12-09 (60 days), "
    "prior years no, task 14",
});

// Every test passes this one moment to SetHistory, so the 30-day window of the summary never
// depends on the machine's clock.
WallTime Now() { return *ParseTimestamp("2026-12-14 12:00:00"); }

// Reads one column of any model top to bottom in the given role. It takes a QAbstractItemModel, so
// the same helper checks both the raw model and the sorted, filtered proxy.
QStringList Column(const QAbstractItemModel& model, int column, int role = Qt::DisplayRole) {
    QStringList cells;
    for (int row = 0; row < model.rowCount(); ++row) {
        cells << model.index(row, column).data(role).toString();
    }
    return cells;
}

// The model is declared before the filter, so the filter is destroyed first and never outlives the
// source it points at.
struct Table {
    RunHistoryModel model;
    RunHistoryFilter filter;
    Table() {
        // The log goes in the second argument with an empty first. The reload in the filter test
        // passes them the other way round and still gets the same three problem rows.
        model.SetHistory(ReadRunHistory("", kLog), Now());
        filter.setSourceModel(&model);
    }
};

// Ten log lines become six rows. Each start line pairs with its end line by task number. The
// missed window and the failed start are rows of their own. The garbage line gives no row. Task 14
// has no end line, so its outcome reads "end not logged". A missed window is listed at its window
// time, not at the moment the miss was logged.
TEST(RunHistoryModel, CellsNewestFirstWithTheProblemsMarkedInWords) {
    Table t;
    ASSERT_EQ(t.model.rowCount(), 6);
    EXPECT_EQ(Column(t.model, RunHistoryModel::kWhen),
              QStringList({"2026-12-14 02:30:00", "2026-12-13 10:00:00", "2026-12-13 02:30:00",
                           "2026-12-12 09:15:00", "2026-12-11 02:30:00", "2026-12-10 02:30:00"}));
    EXPECT_EQ(
        Column(t.model, RunHistoryModel::kKind),
        QStringList({"scheduled", "request", "scheduled", "immediate", "scheduled", "scheduled"}));
    // Only failures carry the "Problem:" prefix. A run without a logged end is left unmarked.
    EXPECT_EQ(Column(t.model, RunHistoryModel::kOutcome),
              QStringList({"end not logged", "Problem: could not be started", "Problem: missed",
                           "Problem: ended with code 3", "finished", "finished"}));
    EXPECT_EQ(
        Column(t.model, RunHistoryModel::kPeriod),
        QStringList({"2026-10-11 to 2026-12-09 (60 days)", "", "",
                     "2026-11-08 to 2026-12-07 (30 days)", "2026-09-09 to 2026-12-06 (89 days)",
                     "2026-10-07 to 2026-12-05 (60 days)"}));
    // Rows without a start line, the missed window and the failed request, leave the period and
    // prior-years cells empty.
    EXPECT_EQ(Column(t.model, RunHistoryModel::kPriorYears),
              QStringList({"no", "", "", "no", "yes", "no"}));
    // A screen reader hears "none" for an empty cell, never silence.
    EXPECT_EQ(Column(t.model, RunHistoryModel::kDuration, Qt::AccessibleTextRole),
              QStringList({"none", "none", "none", "2 s", "1 h 0 min 2 s", "14 min 2 s"}));
    // The tooltip holds the reason from the parentheses of the log line, without the parentheses.
    EXPECT_EQ(Column(t.model, RunHistoryModel::kOutcome, Qt::ToolTipRole)[1], "it is a folder");
    EXPECT_EQ(t.model.headerData(RunHistoryModel::kOutcome, Qt::Horizontal).toString(), "Outcome");
}

// Durations must sort by seconds: 2 s, then 14 min 2 s (842 s), then 1 h 0 min 2 s (3602 s). As
// text, "1 h" < "14 min" < "2 s" would give the reverse. Empty cells sort below every value. The
// outcome order puts "Problem:" after lowercase texts, so the sort is not plain byte order.
TEST(RunHistoryFilter, SortsEveryColumnByValue) {
    Table t;
    struct Case {
        int column;
        Qt::SortOrder order;
        QStringList cells;  // of the sorted column
    };
    const Case cases[] = {
        {RunHistoryModel::kWhen,
         Qt::AscendingOrder,
         {"2026-12-10 02:30:00", "2026-12-11 02:30:00", "2026-12-12 09:15:00",
          "2026-12-13 02:30:00", "2026-12-13 10:00:00", "2026-12-14 02:30:00"}},
        {RunHistoryModel::kDuration,
         Qt::DescendingOrder,
         {"1 h 0 min 2 s", "14 min 2 s", "2 s", "", "", ""}},
        {RunHistoryModel::kDuration,
         Qt::AscendingOrder,
         {"", "", "", "2 s", "14 min 2 s", "1 h 0 min 2 s"}},
        {RunHistoryModel::kPeriod,
         Qt::AscendingOrder,
         {"", "", "2026-09-09 to 2026-12-06 (89 days)", "2026-10-07 to 2026-12-05 (60 days)",
          "2026-10-11 to 2026-12-09 (60 days)", "2026-11-08 to 2026-12-07 (30 days)"}},
        {RunHistoryModel::kKind,
         Qt::AscendingOrder,
         {"immediate", "request", "scheduled", "scheduled", "scheduled", "scheduled"}},
        {RunHistoryModel::kOutcome,
         Qt::AscendingOrder,
         {"end not logged", "finished", "finished", "Problem: could not be started",
          "Problem: ended with code 3", "Problem: missed"}},
        {RunHistoryModel::kPriorYears, Qt::DescendingOrder, {"yes", "no", "no", "no", "", ""}},
    };
    // All cases re-sort the same filter in turn. The model underneath keeps its newest-first
    // order.
    for (const Case& c : cases) {
        // On failure, the trace shows the column number.
        SCOPED_TRACE(c.column);
        t.filter.sort(c.column, c.order);
        EXPECT_EQ(Column(t.filter, c.column), c.cells);
    }
}

// Sorting first makes the order of the kept rows predictable. Once filtered, "end not logged" and
// "finished" rows are dropped.
TEST(RunHistoryFilter, OnlyProblemsKeepsFailedMissedAndNotMade) {
    Table t;
    t.filter.sort(RunHistoryModel::kWhen, Qt::DescendingOrder);
    t.filter.SetOnlyProblems(true);
    EXPECT_EQ(Column(t.filter, RunHistoryModel::kOutcome),
              QStringList({"Problem: could not be started", "Problem: missed",
                           "Problem: ended with code 3"}));
    // A reload keeps the filter.
    t.model.SetHistory(ReadRunHistory(kLog, ""), Now());
    // SetHistory replaces every row, yet the filter's setting survives the reload.
    EXPECT_EQ(t.filter.rowCount(), 3);
    t.filter.SetOnlyProblems(false);
    // Switching the filter off shows all six rows again.
    EXPECT_EQ(t.filter.rowCount(), 6);
}

// A run with exit code 0 is a problem when its end line says correc.txt gained no line. The newer
// such run comes first. The tooltip carries the clause that follows the exit text.
TEST(RunHistoryModel, WhatBecameOfCorrecTxtIsInTheOutcomeAndItsTip) {
    RunHistoryModel model;
    model.SetHistory(
        ReadRunHistory("", Log({
                               "2026-12-10 02:30:00  scheduled run started: period 2026-10-07 to "
                               "2026-12-05 (60 days), prior years no, task 10",
                               "2026-12-10 02:44:02  rovix.exe (task 10) finished with exit code 0 "
                               "after 14 min 2 s, correc.txt gained 1 line (analysis 2026-10-07 to "
                               "2026-12-05, 58 forecasts)",
                               "2026-12-11 02:30:00  scheduled run started: period 2026-10-08 to "
                               "2026-12-06 (60 days), prior years no, task 11",
                               "2026-12-11 02:44:02  rovix.exe (task 11) finished with exit code 0 "
                               "after 14 min 2 s, but correc.txt gained no line",
                           })),
        Now());
    EXPECT_EQ(Column(model, RunHistoryModel::kOutcome),
              QStringList({"Problem: finished, but correc.txt gained no line", "finished"}));
    EXPECT_EQ(Column(model, RunHistoryModel::kOutcome, Qt::ToolTipRole),
              QStringList({"correc.txt gained no line",
                           "correc.txt gained 1 line (analysis 2026-10-07 to 2026-12-05, 58 "
                           "forecasts)"}));
    // The run that gained no line is counted as failed, not finished. A count of zero takes the
    // plural ("0 windows").
    EXPECT_EQ(model.Summary(), "Last 30 days: 1 run finished, 1 failed, 0 windows missed.");
}

// Three SetHistory calls must raise summaryChanged exactly twice, because the third gives the same
// text as the second.
TEST(RunHistoryModel, SummaryOnAFixedClock) {
    RunHistoryModel model;
    QStringList seen;
    QObject::connect(&model, &RunHistoryModel::summaryChanged,
                     [&](const QString& text) { seen << text; });
    model.SetHistory(ReadRunHistory("", kLog), Now());
    // The counts from kLog are 2 finished (tasks 10 and 11), 2 failed (exit code 3, start
    // failure), 1 missed, and 1 end not logged (task 14). The garbage line is reported as
    // unreadable. The "end not logged" part appears only when its count is nonzero.
    EXPECT_EQ(model.Summary(),
              "Last 30 days: 2 runs finished, 2 failed, 1 window missed, 1 end not logged. 1 line "
              "of the run log could not be read.");
    // Forty days on, all of it is older than 30 days.
    model.SetHistory(ReadRunHistory("", kLog), *ParseTimestamp("2027-01-23 12:00:00"),
                     "The run log corvanelog.txt cannot be read: it is a folder.");
    // Forty days later every row falls outside the window, but the unreadable-line count stays at
    // 1, so it is not limited to 30 days. The text passed as the third argument is appended at the
    // end.
    EXPECT_EQ(model.Summary(),
              "Last 30 days: 0 runs finished, 0 failed, 0 windows missed. 1 line of the run log "
              "could not be read. The run log corvanelog.txt cannot be read: it is a folder.");
    // The same summary again is no change.
    model.SetHistory(ReadRunHistory("", kLog), *ParseTimestamp("2027-01-23 12:00:00"),
                     "The run log corvanelog.txt cannot be read: it is a folder.");
    // The first two calls each changed the text. The identical third one raised no signal.
    EXPECT_EQ(seen.size(), 2);
}

}  // namespace
}  // namespace corvane
