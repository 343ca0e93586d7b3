// The program builds the main window only after start-up, so that a start ending in an
// immediate run builds none. Every start must come out exactly as with a window bound to the
// controller before start-up: same files, messages, state and, once shown, same controls.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <optional>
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
using testkit::SettingsText;

std::string S(const QString& text) { return text.toStdString(); }

// Every control, timer and menu entry of the window, one line each, in name order.
std::vector<std::string> Snapshot(MainWindow& w, ProgramSession& c) {
    std::vector<std::string> lines;
    for (QLineEdit* b : w.findChildren<QLineEdit*>()) {
        lines.push_back(S(b->objectName() + "=" + b->text() + " @" + b->accessibleName()));
    }
    for (QAbstractButton* b : w.findChildren<QAbstractButton*>()) {
        if (b->objectName().isEmpty() || b->objectName().startsWith("qt_")) continue;
        lines.push_back(S(b->objectName() + "=" + b->text() + (b->isChecked() ? " [x]" : " [ ]") +
                          " @" + b->accessibleName()));
    }
    for (QLabel* l : w.findChildren<QLabel*>()) {
        if (l->objectName().isEmpty()) continue;
        lines.push_back(S(l->objectName() + "=" + l->text() + " @" + l->accessibleName()));
    }
    for (QTimer* t : c.findChildren<QTimer*>()) {
        if (t->objectName().isEmpty()) continue;
        lines.push_back(S(t->objectName() + (t->isActive() ? " on" : " off")));
    }
    for (QAction* a : w.menuBar()->actions()) lines.push_back(S("menu " + a->objectName()));
    std::sort(lines.begin(), lines.end());
    lines.push_back("size " + std::to_string(w.width()) + "x" + std::to_string(w.height()));
    lines.push_back("focus " + S(w.focusWidget() ? w.focusWidget()->objectName() : "-"));
    return lines;
}

std::string StateText(const ProgramSession& c) {
    const ProgramState& s = c.State();
    return std::to_string(s.reservedField) + " " + std::to_string(s.schedulerOn) + " " +
           std::to_string(c.Settings().Controls().hour) + " " +
           std::to_string(c.Settings().Controls().closeAfterRun) + " " +
           std::to_string(s.immediateRunCode);
}

struct Outcome {
    bool ended = false;
    std::vector<std::string> messages;
    std::vector<std::string> starts;
    std::string state;
    std::vector<std::string> files;  // name=content, absent files left out
    std::vector<std::string> controls;
    std::string savedAfterEdits;  // cvrtinit.txt after edits in the shown window and Close Program
};

struct Case {
    const char* name;
    std::optional<std::string> settings;  // none: no settings file
    const char* request;                  // nullptr: no imcode.txt
    std::int64_t taskId;
};

// `windowFirst`: the window is bound before start-up; otherwise it is built after it, as the
// program does, and only when the program goes on.
Outcome StartWith(const Case& c, bool windowFirst) {
    Dir dir;
    FakePlatform platform;
    platform.SetClock(2021, 2, 20, 9 * 3600);
    platform.nextTaskId = c.taskId;
    if (c.settings) Dir::Write("cvrtinit.txt", *c.settings);
    if (c.request) Dir::Write("imcode.txt", c.request);

    ProgramSession controller(platform);
    std::unique_ptr<MainWindow> window;
    if (windowFirst) window = std::make_unique<MainWindow>(controller, platform);
    Outcome out;
    out.ended = controller.StartUp() || controller.Ended();
    // A clock tick before the window appears reaches the time box.
    platform.SetClock(2021, 2, 20, 9 * 3600 + 5);
    QTimer* clock = controller.findChild<QTimer*>(tick_name::kClock);
    if (!out.ended && clock->isActive()) QMetaObject::invokeMethod(clock, "timeout");

    out.messages = platform.messages;
    for (const auto& s : platform.starts) out.starts.push_back(s.program);
    out.state = StateText(controller);
    for (const char* f :
         {"cvrtinit.txt", "corvaneopen.txt", "imcode.txt", "cvrt.txt", "rovixjob.txt"}) {
        if (Dir::Exists(f)) out.files.push_back(std::string(f) + "=" + Dir::Read(f));
    }
    if (out.ended) return out;

    if (!window) window = std::make_unique<MainWindow>(controller, platform);
    window->show();
    out.controls = Snapshot(*window, controller);
    // Edits in the shown window reach the values that are saved.
    window->findChild<QLineEdit*>(control_name::kSiteName)->setText("Reno");
    window->findChild<QLineEdit*>(control_name::kPeriod)->setText("33");
    window->findChild<QAbstractButton*>(control_name::HourButton(7))->click();
    window->findChild<QAbstractButton*>(control_name::DayBox(3))->click();
    window->findChild<QAbstractButton*>(control_name::kIncludePriorYears)->click();
    controller.CloseProgram();
    out.savedAfterEdits = Dir::Read("cvrtinit.txt");
    return out;
}

TEST(WindowAfterStartUp, EveryStartComesOutAsWithTheWindowBoundBeforeIt) {
    const Case cases[] = {
        {"first use", std::nullopt, nullptr, 4242},
        {"scheduler on, hour 5, prior years",
         SettingsText{.reserved = "3",
                      .site = "Boise, ID",
                      .folder = "d:\\fc",
                      .period = "45",
                      .days = "1,0,1,0,1,0,1",
                      .hour = "5",
                      .minutes = "15",
                      .schedulerOn = true,
                      .includePriorYears = true}
             .Bytes(),
         nullptr, 4242},
        // Files of nine lines.
        {"short period, request already done",
         SettingsText{.site = "Boise", .period = "10", .hour = "23"}.Bytes(9), "21\r\n", 4242},
        {"immediate run", SettingsText{.site = "Boise"}.Bytes(9), "20\r\n", 4242},
        {"immediate run, close after it, no rovix.exe",
         SettingsText{.site = "Boise", .closeAfterRun = "1"}.Bytes(9), "20\r\n", 0},
        {"immediate run with a bad period", SettingsText{.site = "Boise", .period = "abc"}.Bytes(9),
         "20\r\n", 4242},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome atOnce = StartWith(c, true);
        const Outcome whenShown = StartWith(c, false);
        EXPECT_EQ(whenShown.ended, atOnce.ended);
        EXPECT_EQ(whenShown.messages, atOnce.messages);
        EXPECT_EQ(whenShown.starts, atOnce.starts);
        EXPECT_EQ(whenShown.state, atOnce.state);
        EXPECT_EQ(whenShown.files, atOnce.files);
        EXPECT_EQ(whenShown.controls, atOnce.controls);
        EXPECT_EQ(whenShown.savedAfterEdits, atOnce.savedAfterEdits);
        if (!atOnce.ended) {
            EXPECT_NE(atOnce.savedAfterEdits.find("Reno\r\n"), std::string::npos);
            EXPECT_NE(atOnce.savedAfterEdits.find("\r\n33\r\n"), std::string::npos);
            EXPECT_NE(atOnce.savedAfterEdits.find("\r\n7\r\n"), std::string::npos);
            EXPECT_NE(atOnce.controls.size(), 0u);
        }
    }
}

}  // namespace
}  // namespace corvane
