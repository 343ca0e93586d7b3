// The graph window: load step, exit step versus close box, plotting into the kept picture.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <filesystem>
#include <memory>

#include "graphs/graph_choices.h"
#include "graphs/graph_window.h"
#include "graphs/plot.h"
#include "graphs/plot_area.h"
#include "graphs/plot_render.h"
#include "platform/fake_platform.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

using testkit::ScopedWorkDir;
namespace name = graph_control_name;

// Both helpers index SeriesTable by the enum's integer value, so each Series value must match its
// row; they return the object names the window gave that series' check box and mean label.
const char* CheckBox(Series s) { return SeriesTable()[static_cast<int>(s)].checkName; }
const char* MeanLabel(Series s) { return SeriesTable()[static_cast<int>(s)].labelName; }

// The load step puts the history path in front of this text when correc.txt is missing; the tests
// compare the whole message as path plus this tail.
const std::string kMissing =
    " does not exist yet.  You must first make at least one analysis run with corvane.exe to "
    "create it.";

// Copies a fixture into the scoped working folder as correc.txt, which is the history the window's
// load step opens. copy_file with default options throws if the target already exists, so each
// working folder can take only one call.
void UseHistory(const char* fixture) {
    std::filesystem::copy_file(std::string(CORVANE_TEST_DATA "/graphs/") + fixture, "correc.txt");
}

// findChild searches all descendants by object name; a miss records a non-fatal failure naming the
// control and still returns the null pointer.
template <typename T>
T* Child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

QString Text(QWidget* w, const char* name) { return Child<QLineEdit>(w, name)->text(); }

class GraphWindowTest : public ::testing::Test {
  protected:
    // The date boxes are filled from this clock, which is why the tests expect month 5, day 7 and
    // year 2016.
    GraphWindowTest() { platform.SetClock(2016, 5, 7, 3600); }
    // Opens a window as the main window does; it deletes itself when closed.
    QPointer<GraphWindow> Open() {
        // The connection copies each saved list back into `choices`, so the next Open starts from
        // what Exit saved, as it would in the main window.
        auto* w = new GraphWindow(choices, platform);
        QObject::connect(w, &GraphWindow::choicesSaved,
                         [this](const GraphChoiceList& saved) { choices = saved; });
        w->show();
        return QPointer<GraphWindow>(w);
    }
    // close() only schedules the window's deletion; sending the DeferredDelete events carries it
    // out, and only then does the QPointer read null.
    static void CloseAndForget(QPointer<GraphWindow>& w) {
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w.isNull());  // closing discards the window and its controls
    }
    // The colour of the window's surface at the middle of check box `k`'s colour mark.
    static QColor MarkPixel(GraphWindow* w, const char* box) {
        QCheckBox* b = Child<QCheckBox>(w, box);
        const QImage shot = w->grab().toImage();
        const double perUnit = 14325.0 / 14501.0 / (1440.0 / w->logicalDpiX());
        return shot.pixelColor(b->x() - static_cast<int>(70 * perUnit), b->y() + 115 / 15);
    }

    ScopedWorkDir dir;
    // Value-initialised items are empty, so a window opened without setting choices shows an empty
    // day box and every series unchecked.
    GraphChoiceList choices{};  // kept as the main window keeps them
    FakePlatform platform;
};

TEST_F(GraphWindowTest, LoadStepFillsTheBoxesAndTakesTheUnitOfTheHistory) {
    UseHistory("fahrenheit_24h.txt");
    choices = DefaultGraphChoices();
    QPointer<GraphWindow> w = Open();
    EXPECT_EQ(w->objectName(), name::kWindow);
    EXPECT_EQ(w->windowTitle(), "Graphs of errors and correction factors");
    EXPECT_EQ(w->size(), QSize(955, 549));
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(Text(w, name::kNumDays), "180");
    EXPECT_EQ(Text(w, name::kMonth), "5");
    EXPECT_EQ(Text(w, name::kDay), "7");
    EXPECT_EQ(Text(w, name::kYear), "2016");
    EXPECT_EQ(Text(w, name::kHistoryPath),
              QDir::toNativeSeparators(QDir::currentPath() + QStringLiteral("/correc.txt")));
    EXPECT_TRUE(Child<QRadioButton>(w, name::kFahrenheit)->isChecked());
    EXPECT_FALSE(Child<QRadioButton>(w, name::kCelsius)->isChecked());
    EXPECT_TRUE(Child<QPushButton>(w, name::kPlotButton)->isEnabled());
    // Choice k+1 belongs to SeriesTable row k, and choice 0 is the day count 180. The mark matches
    // the text colour for unchecked boxes too, because marks depend on the history having loaded,
    // not on the check state.
    const bool defaults[] = {true, false, false, true, true, false, true, true, false, false};
    for (int k = 0; k < kSeriesCount; ++k) {
        QCheckBox* box = Child<QCheckBox>(w, SeriesTable()[k].checkName);
        EXPECT_EQ(box->isChecked(), defaults[k]) << k;
        EXPECT_EQ(box->accessibleName().toStdString(), SeriesTable()[k].caption);
        EXPECT_EQ(MarkPixel(w, SeriesTable()[k].checkName),
                  box->palette().color(QPalette::WindowText));
    }
    EXPECT_EQ(Child<QLineEdit>(w, name::kHistoryPath)->accessibleName(),
              "Path and name of correction record");
    EXPECT_EQ(Child<QLineEdit>(w, name::kNumDays)->accessibleName(), "Number of days");
    EXPECT_EQ(Child<QLineEdit>(w, name::kMonth)->accessibleName(), "Month");
    EXPECT_EQ(Child<QLabel>(w, name::kAxisCaptionRed)->palette().color(QPalette::WindowText),
              QColor(255, 0, 0));
    CloseAndForget(w);
}

