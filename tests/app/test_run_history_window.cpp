// The Run History window on a prepared log, read as a screen reader reads it: through the
// accessibility tree of its table. It follows the log while open, and Options > Run History
// opens it once.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/control_values.h"
#include "app/main_window.h"
#include "app/program_session.h"
#include "app/run_history_window.h"
#include "platform/fake_platform.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

using Dir = testkit::ScopedWorkDir;

std::string Log(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

const std::string kOld = Log({
    "2026-12-13 02:30:00  scheduled run started: period 2026-10-10 to 2026-12-08 (60 days), "
    "prior years no, task 4700",
});
const std::string kLog = Log({
    "2026-12-13 02:44:02  rovix.exe (task 4700) finished with exit code 0 after 14 min 2 s",
    "2026-12-14 02:30:00  scheduled run started: period 2026-10-11 to 2026-12-09 (60 days), "
    "prior years yes, task 4711",
    "2026-12-14 02:31:00  rovix.exe (task 4711) ended with exit code 3 after 1 min 0 s",
    "2026-12-15 08:00:05  scheduled window 02:30:00 missed (the program was not running)",
    "\x01\x02 not a line of the log",
});

// Every cell of the table as the accessibility tree gives it, row by row, "|" between cells.
std::vector<std::string> AccessibleRows(QTableView& table) {
    std::vector<std::string> rows;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&table);
    if (!iface || !iface->tableInterface()) return rows;
    QAccessibleTableInterface* t = iface->tableInterface();
    for (int r = 0; r < t->rowCount(); ++r) {
        std::string row;
        for (int c = 0; c < t->columnCount(); ++c) {
            QAccessibleInterface* cell = t->cellAt(r, c);
            row += (c ? "|" : "") + (cell ? cell->text(QAccessible::Name).toStdString() : "?");
        }
        rows.push_back(row);
    }
    return rows;
}

class RunHistoryWindowTest : public ::testing::Test {
  protected:
    RunHistoryWindowTest() {
        platform.SetClock(2026, 12, 15, 12 * 3600);
        Dir::Write("corvanelog.old.txt", kOld);
        Dir::Write("corvanelog.txt", kLog);
    }
    Dir dir;
    FakePlatform platform;
};

TEST_F(RunHistoryWindowTest, ScreenReadersReadEveryCellAndTheSummary) {
    RunHistoryWindow window(platform);
    window.show();
    const std::vector<std::string> all = {
        "2026-12-15 02:30:00|scheduled|none|none|Problem: missed|none",
        "2026-12-14 02:30:00|scheduled|2026-10-11 to 2026-12-09 (60 days)|yes|"
        "Problem: ended with code 3|1 min 0 s",
        "2026-12-13 02:30:00|scheduled|2026-10-10 to 2026-12-08 (60 days)|no|finished|14 min 2 s",
    };
    EXPECT_EQ(AccessibleRows(window.Table()), all);

    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&window.Table());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->text(QAccessible::Name), "Runs, newest first");
    const QList<QAccessibleInterface*> headers =
        table->tableInterface()->cellAt(0, 4)->tableCellInterface()->columnHeaderCells();
    ASSERT_EQ(headers.size(), 1);
    EXPECT_EQ(headers[0]->text(QAccessible::Name), "Outcome");
    // Qt hands out header cells without keeping them: registered, they are freed like the rest.
    for (QAccessibleInterface* header : headers) {
        QAccessible::deleteAccessibleInterface(QAccessible::registerAccessibleInterface(header));
    }

    auto* summary = window.findChild<QLabel*>(control_name::kRunHistorySummary);
    ASSERT_NE(summary, nullptr);
    const QString expected =
        "Last 30 days: 1 run finished, 1 failed, 1 window missed. 1 line of the run log could "
        "not be read.";
    EXPECT_EQ(summary->text(), expected);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(summary)->text(QAccessible::Name), expected);

    window.findChild<QCheckBox*>(control_name::kOnlyProblems)->click();
    EXPECT_EQ(AccessibleRows(window.Table()),
              std::vector<std::string>(all.begin(), all.begin() + 2));
}

// Whether some row of the table is that of the run or window at `when`.
bool Shows(const QTableView& table, const QString& when) {
    const QAbstractItemModel& model = *table.model();
    for (int r = 0; r < model.rowCount(); ++r) {
        if (model.index(r, 0).data().toString() == when) return true;
    }
    return false;
}

