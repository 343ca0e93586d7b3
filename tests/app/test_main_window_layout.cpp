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
#include "app/main_window.h"
#include "app/run_controller.h"
#include "platform/fake_platform.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

class LayoutTest : public ::testing::Test {
  protected:
    LayoutTest()
        : controller(platform), window(std::make_unique<MainWindow>(controller, platform)) {}

    // Twips to pixels at the window's logical DPI, to the nearest pixel.
    QRect Twips(int left, int top, int width, int height) const {
        const auto x = [this](int twips) { return qRound(twips * window->logicalDpiX() / 1440.0); };
        const auto y = [this](int twips) { return qRound(twips * window->logicalDpiY() / 1440.0); };
        return QRect(x(left), y(top), x(width), y(height));
    }
    QWidget* W(const char* name) {
        QWidget* w = window->findChild<QWidget*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    testkit::ScopedWorkDir dir;
    FakePlatform platform;
    RunController controller;
    std::unique_ptr<MainWindow> window;
};

TEST_F(LayoutTest, FixedCentredWindowWithTheDesignedGeometry) {
    EXPECT_EQ(window->objectName(), "cvmain");
    EXPECT_EQ(window->windowTitle(), "Corvane-NB 3.9 for NUBRA (professional mode) ");
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_EQ(window->centralWidget()->size(), Twips(0, 0, 6630, 6525).size());
    const struct {
        const char* name;
        QRect twips;
    } controls[] = {
        {"cityauto", {360, 360, 2415, 285}},
        {"autopath", {3000, 360, 3375, 285}},
        {"Text1", {4920, 760, 580, 285}},
        {"ilyr", {360, 1120, 6135, 255}},
        {"Command2", {5760, 1360, 615, 300}},
        {"yrtx", {360, 1920, 615, 285}},
        {"motx", {1080, 1920, 495, 285}},
        {"datx", {1680, 1920, 495, 285}},
        {"tmtx", {2280, 1920, 1095, 285}},
        {"Command3", {5160, 1800, 1215, 855}},
        {"Frame2", {360, 2640, 1815, 2175}},
        {"Frame1", {2400, 2640, 3975, 2175}},
        {"Command4", {360, 5280, 2295, 615}},
        {"Command1", {2760, 5280, 1815, 615}},
        {"Command6", {4680, 5280, 1815, 615}},
        {"Check1", {360, 5920, 2655, 495}},
        {"Label8", {3240, 6020, 1215, 255}},
        {"Command5", {4680, 5940, 1815, 540}},
        // inside the frames
        {"dayopt_0", {240, 240, 1455, 240}},
        {"dayopt_6", {240, 1680, 1455, 240}},
        {"hropt_0", {120, 240, 900, 240}},
        {"hropt_11", {1080, 1440, 900, 240}},
        {"hropt_12", {2040, 240, 900, 240}},
        {"hropt_23", {3000, 1440, 900, 240}},
        {"minaft", {2160, 1800, 615, 285}},
    };
    for (const auto& c : controls) {
        const QRect& t = c.twips;
        EXPECT_EQ(W(c.name)->geometry(), Twips(t.x(), t.y(), t.width(), t.height())) << c.name;
    }
    EXPECT_EQ(W("dayopt_2")->parentWidget(), W("Frame2"));
    EXPECT_EQ(W("hropt_5")->parentWidget(), W("Frame1"));
    EXPECT_EQ(W("minaft")->parentWidget(), W("Frame1"));

    QStringList menus;
    for (QAction* a : window->menuBar()->actions()) menus << a->objectName() + "=" + a->text();
    EXPECT_EQ(menus,
              QStringList({"graphs=Graphs", "optionsMenu=Options", "cvhelp=Help", "abt=About"}));
    EXPECT_EQ(W("Label11")->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    EXPECT_EQ(W("Label8")->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(W("Command1")->nextInFocusChain(), W("cityauto"));
}

// Every caption, in every state it can take, inside its control with the font in use.
TEST_F(LayoutTest, EveryCaptionFitsItsControl) {
    auto fits = [](QWidget* w, const QString& text, const QRect& area, int flags) {
        if (text.isEmpty()) return;  // Label10 has no caption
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
        if (b->objectName() == "Command1") captions << "Disable Scheduler";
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
        const int flags = int(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0);
        QStringList captions{l->text()};
        if (l->objectName() == "Label8") captions << "Scheduler ON";
        for (const QString& c : captions) fits(l, c, l->contentsRect(), flags);
        ++checked;
    }
    EXPECT_GE(checked, 6 + 2 + 7 + 24 + 4);
}

TEST_F(LayoutTest, ScreenReaderNames) {
    const struct {
        const char* name;
        const char* accessible;
    } cases[] = {
        {"cityauto", "Name of Site (as used in NUBRA)"},
        {"autopath", "Path to folder containing forecast (.nbf) files"},
        {"Text1", "Length of Analysis Period in Days (ending 4 days before today)"},
        {"yrtx", "Year"},
        {"motx", "Month"},
        {"datx", "Day"},
        {"tmtx", "Time"},
        {"minaft", "Minutes past hour"},
        {"Command4", "Run Immediately (i.e. to test)"},
        {"Command1", "Enable Scheduler"},
        {"Check1", "Close after execution (only for use with a third-party scheduler)"},
        {"dayopt_0", "Monday"},
        {"hropt_0", "12 AM"},
        {"hropt_13", "1 PM"},
        {"Label8", "Scheduler OFF"},
    };
    for (const auto& c : cases) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(W(c.name));
        ASSERT_NE(iface, nullptr) << c.name;
        EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), c.accessible) << c.name;
    }
}

}  // namespace
}  // namespace corvane
