// The main window on the offscreen platform, driven through the platform double: start-up,
// Close Program, the window's close and the run.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <filesystem>
#include <memory>

#include "analysis/seasonal_analysis.h"
#include "app/control_values.h"
#include "app/main_window.h"
#include "app/program_session.h"
#include "app/settings_file.h"
#include "platform/fake_platform.h"
#include "support/correc_lines.h"
#include "support/settings_text.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

using Dir = testkit::ScopedWorkDir;

// Each test gets a scoped work directory and a FakePlatform that records messages and program
// starts. Start rebuilds the session and window over that platform, while the platform keeps its
// lists across restarts.
class MainWindowTest : public ::testing::Test {
  protected:
    // Fixes the fake clock, so the date boxes and clock text that start-up fills from it are known
    // in advance.
    MainWindowTest() { platform.SetClock(2021, 2, 20, 9 * 3600); }

    // Resets the window before replacing the session, so no window is left built over a destroyed
    // session. Returns StartUp's result: true in the immediate-run tests, where start-up ends the
    // program at once, and false when the window stays open.
    bool Start() {
        window.reset();
        controller = std::make_unique<ProgramSession>(platform);
        window = std::make_unique<MainWindow>(*controller, platform);
        return controller->StartUp();
    }
    // Looks a child up by object name and records a failure naming it when it is missing; the
    // caller still receives nullptr.
    template <typename T>
    T* Find(const QString& name) {
        T* w = window->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    QLineEdit* Box(const char* name) { return Find<QLineEdit>(name); }
    QAbstractButton* Button(const QString& name) { return Find<QAbstractButton>(name); }
    std::string Text(const char* name) { return Box(name)->text().toStdString(); }
    // The timers are children of the session, not of the window, so they are looked up there by
    // name.
    bool TimerOn(const char* name) { return controller->findChild<QTimer*>(name)->isActive(); }
    // Fills the four boxes that the run reads its date and period from.
    void SetDate(const char* y, const char* m, const char* d, const char* period) {
        Box(control_name::kYear)->setText(y);
        Box(control_name::kMonth)->setText(m);
        Box(control_name::kDay)->setText(d);
        Box(control_name::kPeriod)->setText(period);
    }

    Dir dir;
    FakePlatform platform;
    std::unique_ptr<ProgramSession> controller;
    std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowTest, FirstStartWithoutSettingsFile) {
    EXPECT_FALSE(Start());
    // With no settings file, the first-use message comes first, then the short-period warning,
    // since the period box starts empty.
    EXPECT_EQ(platform.messages, (std::vector<std::string>{kFirstUseMessage, kShortPeriodMessage}));
    EXPECT_EQ(Dir::Read("corvaneopen.txt"), "1\r\n");
    EXPECT_EQ(Text(control_name::kPeriod), "");
    EXPECT_EQ(Text(control_name::kSiteName), "Atlanta");
    EXPECT_EQ(Text(control_name::kFolder), "c:\\nubra");
    EXPECT_EQ(Text(control_name::kMinutes), "30");
    EXPECT_EQ(Text(control_name::kYear) + "-" + Text(control_name::kMonth) + "-" +
                  Text(control_name::kDay),
              "2021-2-20");
    EXPECT_EQ(Text(control_name::kClock), "9:00:00 AM");
    // Defaults: all seven days ticked, hour 0 chosen, the scheduler off, and the clock timer
    // running in place of the scheduler timer.
    for (int i = 0; i < 7; ++i) EXPECT_TRUE(Button(control_name::DayBox(i))->isChecked());
    EXPECT_TRUE(Button(control_name::HourButton(0))->isChecked());
    EXPECT_FALSE(Button(control_name::kCloseAfterRun)->isChecked());
    EXPECT_FALSE(Button(control_name::kIncludePriorYears)->isChecked());
    EXPECT_EQ(Find<QLabel>(control_name::kSchedulerState)->text(), "Scheduler OFF");
    EXPECT_EQ(Button(control_name::kSchedulerSwitch)->text(), "Enable Scheduler");
    EXPECT_TRUE(TimerOn(tick_name::kClock));
    EXPECT_FALSE(TimerOn(tick_name::kScheduler));
    // No graph choice holds a value before any settings file exists.
    for (const Item& choice : controller->State().graphChoices) {
        EXPECT_TRUE(std::holds_alternative<std::monostate>(choice));
    }

    // The empty period box is no whole number: nothing is written and the program goes on.
    platform.messages.clear();
    EXPECT_FALSE(controller->CloseProgram());
    EXPECT_EQ(platform.messages.size(), 1u);
    EXPECT_FALSE(Dir::Exists("cvrtinit.txt"));
    EXPECT_FALSE(controller->Ended());

    Box(control_name::kPeriod)->setText("60");
    // Once the period is a whole number, Close Program saves and reports that the program ended.
    EXPECT_TRUE(controller->CloseProgram());
    EXPECT_TRUE(controller->Ended());
    // Eleven CRLF lines: reserved field, site, folder, period, the seven day flags, hour and
    // minutes, then four later fields, one of them a comma list of empty graph choices.
    EXPECT_EQ(Dir::Read("cvrtinit.txt"),
              "0\r\nAtlanta\r\nc:\\nubra\r\n60\r\n1,1,1,1,1,1,1\r\n0\r\n30\r\n0\r\n0\r\n"
              ",,,,,,,,,,\r\n0\r\n");
    // The marker goes from 1 while the program is open to 0 after a normal end.
    EXPECT_EQ(Dir::Read("corvaneopen.txt"), "0\r\n");
}

TEST_F(MainWindowTest, SevenLineFileFromAnOlderVersion) {
    Dir::Write("cvrtinit.txt", testkit::SettingsText{.reserved = "5",
                                                     .site = "Boise",
                                                     .folder = "d:\\fc",
                                                     .period = "45",
                                                     .days = "1,0,1,0,1,0,1",
                                                     .hour = "17",
                                                     .minutes = "15"}
                                   .Bytes(7));
    // A file cut after its seventh line, the minutes, is read without a message; every field after
    // it takes its default.
    Start();
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(Text(control_name::kSiteName), "Boise");
    EXPECT_EQ(Text(control_name::kPeriod), "45");
    EXPECT_EQ(Text(control_name::kMinutes), "15");
    EXPECT_TRUE(Button(control_name::HourButton(17))->isChecked());
    EXPECT_EQ(controller->Settings().Controls().hour, 17);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(Button(control_name::DayBox(i))->isChecked(), i % 2 == 0) << i;
    }
    EXPECT_FALSE(TimerOn(tick_name::kScheduler));
    EXPECT_FALSE(Button(control_name::kCloseAfterRun)->isChecked());
    EXPECT_FALSE(Button(control_name::kIncludePriorYears)->isChecked());
    EXPECT_EQ(controller->State().graphChoices, DefaultGraphChoices());
    EXPECT_EQ(controller->State().reservedField, 5);
}