void AppendToLog(const std::string& line) {
    std::ofstream log("corvanelog.txt", std::ios::binary | std::ios::app);
    log << line << "\r\n";
}

TEST_F(RunHistoryWindowTest, FollowsTheLogWhileOpen) {
    RunHistoryWindow window(platform);
    window.show();
    QTableView& table = window.Table();
    ASSERT_EQ(table.model()->rowCount(), 3);
    AppendToLog("2026-12-15 09:00:00  request run: rovix.exe could not be started");
    EXPECT_TRUE(QTest::qWaitFor([&] { return table.model()->rowCount() == 4; }));
    EXPECT_EQ(AccessibleRows(table)[0],
              "2026-12-15 09:00:00|request|none|none|Problem: could not be started|none");

    // The log renamed to the old log, replacing the one that held the first run's start: that
    // run leaves the table.
    ASSERT_TRUE(Shows(table, "2026-12-13 02:30:00"));
    std::filesystem::rename("corvanelog.txt", "corvanelog.old.txt");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Shows(table, "2026-12-13 02:30:00"); }));
    // The new log, begun once the rename has been read: a file the window has never seen.
    Dir::Write("corvanelog.txt",
               Log({"2026-12-15 10:00:00  immediate run not made: The period box is empty."}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Shows(table, "2026-12-15 10:00:00"); }));
    // And followed as it grows.
    AppendToLog("2026-12-15 11:00:00  request run: rovix.exe could not be started");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Shows(table, "2026-12-15 11:00:00"); }));
    EXPECT_TRUE(Shows(table, "2026-12-14 02:30:00")) << "the old log is still read";

    // A log that disappears leaves an empty table and says so.
    std::filesystem::remove("corvanelog.txt");
    std::filesystem::remove("corvanelog.old.txt");
    EXPECT_TRUE(QTest::qWaitFor([&] { return table.model()->rowCount() == 0; }));
    EXPECT_TRUE(
        window.findChild<QLabel*>(control_name::kRunHistorySummary)
            ->text()
            .endsWith(
                "The run log corvanelog.txt does not exist yet: it begins with the first run."));
}

TEST_F(RunHistoryWindowTest, OptionsRunHistoryOpensOneWindow) {
    ProgramSession controller(platform);
    MainWindow main(controller, platform);
    QAction* action = main.findChild<QAction*>(control_name::kRunHistoryMenu);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), "Run History");
    action->trigger();
    action->trigger();
    const QList<RunHistoryWindow*> windows = main.findChildren<RunHistoryWindow*>();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_TRUE(windows[0]->isVisible());
    EXPECT_EQ(windows[0]->Table().model()->rowCount(), 3);
}

// Escape closes the window, wherever the focus is in it: on the table (which passes Escape on),
// on the check box or on the window itself. Other keys leave it open.
TEST_F(RunHistoryWindowTest, EscapeClosesTheWindow) {
    ProgramSession controller(platform);
    MainWindow main(controller, platform);
    QAction* action = main.findChild<QAction*>(control_name::kRunHistoryMenu);
    ASSERT_NE(action, nullptr);
    const auto press = [](QWidget* w, int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    };
    for (const char* where : {control_name::kRunHistoryTable, control_name::kOnlyProblems,
                              control_name::kRunHistoryWindow}) {
        SCOPED_TRACE(where);
        action->trigger();
        const QList<RunHistoryWindow*> windows = main.findChildren<RunHistoryWindow*>();
        ASSERT_EQ(windows.size(), 1);
        QPointer<RunHistoryWindow> window = windows[0];
        ASSERT_TRUE(window->isVisible());
        QWidget* target =
            window->objectName() == where ? window.data() : window->findChild<QWidget*>(where);
        ASSERT_NE(target, nullptr);
        press(target, Qt::Key_Down);
        press(target, Qt::Key_A);
        EXPECT_TRUE(window->isVisible());
        press(target, Qt::Key_Escape);
        EXPECT_TRUE(window.isNull() || !window->isVisible());
        // Closed for good: discarded, so that the next Run History opens a new one.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull());
    }
}

}  // namespace
}  // namespace corvane
