/*
 * Builds and runs the graph window, a fixed-size Qt window whose controls are placed in layout
 * units converted to pixels for the screen's dpi. The constructor builds the controls, then runs
 * the load step, which fills them from the saved choices, the working directory, the platform
 * clock and the history's first record, and draws the colour marks. Plot gathers the boxes into
 * PlotInputs, hands them to ComputePlot and shows the picture and means or the failure message.
 * Exit turns the boxes back into saved choices, emits them and closes the window; the Controls
 * struct is the state all these steps share.
 */
#include "graphs/graph_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <cmath>
#include <vector>

#include "graphs/graph_load.h"
#include "graphs/plot.h"
#include "graphs/plot_area.h"
#include "graphs/plot_render.h"
#include "platform/platform.h"
#include "ui/window_units.h"

namespace corvane {

namespace {

// The window's layout units: 14,501 across the client width of 14,325 twips, 8,235 down it.
constexpr double kClientWidthTwips = 14325;
constexpr double kClientHeightTwips = 8235;
constexpr double kLayoutWidthUnits = 14501;

struct CheckPlace {
    int left, top, width;     // of the check box
    int labelLeft, labelTop;  // of its value label
};

// Indexed like Series.
constexpr std::array<CheckPlace, kSeriesCount> kCheckPlaces = {{
    {5880, 7320, 1815, 7560, 7320},
    {5880, 7560, 1455, 7560, 7560},
    {5880, 7800, 1695, 7560, 7800},
    {8400, 7080, 2175, 10560, 7080},
    {8400, 7320, 2175, 10560, 7320},
    {8400, 7560, 2233, 10560, 7560},
    {8400, 7800, 1575, 10560, 7800},
    {11400, 7080, 1935, 13560, 7080},
    {11400, 7320, 1815, 13560, 7320},
    {11400, 7560, 2233, 13560, 7560},
}};

// Layout units to pixels. Unlike TwipsToPixels it divides by the twips per pixel, which at some
// resolutions (120 and 144 dpi among them) rounds a half pixel the other way; the window's
// picture is laid out with it.
class Layout {
  public:
    // With twipsPerPixel_ at 15, X(14501) is lround(14325 / 15) = 955 and Y(7320) is 488, so the
    // whole layout width maps onto the client width.
    explicit Layout(double dpi) : twipsPerPixel_(kTwipsPerInch / dpi) {}
    int X(double units) const {
        return static_cast<int>(
            std::lround(units * kClientWidthTwips / kLayoutWidthUnits / twipsPerPixel_));
    }
    int Y(double units) const { return static_cast<int>(std::lround(units / twipsPerPixel_)); }
    QRect Rect(double left, double top, double width, double height) const {
        // The right and bottom edges are one pixel short of where the next unit position starts,
        // so boxes that meet in units do not overlap in pixels. At 15 twips per pixel, Rect(360,
        // 7680, 975, 400) runs from x 24 to 87, a width of 64.
        return QRect(QPoint(X(left), Y(top)), QPoint(X(left + width) - 1, Y(top + height) - 1));
    }
    // At 15 twips per pixel this is 955 by 549; BuildControls fixes the window to it.
    QSize Client() const {
        return QSize(static_cast<int>(std::lround(kClientWidthTwips / twipsPerPixel_)),
                     static_cast<int>(std::lround(kClientHeightTwips / twipsPerPixel_)));
    }

  private:
    double twipsPerPixel_;
};

QColor ToQColor(Rgb c) { return QColor(c.r, c.g, c.b); }

// The five-pixel colour dashes just left of the check boxes, painted on the window's surface
// from what the load step stored. It lies under every control and lets the mouse through.
class ColourMarks : public QWidget {
  public:
    struct Mark {
        QPoint from, to;
        QColor colour;
    };
    // Mouse events pass through to the controls that lie above it, so the marks never block a
    // click.
    explicit ColourMarks(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("colourMarks"));
    }
    // update() only schedules a repaint; the new marks appear at the next paint event.
    void SetMarks(std::vector<Mark> marks) {
        marks_ = std::move(marks);
        update();
    }
    const std::vector<Mark>& Marks() const { return marks_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        for (const Mark& m : marks_) {
            // A five-pixel pen with round caps turns each very short line into a small rounded dot
            // or dash.
            QPen pen(m.colour, 5);
            pen.setCapStyle(Qt::RoundCap);
            p.setPen(pen);
            p.drawLine(m.from, m.to);
        }
    }

  private:
    std::vector<Mark> marks_;
};

}  // namespace