TEST_F(MainWindowTest, ShortPeriodWarningBelowFifteenDays) {
    // The boundary: 14 still warns and 15 does not. Messages are cleared for each case because the
    // platform keeps its list across Start.
    for (const auto& [period, warned] : {std::pair{10, true}, {14, true}, {15, false}}) {
        SCOPED_TRACE(period);
        platform.messages.clear();
        Dir::Write(
            "cvrtinit.txt",
            testkit::SettingsText{.site = "Boise", .period = std::to_string(period), .hour = "0"}
                .Bytes());
        Start();
        EXPECT_EQ(Text(control_name::kPeriod), std::to_string(period));
        EXPECT_EQ(platform.messages, warned ? std::vector<std::string>{kShortPeriodMessage}
                                            : std::vector<std::string>{});
    }
}

TEST_F(MainWindowTest, StoredHourOutsideTheDayStopsReadingButIsNotKept) {
    Dir::Write("cvrtinit.txt", "0\r\nBoise\r\nc:\\fc\r\n45\r\n1,0,1,0,1,0,1\r\n24\r\n15\r\n");
    Start();
    EXPECT_EQ(platform.messages, std::vector<std::string>{kFirstUseMessage});
    EXPECT_EQ(Text(control_name::kSiteName), "Boise");
    EXPECT_EQ(Text(control_name::kPeriod), "45");
    EXPECT_FALSE(Button(control_name::DayBox(1))->isChecked());
    EXPECT_EQ(Text(control_name::kMinutes), "30");  // line 7 was never read
    EXPECT_EQ(controller->Settings().Controls().hour, 0);
    EXPECT_TRUE(Button(control_name::HourButton(0))->isChecked());

    // The next Close Program writes a file that the next start reads without complaint.
    ASSERT_TRUE(controller->CloseProgram());
    platform.messages.clear();
    Start();
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(Text(control_name::kSiteName), "Boise");
}

