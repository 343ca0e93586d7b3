// The main window's fixed layout: positions, captions that fit, names for screen readers.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <memory>

#include "app/caption_widgets.h"
#include "app/control_values.h"
#include "app/main_window.h"
#include "app/program_session.h"
#include "platform/fake_platform.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

class LayoutTest : public ::testing::Test {
  protected:
    // The members are built in the order they are declared, so the work folder exists before the
    // session and the session before the window that takes it. They are destroyed in reverse, so
    // the window goes before the session it is bound to. StartUp is never called, so each test
    // sees the window as its constructor left it.
    LayoutTest()
        : controller(platform), window(std::make_unique<MainWindow>(controller, platform)) {}

    // Twips to pixels at the window's logical DPI, to the nearest pixel.
    QRect Twips(int left, int top, int width, int height) const {
        // There are 1440 twips to an inch. At 96 dpi, 360 twips gives 360 * 96 / 1440 = 24 px and
        // 285 gives 19 px.
        const auto x = [this](int twips) { return qRound(twips * window->logicalDpiX() / 1440.0); };
        const auto y = [this](int twips) { return qRound(twips * window->logicalDpiY() / 1440.0); };
        // Each of the four values is rounded on its own, so the expected width does not depend on
        // where the left edge falls.
        return QRect(x(left), y(top), x(width), y(height));
    }
    QWidget* W(const QString& name) {
        QWidget* w = window->findChild<QWidget*>(name);
        // This uses EXPECT rather than ASSERT, because gtest's ASSERT macros only work in
        // functions that return void. A missing name is reported with the name, and the test goes
        // on.
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }

    testkit::ScopedWorkDir dir;
    FakePlatform platform;
    ProgramSession controller;
    std::unique_ptr<MainWindow> window;
};

