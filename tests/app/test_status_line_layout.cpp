// The status line below the main window's controls shows its texts whole: the last run's text
// wraps at the window's right edge, so that its outcome at the end ("... rovix.exe finished
// (exit code 0) after 14 min 2 s") is never cut off. Registered three times (tests/app/
// CMakeLists.txt): at the offscreen platform's 96 dpi, and at 144 dpi both as Qt 6 shows it
// by default (96 dpi scaled by 1.5) and with the window's own resolution at 144 dpi.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/control_values.h"
#include "app/main_window.h"
#include "app/program_session.h"
#include "platform/fake_platform.h"
#include "support/settings_text.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

using Dir = testkit::ScopedWorkDir;

const std::string kStart =
    "2026-12-30 12:30:00  scheduled run started: period 2026-10-27 to 2026-12-26 (60 days), "
    "prior years yes, task 4711";

// Logs whose last run is the longest the status line realistically shows, each with the text
// it shows: rovix.exe finished after nearly a day without adding to correc.txt, crashed with a
// Windows exception, a run not made, and many windows missed.
struct LongText {
    std::string log;
    std::string shown;
};
std::vector<LongText> LongTexts() {
    return {
        {kStart + "\r\n2026-12-31 12:29:59  rovix.exe (task 4711) finished with exit code 0 after "
                  "23 h 59 min 59 s, but correc.txt is shorter than when the run began\r\n",
         "Last run: Wed 30 Dec 2026 12:30:00, scheduled run: rovix.exe finished (exit code 0), "
         "but correc.txt is shorter than when the run began (after 23 h 59 min 59 s)"},
        {kStart + "\r\n2026-12-31 12:29:59  rovix.exe (task 4711) crashed (exception 0xC0000005) "
                  "after 23 h 59 min 59 s\r\n",
         "Last run: Wed 30 Dec 2026 12:30:00, scheduled run: rovix.exe crashed (exception "
         "0xC0000005) after 23 h 59 min 59 s"},
        {"2026-12-30 12:30:00  scheduled run not made: The period box must hold a number.\r\n",
         "Last run: Wed 30 Dec 2026 12:30:00, scheduled run not made: The period box must hold a "
         "number."},
        {kStart + "\r\n2026-12-30 23:40:00  scheduled windows 2026-12-10 23:30:00 to 23:30:00 "
                  "missed (21 windows, clock jumped from 2026-12-09 23:00:00 to 23:40:00)\r\n",
         "Missed runs: 21 windows from Thu 10 Dec 2026 23:30:00 to Wed 30 Dec 2026 23:30:00 (the "
         "computer was asleep or the clock was set forward)"},
    };
}

// The DPI this run is meant to have (from --expect-dpi=N among the arguments), 96 unless told.
double ExpectedDpi() {
    for (const QString& arg : QCoreApplication::arguments()) {
        if (arg.startsWith("--expect-dpi=")) return arg.mid(13).toDouble();
    }
    return 96;
}

class StatusLineLayout : public ::testing::Test {
  protected:
    void Open(const std::string& log) {
        Dir::Write("cvrtinit.txt", testkit::SettingsText{}.Bytes());
        if (!log.empty()) Dir::Write("corvanelog.txt", log);
        platform.SetClock(2026, 12, 31, 13 * 3600);
        controller = std::make_unique<ProgramSession>(platform);
        ASSERT_FALSE(controller->StartUp());
        window = std::make_unique<MainWindow>(*controller, platform);
        window->show();
        QApplication::processEvents();
    }
    QLabel* Label(const char* name) { return window->findChild<QLabel*>(name); }

    // The label's whole text fits inside it, word-wrapped at its width, and the label lies
    // inside the status line and the window.
    void ExpectShownWhole(QLabel* label) {
        const std::string name = label->objectName().toStdString();
        SCOPED_TRACE(name + ": " + label->text().toStdString());
        EXPECT_TRUE(label->wordWrap());
        const QRect area = label->contentsRect();
        const int flags = int(label->alignment()) | Qt::TextWordWrap;
        const QRect needed = QFontMetrics(label->font()).boundingRect(area, flags, label->text());
        EXPECT_TRUE(area.contains(needed)) << "needs " << needed.width() << "x" << needed.height()
                                           << " in " << area.width() << "x" << area.height();
        EXPECT_LE(label->heightForWidth(label->width()), label->height());
        const QRect inWindow(label->mapTo(window.get(), QPoint(0, 0)), label->size());
        EXPECT_TRUE(window->rect().contains(inWindow))
            << "label at " << inWindow.x() << "," << inWindow.y() << " " << inWindow.width() << "x"
            << inWindow.height() << ", window " << window->width() << "x" << window->height();
        QStatusBar* bar = window->statusBar();
        const QRect barInWindow(bar->mapTo(window.get(), QPoint(0, 0)), bar->size());
        EXPECT_TRUE(barInWindow.contains(inWindow));
        EXPECT_EQ(barInWindow.bottom(), window->rect().bottom());
        // Wrapped, not cut: the label is no wider than the window lets it be.
        EXPECT_LE(inWindow.right(), window->rect().right());
    }