TEST_F(MainWindowTest, StoredSchedulerOnIsTakenWithoutTestingTheSiteName) {
    // The scheduler flag is stored on, and SettingsText's default hour selects hour button 2.
    Dir::Write("cvrtinit.txt", testkit::SettingsText{.site = "KATL", .schedulerOn = true}.Bytes());
    Start();
    // While the scheduler is on, its timer runs and the clock timer does not.
    EXPECT_TRUE(TimerOn(tick_name::kScheduler));
    EXPECT_FALSE(TimerOn(tick_name::kClock));
    EXPECT_EQ(Find<QLabel>(control_name::kSchedulerState)->text(), "Scheduler ON");
    EXPECT_EQ(Button(control_name::kSchedulerSwitch)->text(), "Disable Scheduler");
    EXPECT_TRUE(Button(control_name::HourButton(2))->isChecked());
}

TEST_F(MainWindowTest, ImmediateRunRequestRunsOnceAndEnds) {
    Dir::Write("cvrtinit.txt", testkit::SettingsText{.site = "Boise", .hour = "0"}.Bytes());
    // Code 20 asks for an immediate run. The run rewrites the file as 21, so the next start opens
    // normally.
    Dir::Write("imcode.txt", "20\r\n");
    bool filesCompleteAtStart = false;
    // Runs at the moment rovix.exe would start, so the test proves cvrt.txt and rovixjob.txt are
    // complete before the start, not after it.
    platform.onStart = [&](const FakePlatform::StartCall&) {
        filesCompleteAtStart = Dir::Read("cvrt.txt") == "c:\\fc\r\nBoise\r\n15525\r\n6793\r\n" &&
                               Dir::Read("rovixjob.txt") == "2\r\n";
    };
    EXPECT_TRUE(Start());
    // During an immediate run the window is never shown.
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(Dir::Read("imcode.txt"), " 21 \r\n");
    ASSERT_EQ(platform.starts.size(), 1u);
    EXPECT_EQ(platform.starts[0].program, "rovix.exe");
    EXPECT_TRUE(platform.starts[0].arguments.empty());
    EXPECT_TRUE(filesCompleteAtStart);
    // The started rovix.exe is still running in the fake platform when start-up returns.
    EXPECT_EQ(platform.running.size(), 1u);
    EXPECT_EQ(Dir::Read("corvaneopen.txt"), "1\r\n");  // ended at once: nothing else ran
    // The settings file is left byte for byte as it was read.
    EXPECT_EQ(Dir::Read("cvrtinit.txt"),
              (testkit::SettingsText{.site = "Boise", .hour = "0"}.Bytes()));

    // A second start finds 21 and opens normally.
    EXPECT_FALSE(Start());
    EXPECT_EQ(platform.starts.size(), 1u);
    EXPECT_EQ(controller->State().immediateRunCode, 21);
}

TEST_F(MainWindowTest, ImmediateRunWithCloseAfterExecutionSavesAndClosesEvenWithoutRovix) {
    Dir::Write("cvrtinit.txt",
               testkit::SettingsText{.site = "Boise", .hour = "3", .closeAfterRun = "1"}.Bytes());
    // With no line ending the file is still read as code 20.
    Dir::Write("imcode.txt", "20");
    // With a task id of 0 the fake start fails, which the program reports as rovix.exe not being
    // found.
    platform.nextTaskId = 0;
    EXPECT_TRUE(Start());
    EXPECT_EQ(platform.messages, std::vector<std::string>{"Cannot find rovix.exe."});
    EXPECT_EQ(Dir::Read("cvrt.txt"), "c:\\fc\r\nBoise\r\n15525\r\n6793\r\n");
    // Close-after-run still saves and ends when the start fails.
    EXPECT_EQ(Dir::Read("cvrtinit.txt"),
              (testkit::SettingsText{.site = "Boise", .hour = "3", .closeAfterRun = "1"}.Bytes()));
    EXPECT_EQ(Dir::Read("corvaneopen.txt"), "0\r\n");
    EXPECT_TRUE(controller->Ended());
}