TEST_F(LayoutTest, FixedCentredWindowWithTheDesignedGeometry) {
    EXPECT_EQ(window->objectName(), control_name::kWindow);
    EXPECT_EQ(window->windowTitle(), "Corvane-NB 3.9 for NUBRA (professional mode) ");
    // A minimum size equal to the maximum size keeps the user from resizing the window.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    // Only the size is compared, since where the central widget sits depends on the menu bar. At
    // 96 dpi this is 442x435 px.
    EXPECT_EQ(window->centralWidget()->size(), Twips(0, 0, 6630, 6525).size());
    const struct {
        QString name;
        QRect twips;
    } controls[] = {
        {control_name::kSiteName, {360, 360, 2415, 285}},
        {control_name::kFolder, {3000, 360, 3375, 285}},
        {control_name::kPeriod, {4920, 760, 580, 285}},
        {control_name::kIncludePriorYears, {360, 1120, 6135, 255}},
        {control_name::kTestButton, {5760, 1360, 615, 300}},
        {control_name::kYear, {360, 1920, 615, 285}},
        {control_name::kMonth, {1080, 1920, 495, 285}},
        {control_name::kDay, {1680, 1920, 495, 285}},
        {control_name::kClock, {2280, 1920, 1095, 285}},
        {control_name::kHistoryButton, {5160, 1800, 1215, 855}},
        {control_name::kDaysFrame, {360, 2640, 1815, 2175}},
        {control_name::kTimeFrame, {2400, 2640, 3975, 2175}},
        {control_name::kRunButton, {360, 5280, 2295, 615}},
        {control_name::kSchedulerSwitch, {2760, 5280, 1815, 615}},
        {control_name::kManagerButton, {4680, 5280, 1815, 615}},
        {control_name::kCloseAfterRun, {360, 5920, 2655, 495}},
        {control_name::kSchedulerState, {3240, 6020, 1215, 255}},
        {control_name::kCloseButton, {4680, 5940, 1815, 540}},
        // inside the frames
        {control_name::DayBox(0), {240, 240, 1455, 240}},
        {control_name::DayBox(6), {240, 1680, 1455, 240}},
        {control_name::HourButton(0), {120, 240, 900, 240}},
        {control_name::HourButton(11), {1080, 1440, 900, 240}},
        {control_name::HourButton(12), {2040, 240, 900, 240}},
        {control_name::HourButton(23), {3000, 1440, 900, 240}},
        {control_name::kMinutes, {2160, 1800, 615, 285}},
    };
    // The controls inside the frames are given relative to their frame, because geometry() is
    // relative to the parent. The parent checks below make that hold.
    for (const auto& c : controls) {
        const QRect& t = c.twips;
        EXPECT_EQ(W(c.name)->geometry(), Twips(t.x(), t.y(), t.width(), t.height()))
            << c.name.toStdString();
    }
    EXPECT_EQ(W(control_name::DayBox(2))->parentWidget(), W(control_name::kDaysFrame));
    EXPECT_EQ(W(control_name::HourButton(5))->parentWidget(), W(control_name::kTimeFrame));
    EXPECT_EQ(W(control_name::kMinutes)->parentWidget(), W(control_name::kTimeFrame));

    QStringList menus;
    for (QAction* a : window->menuBar()->actions()) menus << a->objectName() + "=" + a->text();
    // The menu bar's actions must come in exactly this order, with these object names and texts.
    EXPECT_EQ(menus,
              QStringList({"graphs=Graphs", "optionsMenu=Options", "cvhelp=Help", "abt=About"}));
    EXPECT_EQ(W(control_name::kHelpHint)->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    EXPECT_EQ(W(control_name::kSchedulerState)->palette().color(QPalette::WindowText),
              QColor(255, 0, 0));
    // Tab order wraps: after the scheduler switch, focus goes back to the site name box.
    EXPECT_EQ(W(control_name::kSchedulerSwitch)->nextInFocusChain(), W(control_name::kSiteName));
}

// Every caption, in every state it can take, inside its control with the font in use.
TEST_F(LayoutTest, EveryCaptionFitsItsControl) {
    auto fits = [](QWidget* w, const QString& text, const QRect& area, int flags) {
        // An empty caption needs no room, so both checks are skipped for it.
        if (text.isEmpty()) return;  // Label10 has no caption
        // The caption is laid out inside the control's text area with the same flags the control
        // paints with. It fits only when the control's rect holds the area and the area holds the
        // laid-out text.
        const QRect needed = QFontMetrics(w->font()).boundingRect(area, flags, text);
        EXPECT_TRUE(w->rect().contains(area)) << w->objectName().toStdString();
        EXPECT_TRUE(area.contains(needed))
            << w->objectName().toStdString() << " \"" << text.toStdString() << "\" needs "
            << needed.width() << "x" << needed.height() << " in " << area.width() << "x"
            << area.height() << " (" << QFontInfo(w->font()).family().toStdString() << " "
            << QFontInfo(w->font()).pointSizeF() << " pt)";
    };
    int checked = 0;
    for (WrapButton* b : window->findChildren<WrapButton*>()) {
        QStringList captions{b->text()};
        // The switch's caption changes when the scheduler turns on, so the longer text it can show
        // is checked too.
        if (b->objectName() == control_name::kSchedulerSwitch) captions << "Disable Scheduler";
        for (const QString& c : captions) fits(b, c, b->TextArea(), WrapButton::kTextFlags);
        ++checked;
    }
    for (WrapCheckBox* b : window->findChildren<WrapCheckBox*>()) {
        fits(b, b->text(), b->TextArea(), WrapCheckBox::kTextFlags);
        ++checked;
    }
    for (WrapRadioButton* b : window->findChildren<WrapRadioButton*>()) {
        fits(b, b->text(), b->TextArea(), WrapRadioButton::kTextFlags);
        ++checked;
    }
    for (QLabel* l : window->findChildren<QLabel*>()) {
        // The flags follow the label's own alignment and word wrap, so the measured layout matches
        // what the label draws.
        const int flags = int(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0);
        QStringList captions{l->text()};
        // The state label starts as Scheduler OFF and is checked with its ON text as well.
        if (l->objectName() == control_name::kSchedulerState) captions << "Scheduler ON";
        for (const QString& c : captions) fits(l, c, l->contentsRect(), flags);
        ++checked;
    }
    // A lower bound of 43 makes the test fail if a control class stops being found, instead of
    // passing with little or nothing checked. Extra controls are allowed.
    EXPECT_GE(checked, 6 + 2 + 7 + 24 + 4);
}

TEST_F(LayoutTest, ScreenReaderNames) {
    const struct {
        QString name;
        const char* accessible;
    } cases[] = {
        {control_name::kSiteName, "Name of Site (as used in NUBRA)"},
        {control_name::kFolder, "Path to folder containing forecast (.nbf) files"},
        {control_name::kPeriod, "Length of Analysis Period in Days (ending 4 days before today)"},
        {control_name::kYear, "Year"},
        {control_name::kMonth, "Month"},
        {control_name::kDay, "Day"},
        {control_name::kClock, "Time"},
        {control_name::kMinutes, "Minutes past hour"},
        {control_name::kRunButton, "Run Immediately (i.e. to test)"},
        {control_name::kSchedulerSwitch, "Enable Scheduler"},
        {control_name::kCloseAfterRun,
         "Close after execution (only for use with a third-party scheduler)"},
        {control_name::DayBox(0), "Monday"},
        {control_name::HourButton(0), "12 AM"},
        {control_name::HourButton(13), "1 PM"},
        {control_name::kSchedulerState, "Scheduler OFF"},
    };
    for (const auto& c : cases) {
        // The name screen readers get comes from the widget's accessible interface, not from its
        // objectName.
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(W(c.name));
        // ASSERT ends the whole test at the first control with no interface, so the next line
        // never dereferences null.
        ASSERT_NE(iface, nullptr) << c.name.toStdString();
        EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), c.accessible)
            << c.name.toStdString();
    }
}

}  // namespace
}  // namespace corvane