    Dir dir;
    FakePlatform platform;
    std::unique_ptr<ProgramSession> controller;
    std::unique_ptr<MainWindow> window;
};

TEST_F(StatusLineLayout, RunsAtTheResolutionItWasRegisteredFor) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_DOUBLE_EQ(screen->logicalDotsPerInch() * screen->devicePixelRatio(), ExpectedDpi());
}

TEST_F(StatusLineLayout, TheLongestLastRunTextsAreShownWhole) {
    for (const LongText& c : LongTexts()) {
        Open(c.log);
        QLabel* last = Label(control_name::kLastRun);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->text(), controller->LastRunText());
        EXPECT_EQ(last->text().toStdString(), c.shown);
        ExpectShownWhole(last);
        ExpectShownWhole(Label(control_name::kNextRun));
        EXPECT_EQ(window->minimumSize(), window->maximumSize());
    }
}

// The usual texts never change the window's size: room for two lines of the last run is kept
// from the start.
TEST_F(StatusLineLayout, TheWindowKeepsItsSizeForTheUsualTexts) {
    Open("");
    EXPECT_EQ(Label(control_name::kLastRun)->text(), "Last run: none yet");
    const QSize empty = window->size();
    for (const LongText& c : LongTexts()) {
        Open(c.log);
        EXPECT_EQ(window->size(), empty) << Label(control_name::kLastRun)->text().toStdString();
    }
}

// A problem with the log and with the note told beside the run makes the text longer than two
// lines: the window grows to show it whole, and is its old size again once it is mended.
TEST_F(StatusLineLayout, AProblemToldBesideTheRunMakesTheWindowTallerWhileItStands) {
    platform.SetClock(2026, 12, 31, 2 * 3600 + 29 * 60);
    Dir::Write("cvrtinit.txt", testkit::SettingsText{.schedulerOn = true}.Bytes());
    controller = std::make_unique<ProgramSession>(platform);
    ASSERT_FALSE(controller->StartUp());
    window = std::make_unique<MainWindow>(*controller, platform);
    window->show();
    QApplication::processEvents();
    const QSize usual = window->size();

    std::filesystem::create_directory("corvanelog.txt");
    std::filesystem::create_directory("corvanewindow.txt");
    platform.SetClock(2026, 12, 31, 2 * 3600 + 30 * 60 + 0.4);
    controller->Scheduler().Tick(platform.Now());
    QApplication::processEvents();
    ASSERT_EQ(platform.starts.size(), 1u);
    QLabel* last = Label(control_name::kLastRun);
    EXPECT_TRUE(last->text().contains("corvanelog.txt")) << last->text().toStdString();
    EXPECT_TRUE(last->text().contains("corvanewindow.txt")) << last->text().toStdString();
    ExpectShownWhole(last);
    EXPECT_GT(window->height(), usual.height());
    EXPECT_EQ(window->width(), usual.width());

    // Mended: the next day's run is logged and noted, and its text is the run's alone again.
    ASSERT_TRUE(platform.EndProgram(platform.running.front().task, false, 0));
    QApplication::processEvents();
    std::filesystem::remove("corvanelog.txt");
    std::filesystem::remove("corvanewindow.txt");
    platform.SetClock(2027, 1, 1, 2 * 3600 + 30 * 60 + 0.4);
    controller->Scheduler().Tick(platform.Now());
    QApplication::processEvents();
    ASSERT_EQ(platform.starts.size(), 2u);
    EXPECT_FALSE(last->text().contains("corvanelog.txt")) << last->text().toStdString();
    ExpectShownWhole(last);
    EXPECT_EQ(window->size(), usual) << last->text().toStdString();
}

}  // namespace
}  // namespace corvane
