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
    explicit Layout(double dpi) : twipsPerPixel_(kTwipsPerInch / dpi) {}
    int X(double units) const {
        return static_cast<int>(
            std::lround(units * kClientWidthTwips / kLayoutWidthUnits / twipsPerPixel_));
    }
    int Y(double units) const { return static_cast<int>(std::lround(units / twipsPerPixel_)); }
    QRect Rect(double left, double top, double width, double height) const {
        return QRect(QPoint(X(left), Y(top)), QPoint(X(left + width) - 1, Y(top + height) - 1));
    }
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
    explicit ColourMarks(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("colourMarks"));
    }
    void SetMarks(std::vector<Mark> marks) {
        marks_ = std::move(marks);
        update();
    }
    const std::vector<Mark>& Marks() const { return marks_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        for (const Mark& m : marks_) {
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

GraphWindow::GraphWindow(const GraphChoiceList& choices, Platform& platform, QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("graphform"));
    setWindowTitle(QStringLiteral("Graphs of errors and correction factors"));
    setAttribute(Qt::WA_DeleteOnClose);
    const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    const Layout lay(dpi);
    const QFont font = GraphFont(dpi);
    setFont(font);
    setFixedSize(lay.Client());

    auto* marks = new ColourMarks(this);
    marks->setGeometry(rect());

    const auto label = [&](const char* name, const QString& text, QRect r) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setTextFormat(Qt::PlainText);
        l->setGeometry(r);
        l->setAccessibleName(text);
        return l;
    };
    const auto textBox = [&](const char* name, const QString& accessible, QRect r, bool centred) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setGeometry(r);
        e->setAccessibleName(accessible);
        if (centred) e->setAlignment(Qt::AlignCenter);
        return e;
    };
    // A button or box whose caption is also its accessible name.
    const auto place = [](QAbstractButton* b, const char* name, QRect r) {
        b->setObjectName(QString::fromLatin1(name));
        b->setAccessibleName(b->text());
        b->setGeometry(r);
    };

    auto* plotArea = new PlotArea(
        font, [&platform](const std::string& m) { platform.ShowMessage(m); }, this);
    plotArea->setObjectName(QStringLiteral("pic"));
    plotArea->setAccessibleName(QStringLiteral("Graph"));
    plotArea->setGeometry(lay.Rect(79, 120, 14055, 6800));

    label("Label1", QStringLiteral("Path and name of correction record"),
          lay.Rect(120, 7080, 2655, 255));
    auto* historyPathBox = textBox("corpath", QStringLiteral("Path and name of correction record"),
                                   lay.Rect(120, 7320, 2535, 285), false);
    label("Label2", QStringLiteral("Latest"), lay.Rect(3285, 7020, 495, 255));
    label("Label3", QStringLiteral("Month  Day    Year"), lay.Rect(2820, 7260, 1575, 255));
    auto* monthBox =
        textBox("montx", QStringLiteral("Month"), lay.Rect(2825, 7500, 375, 285), true);
    auto* dayBox = textBox("daytx", QStringLiteral("Day"), lay.Rect(3299, 7500, 375, 285), true);
    auto* yearBox = textBox("yeartx", QStringLiteral("Year"), lay.Rect(3774, 7500, 495, 285), true);
    label("Label4", QStringLiteral("Number of days"), lay.Rect(2610, 7880, 1215, 255));
    auto* numDaysBox =
        textBox("numdays", QStringLiteral("Number of days"), lay.Rect(3774, 7860, 495, 285), true);

    auto* plotButton = new QPushButton(QStringLiteral("Plot"), this);
    place(plotButton, "Command1", lay.Rect(360, 7680, 975, 400));
    auto* exitButton = new QPushButton(QStringLiteral("Exit"), this);
    place(exitButton, "Command2", lay.Rect(1440, 7680, 975, 400));

    QLabel* note =
        label("Label9",
              QStringLiteral(
                  "Date at left is NOT last date on graph.  It shows midpoints of forecast sets."),
              lay.Rect(4350, 7260, 1380, 855));
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetTextColour(note, QColor(128, 64, 64));
    label("Label7", QStringLiteral("Midpoint of forecasts (day in black, month in"),
          lay.Rect(3951, 6940, 3135, 255));
    SetTextColour(label("Label6", QStringLiteral("red"), lay.Rect(7113, 6940, 227, 255)),
                  QColor(255, 0, 0));
    label("Label8", QStringLiteral(")"), lay.Rect(7350, 6940, 79, 255))
        ->setAlignment(Qt::AlignCenter);
    label("Label5", QStringLiteral("Means"), lay.Rect(7680, 7080, 615, 255));

    std::array<QCheckBox*, kSeriesCount> seriesBoxes{};
    std::array<QLabel*, kSeriesCount> meanLabels{};
    for (int k = 0; k < kSeriesCount; ++k) {
        const SeriesInfo& info = SeriesTable()[k];
        const CheckPlace& at = kCheckPlaces[k];
        const QString caption = QString::fromLatin1(info.caption);
        auto* box = new QCheckBox(caption, this);
        place(box, info.checkName, lay.Rect(at.left, at.top, at.width, 255));
        SetTextColour(box, ToQColor(info.colour));
        seriesBoxes[k] = box;
        auto* mean = new QLabel(this);
        mean->setObjectName(QString::fromLatin1(info.labelName));
        mean->setTextFormat(Qt::PlainText);
        mean->setAlignment(Qt::AlignCenter);
        mean->setAccessibleName(QStringLiteral("Mean of ") + caption);
        mean->setGeometry(lay.Rect(at.labelLeft, at.labelTop, 615, 255));
        meanLabels[k] = mean;
    }

    auto* fahrenheitButton = new QRadioButton(QStringLiteral("Fahrenheit"), this);
    place(fahrenheitButton, "opfar", lay.Rect(11400, 7840, 1095, 255));
    auto* celsiusButton = new QRadioButton(QStringLiteral("Celsius"), this);
    place(celsiusButton, "opcel", lay.Rect(12600, 7840, 975, 255));
    auto* unitButtons = new QButtonGroup(this);
    unitButtons->addButton(fahrenheitButton);
    unitButtons->addButton(celsiusButton);
    fahrenheitButton->setChecked(true);
    marks->lower();

    // Load step 1 and 2: the saved choices.
    numDaysBox->setText(QString::fromStdString(NumDaysText(choices[0])));
    for (int k = 0; k < kSeriesCount; ++k) {
        seriesBoxes[k]->setChecked(CheckedState(choices[static_cast<std::size_t>(k) + 1]));
    }
    // Step 3: the history in the working directory.
    historyPathBox->setText(
        QDir::toNativeSeparators(QDir::currentPath() + QStringLiteral("/correc.txt")));
    // Step 4: today's date.
    const ClockReading now = platform.Now();
    monthBox->setText(QString::number(now.month));
    dayBox->setText(QString::number(now.day));
    yearBox->setText(QString::number(now.year));
    // Steps 5 to 7: the unit of the first record and the colour marks.
    const LoadOutcome loaded = LoadHistoryUnit(historyPathBox->text().toStdString());
    if (!loaded.message.empty()) platform.ShowMessage(loaded.message);
    plotButton->setEnabled(loaded.plotEnabled);
    (loaded.fahrenheit ? fahrenheitButton : celsiusButton)->setChecked(true);
    if (loaded.drawMarks) {
        std::vector<ColourMarks::Mark> list;
        for (int k = 0; k < kSeriesCount; ++k) {
            const CheckPlace& at = kCheckPlaces[k];
            list.push_back({QPoint(lay.X(at.left - 80), lay.Y(at.top + 115)),
                            QPoint(lay.X(at.left - 60), lay.Y(at.top + 115)),
                            seriesBoxes[k]->palette().color(QPalette::WindowText)});
        }
        marks->SetMarks(std::move(list));
    }

    connect(plotButton, &QPushButton::clicked, this, [=, &platform] {
        PlotInputs in;
        in.historyPath = historyPathBox->text().toStdString();
        in.numDaysText = numDaysBox->text().toStdString();
        in.monthText = monthBox->text().toStdString();
        in.dayText = dayBox->text().toStdString();
        in.yearText = yearBox->text().toStdString();
        in.fahrenheit = fahrenheitButton->isChecked();
        in.separator = platform.DecimalSeparator();
        in.pixels = PixelSize{plotArea->contentsRect().width(), plotArea->contentsRect().height()};
        for (int k = 0; k < kSeriesCount; ++k) {
            in.checked[k] = seriesBoxes[k]->isChecked();
            const QColor c = seriesBoxes[k]->palette().color(seriesBoxes[k]->foregroundRole());
            in.colours[k] =
                Rgb{static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
                    static_cast<std::uint8_t>(c.blue())};
        }
        const PlotResult result = ComputePlot(in);
        if (!result.failure.empty()) {
            platform.ShowMessage(result.failure);
            return;
        }
        plotArea->ShowPlot(result);
        for (int k = 0; k < kSeriesCount; ++k) {
            if (!result.captions[k]) continue;
            const QString mean = QString::fromStdString(*result.captions[k]);
            meanLabels[k]->setText(mean);
            // The name says which mean it is; screen readers find the value in the description.
            meanLabels[k]->setAccessibleDescription(mean.trimmed());
        }
    });
    connect(exitButton, &QPushButton::clicked, this, [=, this] {
        GraphChoiceList saved{};
        saved[0] = NumDaysItem(numDaysBox->text().toStdString());
        for (int k = 0; k < kSeriesCount; ++k) {
            saved[static_cast<std::size_t>(k) + 1] = CheckedItem(seriesBoxes[k]->isChecked());
        }
        emit choicesSaved(saved);
        close();
    });
}

GraphWindow::~GraphWindow() = default;

}  // namespace corvane