TEST_F(MainWindowTest, RunWritesThePeriodOfTheDateInTheBoxes) {
    Dir::Write("cvrtinit.txt", testkit::SettingsText{.hour = "0"}.Bytes());
    Start();
    // A fractional and a zero period are accepted here. Only text that is not a number is refused,
    // as BadBoxesStopTheRunBeforeAnyFileIsTouched shows.
    const struct {
        const char *y, *m, *d, *period;
        const char* encoded;
    } cases[] = {
        {"2021", "2", "20", "60", "15525\r\n6793\r\n"},
        {"2016", "3", "1", "30", "10164\r\n4153\r\n"},
        {"2024", "1", "3", "90", "18576\r\n11233\r\n"},
        {"2021", "2", "20", "60.5", "15522\r\n6912\r\n"},
        {"2021", "2", "20", "0", "15705\r\n3313\r\n"},
        {"2020", "12", "31", "60", "15372\r\n6793\r\n"},  // a date typed while OFF
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.y) + "-" + c.m + "-" + c.d + " " + c.period);
        SetDate(c.y, c.m, c.d, c.period);
        Button(control_name::kRunButton)->click();
        EXPECT_EQ(Dir::Read("cvrt.txt"), std::string("c:\\fc\r\nAtlanta\r\n") + c.encoded);
        EXPECT_EQ(Dir::Read("rovixjob.txt"), "2\r\n");
        ASSERT_TRUE(platform.EndProgram(4242, false, 0));  // done before the next click
    }
    // One start per click, with no message in any case.
    EXPECT_EQ(platform.starts.size(), std::size(cases));
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_FALSE(controller->Ended());
}

TEST_F(MainWindowTest, RunWithPriorYearsAddsTheFiveScaledAverages) {
    Dir::Write("cvrtinit.txt",
               testkit::SettingsText{.hour = "0", .includePriorYears = true}.Bytes());
    Start();
    // No correc.txt: the pass says so and leaves the averages as they are.
    controller->Launcher().KeepSeasonalAverages({0.123456, -0.123455, 0, 0.5, 37.25});
    Button(control_name::kRunButton)->click();
    EXPECT_EQ(Dir::Read("cvrt.txt"),
              "c:\\fc\r\nAtlanta\r\n15525\r\n6793\r\n 12346 \r\n-12345 \r\n 0 \r\n 50000 \r\n"
              " 373 \r\n");
    EXPECT_EQ(platform.starts.size(), 1u);
}

// A history around 17 May 2014 (day 5251; the season is centred on day 4916): `selected` lines
// with midpoint 4900.5, the last of them an old light-edition analysis (weight 50), then one line
// that ends the reading.
std::string SeasonHistory(int selected) {
    std::vector<testkit::HistoryRow> rows;
    for (int i = 0; i < selected; ++i) {
        testkit::HistoryRow row = testkit::Days(4900, 4901);
        row.date = "6/1/2013";
        row.tp = ".1";
        row.rg = "1.02";
        row.tn = ".05";
        row.dp = "-.3";
        row.w = i == selected - 1 ? "50" : "0";
        rows.push_back(row);
    }
    testkit::HistoryRow last = testkit::Days(5190, 5251);
    last.date = "5/17/2014";
    last.tp = ".2";
    last.rg = "1.1";
    last.tn = ".1";
    last.dp = "-.1";
    rows.push_back(last);
    return testkit::HistoryContent(rows);
}