// There is no history: exactly one message, the Plot button disabled, Fahrenheit left chosen and
// the marks not drawn. The day box still comes from the clock.
TEST_F(GraphWindowTest, WithoutAHistoryPlotIsDisabledAndNothingIsMarked) {
    QPointer<GraphWindow> w = Open();  // no correc.txt, choices never set
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0], Text(w, name::kHistoryPath).toStdString() + kMissing);
    EXPECT_FALSE(Child<QPushButton>(w, name::kPlotButton)->isEnabled());
    EXPECT_TRUE(Child<QRadioButton>(w, name::kFahrenheit)->isChecked());
    EXPECT_EQ(Text(w, name::kNumDays), "");
    EXPECT_EQ(Text(w, name::kDay), "7");
    for (int k = 0; k < kSeriesCount; ++k) {
        const char* name = SeriesTable()[k].checkName;
        EXPECT_FALSE(Child<QCheckBox>(w, name)->isChecked());
        EXPECT_NE(MarkPixel(w, name),
                  Child<QCheckBox>(w, name)->palette().color(QPalette::WindowText));
    }
    // The window must be closed before the fixture is copied, because the next Open reads
    // correc.txt again in its load step.
    CloseAndForget(w);

    // A Celsius history: "Celsius" is chosen.
    UseHistory("small_history.txt");
    w = Open();
    EXPECT_TRUE(Child<QRadioButton>(w, name::kCelsius)->isChecked());
    // The count is still 1, so a history that reads well adds no message.
    EXPECT_EQ(platform.messages.size(), 1u);
    CloseAndForget(w);
}

// The order matters. Exit saves "ninety" as text, the close box then discards both of its changes,
// and Exit with "90" stores the plain number 90.0.
TEST_F(GraphWindowTest, ExitKeepsTheChoicesAndTheCloseBoxDoesNot) {
    UseHistory("small_history.txt");
    choices = DefaultGraphChoices();
    QPointer<GraphWindow> w = Open();
    Child<QCheckBox>(w, CheckBox(Series::ForecastCount))->setChecked(true);
    Child<QCheckBox>(w, CheckBox(Series::Mae))->setChecked(false);
    Child<QLineEdit>(w, name::kNumDays)->setText("ninety");
    Child<QPushButton>(w, name::kExitButton)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(choices[0], Item{std::string("ninety")});
    EXPECT_EQ(choices[1], Item{0.0});
    EXPECT_EQ(choices[9], Item{1.0});

    w = Open();
    EXPECT_EQ(Text(w, name::kNumDays), "ninety");
    EXPECT_TRUE(Child<QCheckBox>(w, CheckBox(Series::ForecastCount))->isChecked());
    Child<QCheckBox>(w, CheckBox(Series::ForecastCount))->setChecked(false);
    Child<QLineEdit>(w, name::kNumDays)->setText("90");
    CloseAndForget(w);  // the close box
    EXPECT_EQ(choices[0], Item{std::string("ninety")});
    EXPECT_EQ(choices[9], Item{1.0});

    w = Open();
    Child<QLineEdit>(w, name::kNumDays)->setText("90");
    Child<QPushButton>(w, name::kExitButton)->click();
    EXPECT_EQ(choices[0], Item{90.0});
}