// The controls that the load step fills and Plot and Exit read.
struct GraphWindow::Controls {
    // These pointers do not own their widgets: every widget is created with the window as its Qt
    // parent and is deleted with the window, so c_ frees only this struct.
    PlotArea* plotArea = nullptr;
    QLineEdit* historyPath = nullptr;
    QLineEdit* month = nullptr;
    QLineEdit* day = nullptr;
    QLineEdit* year = nullptr;
    QLineEdit* numDays = nullptr;
    QPushButton* plot = nullptr;
    QPushButton* exit = nullptr;
    QRadioButton* fahrenheit = nullptr;
    QRadioButton* celsius = nullptr;
    std::array<QCheckBox*, kSeriesCount> series{};
    std::array<QLabel*, kSeriesCount> means{};
    ColourMarks* marks = nullptr;
};

namespace {

// Builds the window's controls at their designed places.
class ControlBuilder {
  public:
    // The layout is held by reference, so it must outlive the builder; in BuildControls both are
    // locals of the same scope.
    ControlBuilder(QWidget* window, const Layout& lay) : window_(window), lay_(lay) {}

    QLabel* Label(const char* name, const QString& text, QRect r) const {
        auto* l = new QLabel(text, window_);
        l->setObjectName(QString::fromLatin1(name));
        // Plain text keeps captions from being read as rich text; the caption also serves as the
        // accessible name.
        l->setTextFormat(Qt::PlainText);
        l->setGeometry(r);
        l->setAccessibleName(text);
        return l;
    }
    QLineEdit* TextBox(const char* name, const QString& accessible, QRect r, bool centred) const {
        auto* e = new QLineEdit(window_);
        e->setObjectName(QString::fromLatin1(name));
        e->setGeometry(r);
        e->setAccessibleName(accessible);
        if (centred) e->setAlignment(Qt::AlignCenter);
        return e;
    }
    // A button or box whose caption is also its accessible name.
    template <typename Button>
    Button* Place(const QString& caption, const char* name, QRect r) const {
        auto* b = new Button(caption, window_);
        b->setObjectName(QString::fromLatin1(name));
        b->setAccessibleName(b->text());
        b->setGeometry(r);
        return b;
    }
    // The label starts empty; Plot fills it with the mean and puts the same value in its
    // accessible description.
    QLabel* MeanLabel(const SeriesInfo& info, const CheckPlace& at) const {
        auto* mean = new QLabel(window_);
        mean->setObjectName(QString::fromLatin1(info.labelName));
        mean->setTextFormat(Qt::PlainText);
        mean->setAlignment(Qt::AlignCenter);
        mean->setAccessibleName(QStringLiteral("Mean of ") + QString::fromLatin1(info.caption));
        mean->setGeometry(lay_.Rect(at.labelLeft, at.labelTop, 615, 255));
        return mean;
    }

  private:
    QWidget* window_;
    const Layout& lay_;
};

// QColor components are 0 to 255, so the casts to std::uint8_t keep every value.
Rgb ToRgb(const QColor& c) {
    return Rgb{static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
               static_cast<std::uint8_t>(c.blue())};
}

}  // namespace

GraphWindow::GraphWindow(const GraphChoiceList& choices, Platform& platform, QWidget* parent)
    : QWidget(parent, Qt::Window), platform_(platform), c_(std::make_unique<Controls>()) {
    setObjectName(QString::fromLatin1(graph_control_name::kWindow));
    setWindowTitle(QStringLiteral("Graphs of errors and correction factors"));
    // Closing the window deletes it, so Exit must emit the choices before calling close().
    setAttribute(Qt::WA_DeleteOnClose);
    BuildControls();
    // Load fills and reads back controls that BuildControls creates, so it must come second.
    Load(choices);
    connect(c_->plot, &QPushButton::clicked, this, &GraphWindow::Plot);
    connect(c_->exit, &QPushButton::clicked, this, &GraphWindow::Exit);
}

GraphWindow::~GraphWindow() = default;

// Falls back to 96 when Qt reports no positive logical dpi, so Layout never divides by zero.
double GraphWindow::Dpi() const { return logicalDpiX() > 0 ? logicalDpiX() : 96; }