TEST_F(MainWindowTest, PriorYearsFromTheHistoryReachTheInstructionFile) {
    Dir::Write("cvrtinit.txt",
               testkit::SettingsText{.hour = "0", .includePriorYears = true}.Bytes());
    Start();
    // The run date moves to the season of SeasonHistory, which changes the first encoded line from
    // the one for the default date.
    SetDate("2014", "5", "17", "60");
    const std::string head = "c:\\fc\r\nAtlanta\r\n8112\r\n6793\r\n";
    // Five selected records, one of them corrected: the rounded averages, scaled.
    const std::string averaged = head + " 10725 \r\n 102569 \r\n 4969 \r\n-29750 \r\n 100 \r\n";
    Dir::Write("correc.txt", SeasonHistory(5));
    Button(control_name::kRunButton)->click();
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(Dir::Read("cvrt.txt"), averaged);
    // The report's count line shows the five selected records.
    EXPECT_NE(Dir::Read("cortest.txt").find("n =  5 "), std::string::npos);
    ASSERT_TRUE(platform.EndProgram(4242, false, 0));  // done before the next click

    // Four are too few: the message, and the run still hands on the averages of the last pass
    // that had enough records.
    Dir::Write("correc.txt", SeasonHistory(4));
    Button(control_name::kRunButton)->click();
    EXPECT_EQ(platform.messages, std::vector<std::string>{kFewRecordsMessage});
    // cvrt.txt matches the five-record run byte for byte, because the session kept those averages.
    EXPECT_EQ(Dir::Read("cvrt.txt"), averaged);
    EXPECT_EQ(platform.starts.size(), 2u);
}

TEST_F(MainWindowTest, BadBoxesStopTheRunBeforeAnyFileIsTouched) {
    Dir::Write("cvrtinit.txt", testkit::SettingsText{.hour = "0"}.Bytes());
    Start();
    // A placeholder cvrt.txt shows that a refused run never writes it.
    Dir::Write("cvrt.txt", "old");
    const struct {
        // Each case breaks one box: a period that is letters, empty, or has the letter o for a
        // zero, an empty year, or a month given as a name.
        const char *y, *m, *d, *period;
    } cases[] = {{"2021", "2", "20", "abc"},
                 {"2021", "2", "20", ""},
                 {"2021", "2", "20", "6o"},
                 {"", "2", "20", "60"},
                 {"2021", "Feb", "20", "60"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.y) + "|" + c.m + "|" + c.d + "|" + c.period);
        platform.messages.clear();
        SetDate(c.y, c.m, c.d, c.period);
        Button(control_name::kRunButton)->click();
        // Each bad click gives exactly one message.
        EXPECT_EQ(platform.messages.size(), 1u);
    }
    EXPECT_EQ(Dir::Read("cvrt.txt"), "old");
    EXPECT_FALSE(Dir::Exists("rovixjob.txt"));
    EXPECT_TRUE(platform.starts.empty());
}

TEST_F(MainWindowTest, NoSecondRunWhileAMessageOfTheFirstIsOpen) {
    Dir::Write("cvrtinit.txt", testkit::SettingsText{.hour = "0"}.Bytes());
    Start();
    // The start fails, so a message is shown. The hook clicks Run again while that message is
    // open, and that click must start nothing.
    platform.nextTaskId = 0;
    platform.onMessage = [&](const std::string&) { Button(control_name::kRunButton)->click(); };
    Button(control_name::kRunButton)->click();
    EXPECT_EQ(platform.starts.size(), 1u);
    EXPECT_EQ(platform.messages, std::vector<std::string>{"Cannot find rovix.exe."});
}

TEST_F(MainWindowTest, UnwritableFilesAreNamedAndNothingIsStarted) {
    Dir::Write("cvrtinit.txt", testkit::SettingsText{.hour = "0"}.Bytes());
    std::filesystem::create_directory("corvaneopen.txt");  // cannot be replaced by a file
    Start();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_NE(platform.messages[0].find("corvaneopen.txt"), std::string::npos);
    EXPECT_EQ(Text(control_name::kSiteName), "Atlanta");  // start-up carried on
    platform.messages.clear();

    std::filesystem::create_directory("cvrt.txt");  // cannot be replaced by a file
    Button(control_name::kRunButton)->click();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_NE(platform.messages[0].find("cvrt.txt"), std::string::npos) << platform.messages[0];
    EXPECT_TRUE(platform.starts.empty());

    // Close Program names the settings file and still ends.
    std::filesystem::remove("corvaneopen.txt");
    std::filesystem::remove("cvrtinit.txt");
    std::filesystem::create_directory("cvrtinit.txt");
    platform.messages.clear();
    EXPECT_TRUE(controller->CloseProgram());
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_NE(platform.messages[0].find("cvrtinit.txt"), std::string::npos);
    EXPECT_TRUE(controller->Ended());
    EXPECT_EQ(Dir::Read("corvaneopen.txt"), "0\r\n");
}