TEST_F(GraphWindowTest, PlotPaintsTheKeptPictureAndFailuresLeaveIt) {
    UseHistory("small_history.txt");
    // Choice 0 is the day count; only choice 1, the mean absolute error series, is checked.
    choices = {Item{180.0}, Item{1.0}, Item{0.0}, Item{0.0}, Item{0.0}, Item{0.0},
               Item{0.0},   Item{0.0}, Item{0.0}, Item{0.0}, Item{0.0}};
    QPointer<GraphWindow> w = Open();
    auto* pic = dynamic_cast<PlotArea*>(Child<QFrame>(w, name::kPlotArea));
    ASSERT_NE(pic, nullptr);
    Child<QPushButton>(w, name::kPlotButton)->click();
    ASSERT_TRUE(platform.messages.empty());
    const QImage picture = pic->Picture();
    ASSERT_EQ(picture.size(), pic->contentsRect().size());
    // PlotMapping turns plot coordinates into pixels of the kept picture, which has the size of
    // the area's contents rectangle.
    const PlotMapping map(picture.size());
    const auto at = [&](double x, double y) { return picture.pixelColor(*map.ToPixel(x, y)); };
    // The latest record (mae 1.3 C) at the right edge; the top grid row; an empty place.
    EXPECT_EQ(at(13450, 6380 - 1260 * 1.3), QColor(128, 0, 0));
    EXPECT_EQ(at(5000, 80), QColor(128, 128, 128));
    EXPECT_EQ(at(5000, 710), QColor(192, 192, 192));
    EXPECT_EQ(at(5000, 1000), QColor(255, 255, 255));
    EXPECT_EQ(Child<QLabel>(w, MeanLabel(Series::Mae))->text(), " 1.25");
    EXPECT_EQ(Child<QLabel>(w, MeanLabel(Series::NblWeight))->text(), "  35.0");

    // A day count that is no number: a message, the picture and the means stay.
    Child<QLineEdit>(w, name::kNumDays)->setText("abc");
    Child<QPushButton>(w, name::kPlotButton)->click();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0], "Please enter a value in the 'Number of days' box.");
    EXPECT_EQ(pic->Picture(), picture);
    EXPECT_EQ(Child<QLabel>(w, MeanLabel(Series::Mae))->text(), " 1.25");

    // A right click offers to copy the kept picture or save it as PNG.
    QStringList offered;
    // The zero-delay timer fires only once an event loop runs. Here that is inside the menu opened
    // by sendEvent, and the timer closes the menu after triggering the first action, so sendEvent
    // can return.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions()) offered << a->text();
        menu->actions().front()->trigger();
        menu->close();
    });
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(10, 10),
                            pic->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(pic, &click);
    EXPECT_EQ(offered, QStringList({"Copy", "Save as PNG..."}));

    // The kept picture can be saved as PNG.
    const std::string png = (dir.path() / "graph.png").string();
    // Saving to a folder that does not exist returns false and shows a message, which makes two
    // messages in all.
    ASSERT_TRUE(pic->SavePicture(QString::fromStdString(png)));
    EXPECT_EQ(QImage(QString::fromStdString(png)).size(), picture.size());
    EXPECT_FALSE(pic->SavePicture(QString::fromStdString((dir.path() / "no/such/g.png").string())));
    EXPECT_EQ(platform.messages.size(), 2u);
    CloseAndForget(w);
}

TEST_F(GraphWindowTest, MeanLabelsTellScreenReadersTheirValues) {
    UseHistory("small_history.txt");
    choices = DefaultGraphChoices();
    QPointer<GraphWindow> w = Open();
    const auto accessible = [&](int k, QAccessible::Text which) {
        QLabel* label = Child<QLabel>(w, SeriesTable()[k].labelName);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(label);
        EXPECT_NE(face, nullptr);
        return face != nullptr ? face->text(which) : QString();
    };
    // Before any plot the labels have no value to read out.
    for (int k = 0; k < kSeriesCount; ++k) EXPECT_EQ(accessible(k, QAccessible::Description), "");

    struct Press {
        const char* days;
        const char* meanAbsoluteError;  // as read out, and the same when the plot fails
    };
    // The presses run in this order: "abc" fails, so the description keeps the 1.15 left by the
    // press with "15".
    for (const Press& press : {Press{"180", "1.25"}, Press{"15", "1.15"}, Press{"abc", "1.15"}}) {
        SCOPED_TRACE(press.days);
        Child<QLineEdit>(w, name::kNumDays)->setText(QString::fromLatin1(press.days));
        Child<QPushButton>(w, name::kPlotButton)->click();
        EXPECT_EQ(accessible(0, QAccessible::Description), press.meanAbsoluteError);
        for (int k = 0; k < kSeriesCount; ++k) {
            const QString shown = Child<QLabel>(w, SeriesTable()[k].labelName)->text();
            EXPECT_FALSE(shown.trimmed().isEmpty()) << k;
            // The accessible name is "Mean of " plus the series caption; the description is the
            // shown text without its leading blanks.
            EXPECT_EQ(accessible(k, QAccessible::Name),
                      QStringLiteral("Mean of ") + QString::fromLatin1(SeriesTable()[k].caption));
            EXPECT_EQ(accessible(k, QAccessible::Description), shown.trimmed()) << k;
        }
    }
    CloseAndForget(w);
}

TEST_F(GraphWindowTest, CaptionsFitTheirControls) {
    QPointer<GraphWindow> w = Open();
    // Indicator, spacing and the caption's width must fit the box (a margin of 6 for buttons).
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
        const QStyle* st = b->style();
        int room = 6;
        if (qobject_cast<QCheckBox*>(b)) {
            room = st->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, b) +
                   st->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, b);
        } else if (qobject_cast<QRadioButton*>(b)) {
            room = st->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, b) +
                   st->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, b);
        }
        EXPECT_LE(room + b->fontMetrics().horizontalAdvance(b->text()), b->width())
            << b->text().toStdString();
    }
    for (QLabel* l : w->findChildren<QLabel*>()) {
        // Word-wrapped labels may fold their text onto several lines and empty ones have no width
        // to check, so both are skipped.
        if (l->wordWrap() || l->text().isEmpty()) continue;
        EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->width())
            << l->text().toStdString();
    }
    CloseAndForget(w);
}

}  // namespace
}  // namespace corvane