void GraphWindow::BuildControls() {
    const Layout lay(Dpi());
    const QFont font = GraphFont(Dpi());
    setFont(font);
    // The fixed size must be set before the marks widget takes rect(), or it would not cover the
    // client area.
    setFixedSize(lay.Client());
    const ControlBuilder make(this, lay);
    Controls& c = *c_;
    namespace name = graph_control_name;

    // Created first and lowered at the end, so it lies beneath every sibling created after it.
    c.marks = new ColourMarks(this);
    c.marks->setGeometry(rect());

    c.plotArea = new PlotArea(
        font, [this](const std::string& m) { platform_.ShowMessage(m); }, this);
    c.plotArea->setObjectName(QString::fromLatin1(name::kPlotArea));
    c.plotArea->setAccessibleName(QStringLiteral("Graph"));
    c.plotArea->setGeometry(lay.Rect(79, 120, 14055, 6800));

    const QString pathName = QStringLiteral("Path and name of correction record");
    make.Label(name::kHistoryPathCaption, pathName, lay.Rect(120, 7080, 2655, 255));
    c.historyPath =
        make.TextBox(name::kHistoryPath, pathName, lay.Rect(120, 7320, 2535, 285), false);
    make.Label(name::kLatestCaption, QStringLiteral("Latest"), lay.Rect(3285, 7020, 495, 255));
    make.Label(name::kDateCaption, QStringLiteral("Month  Day    Year"),
               lay.Rect(2820, 7260, 1575, 255));
    c.month =
        make.TextBox(name::kMonth, QStringLiteral("Month"), lay.Rect(2825, 7500, 375, 285), true);
    c.day = make.TextBox(name::kDay, QStringLiteral("Day"), lay.Rect(3299, 7500, 375, 285), true);
    c.year =
        make.TextBox(name::kYear, QStringLiteral("Year"), lay.Rect(3774, 7500, 495, 285), true);
    make.Label(name::kNumDaysCaption, QStringLiteral("Number of days"),
               lay.Rect(2610, 7880, 1215, 255));
    c.numDays = make.TextBox(name::kNumDays, QStringLiteral("Number of days"),
                             lay.Rect(3774, 7860, 495, 285), true);

    c.plot = make.Place<QPushButton>(QStringLiteral("Plot"), name::kPlotButton,
                                     lay.Rect(360, 7680, 975, 400));
    c.exit = make.Place<QPushButton>(QStringLiteral("Exit"), name::kExitButton,
                                     lay.Rect(1440, 7680, 975, 400));

    QLabel* note = make.Label(
        name::kDateNote,
        QStringLiteral(
            "Date at left is NOT last date on graph.  It shows midpoints of forecast sets."),
        lay.Rect(4350, 7260, 1380, 855));
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetTextColour(note, QColor(128, 64, 64));
    make.Label(name::kAxisCaption, QStringLiteral("Midpoint of forecasts (day in black, month in"),
               lay.Rect(3951, 6940, 3135, 255));
    SetTextColour(
        make.Label(name::kAxisCaptionRed, QStringLiteral("red"), lay.Rect(7113, 6940, 227, 255)),
        QColor(255, 0, 0));
    make.Label(name::kAxisCaptionEnd, QStringLiteral(")"), lay.Rect(7350, 6940, 79, 255))
        ->setAlignment(Qt::AlignCenter);
    make.Label(name::kMeansCaption, QStringLiteral("Means"), lay.Rect(7680, 7080, 615, 255));

    for (int k = 0; k < kSeriesCount; ++k) {
        const SeriesInfo& info = SeriesTable()[k];
        const CheckPlace& at = kCheckPlaces[k];
        c.series[k] = make.Place<QCheckBox>(QString::fromLatin1(info.caption), info.checkName,
                                            lay.Rect(at.left, at.top, at.width, 255));
        // DrawColourMarks and PlotInputsFromControls read each box's colour back from its palette,
        // so the marks and the plotted series take whatever colour this step leaves there.
        SetTextColour(c.series[k], ToQColor(info.colour));
        c.means[k] = make.MeanLabel(info, at);
    }

    c.fahrenheit = make.Place<QRadioButton>(QStringLiteral("Fahrenheit"), name::kFahrenheit,
                                            lay.Rect(11400, 7840, 1095, 255));
    c.celsius = make.Place<QRadioButton>(QStringLiteral("Celsius"), name::kCelsius,
                                         lay.Rect(12600, 7840, 975, 255));
    // The group makes the two unit buttons exclusive; Fahrenheit is the default until Load picks
    // the history's unit.
    auto* unitButtons = new QButtonGroup(this);
    unitButtons->addButton(c.fahrenheit);
    unitButtons->addButton(c.celsius);
    c.fahrenheit->setChecked(true);
    // Raising the controls is not enough on its own: lowering the marks puts them below the plot
    // area and every box.
    c.marks->lower();
}