TEST_F(MainWindowTest, SettingsSurviveCloseProgramAndRestart) {
    Start();
    // Quotes, commas and a trailing space in the text boxes must come back from the settings file
    // unchanged.
    Box(control_name::kSiteName)->setText("St. \"Paul\", MN ");
    Box(control_name::kFolder)->setText("\"c:\\nubra, old\"");
    Box(control_name::kPeriod)->setText("61.5");  // stored as 62, halves to even
    // Text after the number in the minutes box is dropped on save, so 45.5x comes back as 45.5.
    Box(control_name::kMinutes)->setText("45.5x");
    Button(control_name::HourButton(13))->click();
    // The click toggles day 6 off from its default of on.
    Button(control_name::DayBox(6))->click();
    Button(control_name::kIncludePriorYears)->click();
    Button(control_name::kCloseAfterRun)->click();
    GraphChoiceList choices = DefaultGraphChoices();
    // One graph choice is given a value, so its round trip through the file can be checked.
    choices[0] = std::string("90");
    controller->KeepGraphChoices(choices);
    ASSERT_TRUE(controller->CloseProgram());

    platform.messages.clear();
    Start();
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(Text(control_name::kSiteName), "St. \"Paul\", MN ");
    EXPECT_EQ(Text(control_name::kFolder), "\"c:\\nubra, old\"");
    EXPECT_EQ(Text(control_name::kPeriod), "62");
    EXPECT_EQ(Text(control_name::kMinutes), "45.5");
    EXPECT_TRUE(Button(control_name::HourButton(13))->isChecked());
    EXPECT_EQ(controller->Settings().Controls().hour, 13);
    EXPECT_FALSE(Button(control_name::DayBox(6))->isChecked());
    EXPECT_TRUE(Button(control_name::DayBox(5))->isChecked());
    EXPECT_TRUE(Button(control_name::kIncludePriorYears)->isChecked());
    EXPECT_TRUE(Button(control_name::kCloseAfterRun)->isChecked());
    EXPECT_EQ(controller->State().graphChoices[0], Item(std::string("90")));
}

TEST_F(MainWindowTest, SingleByteTextsComeBackUnchanged) {
    // A site name saved in the single-byte code page (e9 is an accented e there).
    const std::string stored = testkit::SettingsText{.site =
                                                         "Montr\xE9"
                                                         "al",
                                                     .hour = "0"}
                                   .Bytes();
    Dir::Write("cvrtinit.txt", stored);
    Start();
    EXPECT_EQ(Box(control_name::kSiteName)->text(), QString::fromUtf8("Montr\u00E9al"));
    // The run writes the same single byte into cvrt.txt. The 17 bytes compared are the 7 of the
    // folder line and the 10 of the site line.
    Button(control_name::kRunButton)->click();
    EXPECT_EQ(Dir::Read("cvrt.txt").substr(0, 17),
              "c:\\fc\r\nMontr\xE9"
              "al\r\n");
    ASSERT_TRUE(controller->CloseProgram());
    EXPECT_EQ(Dir::Read("cvrtinit.txt"), stored);
}

TEST_F(MainWindowTest, FrameCloseWritesTheMarkerAndSavesNothing) {
    const std::string stored = testkit::SettingsText{.site = "Boise", .hour = "0"}.Bytes();
    Dir::Write("cvrtinit.txt", stored);
    Start();
    // Shown and then closed through the window, as a user would, instead of through Close Program.
    window->show();
    // A change that a frame close must not save.
    Box(control_name::kSiteName)->setText("Changed");
    bool ended = false;
    // programEnded is how the session tells listeners that the program has ended.
    QObject::connect(controller.get(), &ProgramSession::programEnded, [&] { ended = true; });
    window->close();
    EXPECT_TRUE(ended);
    EXPECT_EQ(Dir::Read("corvaneopen.txt"), "0\r\n");
    EXPECT_EQ(Dir::Read("cvrtinit.txt"), stored);
}

}  // namespace
}  // namespace corvane
