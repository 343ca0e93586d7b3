// The About and Help windows: their labels, fonts and boxes, no paragraph cut off with the fonts
// actually used, and the OK buttons closing only their own window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <cstdio>
#include <memory>

#include "info/info_windows.h"
#include "ui/show_once.h"

namespace corvane {
namespace {

namespace name = info_control_name;

// Twips are 1440 per inch. At 96 logical dpi, 5160 twips give 5160 * 96 / 1440 = 344 pixels.
int Px(int twips) {
    return qRound(twips * QGuiApplication::primaryScreen()->logicalDotsPerInchY() / 1440.0);
}

// Each of the four values is converted and rounded on its own. At 96 dpi, Box(1680, 240, 1935,
// 375) gives 112, 16, 129, 25.
QRect Box(int left, int top, int width, int height) {
    return QRect(Px(left), Px(top), Px(width), Px(height));
}

// Only direct children are searched, by object name. A missing label gives null, which callers
// check with ASSERT_NE before using it.
QLabel* Label(QWidget& window, const char* name) {
    return window.findChild<QLabel*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

// Windows deleted on close are only queued for deletion. Sending the deferred-delete events clears
// the QPointers without running an event loop.
void FlushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Pairs an object name with the geometry it is expected to have in pixels.
struct LabelBox {
    const char* name;
    QRect box;
};

TEST(AboutWindow, LabelsFontsAndBoxes) {
    AboutWindow about;
    EXPECT_EQ(about.objectName(), name::kAboutWindow);
    EXPECT_EQ(about.windowTitle(), "About NUBRA Corvane");
    // At 96 dpi 5160 x 3390 twips is 344 x 226 pixels.
    EXPECT_EQ(about.size(), QSize(Px(5160), Px(3390)));
    // Equal minimum and maximum sizes leave the window fixed.
    EXPECT_EQ(about.minimumSize(), about.maximumSize()) << "not resizable";
    // Closing destroys the window, which the last test relies on through QPointer.
    EXPECT_TRUE(about.testAttribute(Qt::WA_DeleteOnClose));

    const LabelBox boxes[] = {
        {name::kAboutTitle, Box(1680, 240, 1935, 375)},
        {name::kAboutVersion, Box(2200, 645, 855, 255)},
        {name::kAboutSubtitle, Box(480, 960, 4095, 255)},
        {name::kAboutMark, Box(4560, 860, 255, 255)},
        {name::kAboutMode, Box(1000, 1240, 3135, 255)},
        {name::kAboutPurpose, Box(360, 1680, 4575, 495)},
    };
    // Every listed label must exist, sit in its box, wrap words, and give its own text as its
    // accessible name.
    for (const LabelBox& b : boxes) {
        QLabel* label = Label(about, b.name);
        ASSERT_NE(label, nullptr) << b.name;
        EXPECT_EQ(label->geometry(), b.box) << b.name;
        EXPECT_TRUE(label->wordWrap()) << b.name;
        EXPECT_EQ(label->accessibleName(), label->text()) << b.name;
    }

    QLabel* title = Label(about, name::kAboutTitle);
    EXPECT_EQ(title->text(), "Corvane-NB");
    EXPECT_TRUE(title->font().italic());
    // 14.25 points is compared exactly, as a double.
    EXPECT_DOUBLE_EQ(title->font().pointSizeF(), 14.25);
    EXPECT_EQ(title->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(Label(about, name::kAboutVersion)->text(), "Version 3.9");
    EXPECT_EQ(Label(about, name::kAboutSubtitle)->text(),
              "Learned Bias Correction Scheduler for NUBRA");
    // Only the relative size is checked: the subtitle's font is larger than the mode line's.
    EXPECT_GT(Label(about, name::kAboutSubtitle)->font().pointSizeF(),
              Label(about, name::kAboutMode)->font().pointSizeF());
    QLabel* mark = Label(about, name::kAboutMark);
    EXPECT_EQ(mark->text(), "TM");
    EXPECT_TRUE(mark->font().bold() && mark->font().italic());
    EXPECT_EQ(mark->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    EXPECT_EQ(Label(about, name::kAboutMode)->text(),
              "(for use in NUBRA's professional mode only)");
    EXPECT_EQ(Label(about, name::kAboutPurpose)->text(),
              "For scheduling and controlling automated use of the Auto Select routine in "
              "NUBRA's auxilliary data retrieval program, rovix.exe.");

    // findChild searches recursively here, unlike Label.
    auto* ok = about.findChild<QPushButton*>(name::kOkButton);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), "OK");
    EXPECT_EQ(ok->accessibleName(), "OK");
    EXPECT_EQ(ok->geometry(), Box(2280, 2880, 615, 375));
}

TEST(HelpWindow, ParagraphsInTheirBoxesWithTheirOwnWording) {
    HelpWindow help;
    EXPECT_EQ(help.objectName(), name::kHelpWindow);
    EXPECT_EQ(help.windowTitle(), "Corvane-NB Help");
    // At 96 dpi 8025 x 9750 twips is 535 x 650 pixels.
    EXPECT_EQ(help.size(), QSize(Px(8025), Px(9750)));

    // Every paragraph starts 240 twips from the left. Two of them have their own widths.
    const LabelBox boxes[] = {
        {name::kHelpIntroduction, Box(240, 120, 7575, 975)},
        {name::kHelpLeftOpen, Box(240, 1180, 7575, 855)},
        {name::kHelpOutsideScheduler, Box(240, 2030, 7575, 1095)},
        {name::kHelpSettings, Box(240, 3090, 7575, 1455)},
        {name::kHelpPeriodLength, Box(240, 4560, 7575, 1215)},
        {name::kHelpSeasonal, Box(240, 5820, 7455, 1215)},
        {name::kHelpOncePerDay, Box(240, 7080, 7695, 615)},
        {name::kHelpViewHistory, Box(240, 7780, 7575, 1095)},
        {name::kHelpUseFactors, Box(240, 8840, 7575, 495)},
    };
    for (const LabelBox& b : boxes) {
        QLabel* label = Label(help, b.name);
        ASSERT_NE(label, nullptr) << b.name;
        EXPECT_EQ(label->geometry(), b.box) << b.name;
        EXPECT_EQ(label->accessibleName(), label->text()) << b.name;
        // Each paragraph label must use black text.
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 0, 0)) << b.name;
    }
    // The program's own wording, typos and double blanks included.
    EXPECT_TRUE(
        Label(help, name::kHelpIntroduction)
            ->text()
            .startsWith(
                "This program allows automated analysis of forecast results and determination of "
                "learned bias correction factors for NUBRA's professional mode.  This task"));
    const QString introduction = Label(help, name::kHelpIntroduction)->text();
    EXPECT_TRUE(introduction.contains("NUBRA's data retreival program"));
    EXPECT_TRUE(introduction.contains("conveniently scheduled  times"));
    EXPECT_TRUE(
        Label(help, name::kHelpSettings)->text().contains("covered in the analysis  are set"));
    EXPECT_TRUE(Label(help, name::kHelpOncePerDay)->text().endsWith("helpful in determing this)."));
    EXPECT_TRUE(Label(help, name::kHelpUseFactors)
                    ->text()
                    .endsWith("fourth tab under Preferences/Settings in NUBRA."));
    // This paragraph is compared in full, double blanks after each sentence included.
    EXPECT_EQ(Label(help, name::kHelpOutsideScheduler)->text(),
              "If you would prefer corvane.exe to remain closed most of the time, it is possible "
              "to use a third-party program, such as Task Scheduler (by Microsoft), to start "
              "corvane.exe shortly before its scheduled run.  If you have exited corvane.exe "
              "properly (using Exit), the settings will be saved for use when restarted.  You "
              "should have the program in the enabled state (Scheduler ON) when you exit.  You "
              "can also check the 'Close after execution' box to avoid any need for the outside "
              "scheduler to shut down corvane.exe.");
    auto* ok = help.findChild<QPushButton*>(name::kOkButton);
    ASSERT_NE(ok, nullptr);
    // At 96 dpi this is 240, 620, 57, 25 pixels.
    EXPECT_EQ(ok->geometry(), Box(3600, 9300, 855, 375));
}

// Every label's wrapped text, measured with the font the label really got, fits its box.
TEST(InfoWindows, NoLabelIsCutOff) {
    AboutWindow about;
    HelpWindow help;
    for (QWidget* window : {static_cast<QWidget*>(&about), static_cast<QWidget*>(&help)}) {
        // findChildren is recursive and finds every label in both windows.
        for (QLabel* label : window->findChildren<QLabel*>()) {
            const QFontMetrics metrics(label->font());
            // Measuring into a box 100000 high lets wrapping fix the height at the label's real
            // width and font.
            const QRect needed = metrics.boundingRect(
                QRect(0, 0, label->width(), 100000),
                Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, label->text());
            // A table of each label's font and needed size is printed even when the test passes.
            std::printf("%-9s %-6s %-16s %5.2f pt: needs %3d x %3d of %3d x %3d\n",
                        qPrintable(window->objectName()), qPrintable(label->objectName()),
                        qPrintable(QFontInfo(label->font()).family()), label->font().pointSizeF(),
                        needed.width(), needed.height(), label->width(), label->height());
            EXPECT_LE(needed.height(), label->height())
                << qPrintable(window->objectName()) << " " << qPrintable(label->objectName());
            EXPECT_LE(needed.width(), label->width())
                << qPrintable(window->objectName()) << " " << qPrintable(label->objectName());
        }
    }
}

// As the main window's menu opens them: one window of each kind, brought to the front when
// asked for again, discarded on closing.
TEST(InfoWindows, ShownOnceAndOkClosesOnlyItsOwn) {
    // The owner is held in a unique_ptr so reset can delete it and, with it, its child windows.
    auto owner = std::make_unique<QWidget>();
    // Each slot is a QPointer, which turns null once its window is deleted, so a later opening
    // creates the window again.
    QPointer<QWidget> aboutSlot;
    QPointer<QWidget> helpSlot;
    const auto openAbout = [&] {
        ShowOnce(aboutSlot, [&] { return new AboutWindow(owner.get()); });
    };
    const auto openHelp = [&] { ShowOnce(helpSlot, [&] { return new HelpWindow(owner.get()); }); };
    openAbout();
    openHelp();
    // qobject_cast gives null for the wrong type, and the ASSERT then stops the test.
    QPointer<AboutWindow> about = qobject_cast<AboutWindow*>(aboutSlot.data());
    QPointer<HelpWindow> help = qobject_cast<HelpWindow*>(helpSlot.data());
    ASSERT_TRUE(about && help);
    EXPECT_TRUE(about->isVisible());
    EXPECT_TRUE(about->isWindow()) << "a window of its own, not a child widget";
    openAbout();
    EXPECT_EQ(aboutSlot.data(), about.data()) << "a second opening reuses it";
    // Exactly one AboutWindow among the owner's children shows that the second opening created
    // nothing new.
    EXPECT_EQ(owner->findChildren<AboutWindow*>().size(), 1);
    about->showMinimized();
    openAbout();
    EXPECT_FALSE(about->isMinimized()) << "a minimised window comes back";
    EXPECT_TRUE(about->isVisible());

    // availableGeometry leaves out the areas the desktop reserves, such as a taskbar.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Centred; the frame's size is not known before the window is first shown.
    EXPECT_LE((help->frameGeometry().center() - screen.center()).manhattanLength(), 12)
        << "centred";

    // Clicking OK must close only the Help window.
    help->findChild<QPushButton*>(name::kOkButton)->click();
    FlushDeletes();
    EXPECT_TRUE(help.isNull()) << "OK discards the Help window";
    ASSERT_FALSE(about.isNull());
    EXPECT_TRUE(about->isVisible()) << "the About window stays open";

    openHelp();
    // The slot is copied so the new window can be followed after the owner goes.
    QPointer<QWidget> again = helpSlot;
    EXPECT_TRUE(again && again->isVisible()) << "the next opening creates it afresh";

    about->close();  // the title bar's close box
    FlushDeletes();
    EXPECT_TRUE(about.isNull());
    // Deleting the owner deletes its children, so the reopened Help window must go too.
    owner.reset();
    EXPECT_TRUE(again.isNull()) << "the owner takes its information windows along";
}

}  // namespace
}  // namespace corvane