void GraphWindow::Load(const GraphChoiceList& choices) {
    Controls& c = *c_;
    // Steps 1 and 2: the saved choices.
    c.numDays->setText(QString::fromStdString(NumDaysText(choices[0])));
    // choices[0] is the day count and choices[k + 1] is series k, which is the order of
    // GraphChoiceList.
    for (int k = 0; k < kSeriesCount; ++k) {
        c.series[k]->setChecked(CheckedState(choices[static_cast<std::size_t>(k) + 1]));
    }
    // Step 3: the history in the working directory.
    c.historyPath->setText(
        QDir::toNativeSeparators(QDir::currentPath() + QStringLiteral("/correc.txt")));
    // Step 4: today's date.
    const ClockReading now = platform_.Now();
    c.month->setText(QString::number(now.month));
    c.day->setText(QString::number(now.day));
    c.year->setText(QString::number(now.year));
    // Steps 5 to 7: the unit of the first record and the colour marks.
    const LoadOutcome loaded = LoadHistoryUnit(c.historyPath->text().toStdString());
    // The message is shown while the window is being built, before Plot is disabled and before the
    // unit is chosen.
    if (!loaded.message.empty()) platform_.ShowMessage(loaded.message);
    c.plot->setEnabled(loaded.plotEnabled);
    (loaded.fahrenheit ? c.fahrenheit : c.celsius)->setChecked(true);
    if (loaded.drawMarks) DrawColourMarks();
}

void GraphWindow::DrawColourMarks() {
    const Layout lay(Dpi());
    std::vector<ColourMarks::Mark> list;
    for (int k = 0; k < kSeriesCount; ++k) {
        const CheckPlace& at = kCheckPlaces[k];
        // Each dash lies 80 to 60 units left of its box and 115 units below the box's top. At 15
        // twips per pixel, the first box gives a line from (382, 496) to (383, 496), which the
        // five-pixel round pen draws as a small dot.
        list.push_back({QPoint(lay.X(at.left - 80), lay.Y(at.top + 115)),
                        QPoint(lay.X(at.left - 60), lay.Y(at.top + 115)),
                        c_->series[k]->palette().color(QPalette::WindowText)});
    }
    c_->marks->SetMarks(std::move(list));
}

PlotInputs GraphWindow::PlotInputsFromControls() const {
    const Controls& c = *c_;
    PlotInputs in;
    in.historyPath = c.historyPath->text().toStdString();
    in.numDaysText = c.numDays->text().toStdString();
    in.monthText = c.month->text().toStdString();
    in.dayText = c.day->text().toStdString();
    in.yearText = c.year->text().toStdString();
    in.fahrenheit = c.fahrenheit->isChecked();
    in.separator = platform_.DecimalSeparator();
    // The contents rectangle excludes any frame, so the plot is computed for the pixels it will
    // actually fill.
    in.pixels = PixelSize{c.plotArea->contentsRect().width(), c.plotArea->contentsRect().height()};
    for (int k = 0; k < kSeriesCount; ++k) {
        in.checked[k] = c.series[k]->isChecked();
        in.colours[k] = ToRgb(c.series[k]->palette().color(c.series[k]->foregroundRole()));
    }
    return in;
}

void GraphWindow::Plot() {
    // ComputePlot reads the file at the path in the box each time, so edits to the path or dates
    // take effect at the next Plot.
    const PlotResult result = ComputePlot(PlotInputsFromControls());
    if (!result.failure.empty()) {
        platform_.ShowMessage(result.failure);
        return;
    }
    c_->plotArea->ShowPlot(result);
    for (int k = 0; k < kSeriesCount; ++k) {
        // A caption is unset when no record was in view; that label then keeps the text of the
        // previous plot.
        if (!result.captions[k]) continue;
        const QString mean = QString::fromStdString(*result.captions[k]);
        c_->means[k]->setText(mean);
        // The name says which mean it is; screen readers find the value in the description.
        c_->means[k]->setAccessibleDescription(mean.trimmed());
    }
}

void GraphWindow::Exit() {
    // All eleven items are overwritten below: the day count first, then one item per series.
    GraphChoiceList saved{};
    saved[0] = NumDaysItem(c_->numDays->text().toStdString());
    for (int k = 0; k < kSeriesCount; ++k) {
        saved[static_cast<std::size_t>(k) + 1] = CheckedItem(c_->series[k]->isChecked());
    }
    // Emitted before close() because closing deletes the window and its controls.
    emit choicesSaved(saved);
    close();
}

}  // namespace corvane
