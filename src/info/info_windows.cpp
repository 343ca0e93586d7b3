/*
 * Builds the About and Help windows from fixed tables of labels. Each label is placed by its own
 * box in twips, converted to pixels at the primary screen's logical DPI. Each constructor calls
 * SetUpWindow (fixed size, centred, deleted on close), then AddLabels over its table, then
 * AddOkButton, whose click closes the window. FontFor turns each entry's Face into a QFont, and
 * the title's text is set red while every other label's is black. Nothing is laid out: labels
 * word-wrap inside their boxes, so each box's size decides the line breaks.
 */
#include "info/info_windows.h"

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <iterator>

#include "corvane_version.h"
#include "ui/window_units.h"

namespace corvane {

namespace {

// Which of the windows' typefaces a label uses.
enum class Face {
    kDialog,    // the classic dialog font, 8.25 pt
    kSubtitle,  // the same at 9.75 pt
    kTitle,     // the program's name: a sans serif 14.25 pt italic, red
    kMark,      // the trademark sign: a wide sans serif 6 pt bold italic
};

// One static label: the object name it gets, its box as x, y, width and height (QRect's four-int
// constructor), its face and its text.
struct LabelLayout {
    const char* name;
    QRect box;  // twips
    Face face;
    const char* text;
};

namespace name = info_control_name;

// The table's order is the order of creation, so later labels stack above earlier ones where boxes
// meet. The subtitle box ends at 480 + 4095 = 4575 and the mark starts at 4560, so the mark,
// coming later, is drawn over the subtitle's edge. The version text joins two literals at compile
// time, so CORVANE_VERSION must expand to a string literal.
const LabelLayout kAboutLabels[] = {
    {name::kAboutTitle, {1680, 240, 1935, 375}, Face::kTitle, "Corvane-NB"},
    {name::kAboutVersion, {2200, 645, 855, 255}, Face::kDialog, "Version " CORVANE_VERSION},
    {name::kAboutSubtitle,
     {480, 960, 4095, 255},
     Face::kSubtitle,
     "Learned Bias Correction Scheduler for NUBRA"},
    {name::kAboutMark, {4560, 860, 255, 255}, Face::kMark, "TM"},
    {name::kAboutMode,
     {1000, 1240, 3135, 255},
     Face::kDialog,
     "(for use in NUBRA's professional mode only)"},
    {name::kAboutPurpose,
     {360, 1680, 4575, 495},
     Face::kDialog,
     "For scheduling and controlling automated use of the Auto Select routine in "
     "NUBRA's auxilliary data retrieval program, rovix.exe."},
};

// Paragraphs sit at absolute y positions. Lengthening one text means enlarging its box and moving
// every box below it by hand, because nothing reflows them.
const LabelLayout kHelpLabels[] = {
    {name::kHelpIntroduction,
     {240, 120, 7575, 975},
     Face::kDialog,
     "This program allows automated analysis of forecast results and determination "
     "of learned bias correction factors for NUBRA's professional mode.  This task "
     "can be initiated manually with just a few simple steps by directly using the "
     "NUBRA's data retreival program, rovix.exe, but the program may take several "
     "minutes to possibly as long as an hour to complete the job.  With the present "
     "program, these tasks can be done automatically at conveniently scheduled  "
     "times (perhaps in the middle of the night), as often as once a day."},
    {name::kHelpLeftOpen,
     {240, 1180, 7575, 855},
     Face::kDialog,
     "This program, which should be left open (though it may be minimized to the "
     "bottom task bar) at all times, automatically activates rovix.exe at "
     "user-defined times and passes appropriate information to it to properly "
     "complete the job.  The newly determined bias correction factors are "
     "automatically accepted, though it may be instructive to occasionally view the "
     "file correc.txt (which can be done from this program)."},
    {name::kHelpOutsideScheduler,
     {240, 2030, 7575, 1095},
     Face::kDialog,
     "If you would prefer corvane.exe to remain closed most of the time, it is "
     "possible to use a third-party program, such as Task Scheduler (by Microsoft), "
     "to start corvane.exe shortly before its scheduled run.  If you have exited "
     "corvane.exe properly (using Exit), the settings will be saved for use when "
     "restarted.  You should have the program in the enabled state (Scheduler ON) "
     "when you exit.  You can also check the 'Close after execution' box to avoid "
     "any need for the outside scheduler to shut down corvane.exe."},
    {name::kHelpSettings,
     {240, 3090, 7575, 1455},
     Face::kDialog,
     "Some settings, such as the type of weather station software in use, location "
     "of associated log files, whether or not to skip certain months or times of "
     "day, whether or not to weight recent data more heavily, and values of 'Dep' "
     "and 'Rng' (almost always 0 and 1, respectively) must be established in "
     "rovix.exe itself.  However, the site name, the path to the forecast (.nbf) "
     "files, and the length of time to be covered in the analysis  are set here in "
     "Corvane.  Furthermore, settings such as the start day and the number of days "
     "for the analysis, are controlled from here and NOT saved for rovix.exe, so "
     "that you can conveniently maintain such settings as you wish in rovix.exe for "
     "data display purposes."},
    {name::kHelpPeriodLength,
     {240, 4560, 7575, 1215},
     Face::kDialog,
     "The length of the analysis period should be about 30-50 days (to have a large "
     "sample, yet keep it somewhat season-specific), or about 60-90 days if you are "
     "weighting recent data more (recommended).  You can even make it well over a "
     "year to include data from this season last year, IF you allow only certain "
     "months for analysis in rovix.exe (which can be set using the 'More Criteria' "
     "button visible after completing a manual Auto Select run).  You should NOT "
     "have only certain times of day selected under 'More Criteria', except "
     "possibly for non-operational experiments."},
    {name::kHelpSeasonal,
     {240, 5820, 7455, 1215},
     Face::kDialog,
     "A newer feature is the ability to let corvane do an analysis of the current "
     "season's data for the previous two years, using correc.txt (one prior year is "
     "sufficient, but two will be used if the data exist).  Correction factors "
     "determined this way will be sent to rovix.exe to be averaged with the "
     "standard, recent analysis.  Recommended settings to use with this are 90 days "
     "with recent weighted more (as checked in rovix.exe).  The seasons analyzed "
     "are 90 days long and centered 30 days 'late' to compensate for the recent "
     "data being centered about 30 days before the current date, thus making the "
     "overall analysis season-specific."},
    {name::kHelpOncePerDay,
     {240, 7080, 7695, 615},
     Face::kDialog,
     "This program makes scheduled runs only once per (checked) day.  Be sure to "
     "avoid scheduling times when NUBRA could still be running or could be starting "
     "within an hour (depending on how much data you are analyzing here and how "
     "long that takes; a test run would be helpful in determing this)."},
    {name::kHelpViewHistory,
     {240, 7780, 7575, 1095},
     Face::kDialog,
     "The 'View History' button is simply a convenient way to boot up Notepad "
     "showing the file correc.txt.  This command uses a VB script and may not work "
     "properly on some systems, in which case you can simply view correc.txt "
     "separately using the text editor of your choice.  You can also view a wide "
     "variety of data from the correc.txt file using the 'Graphs' menu item.  The "
     "horizontal axis of these plots is the midpoint of the range of forecasts "
     "analyzed."},
    {name::kHelpUseFactors,
     {240, 8840, 7575, 495},
     Face::kDialog,
     "Finally, make sure you have instructed NUBRA to actually use the results of "
     "this analysis by checking the 'Use learned bias correction factors' box on "
     "the fourth tab under Preferences/Settings in NUBRA."},
};

// The dialog and subtitle faces come straight from DialogFont. The title and mark start from a
// default QFont given a family list, and leave the switch to reach the final return. Sizes are in
// points, so Qt scales the text for DPI itself, while boxes are converted explicitly.
QFont FontFor(Face face) {
    QFont font;
    switch (face) {
        case Face::kDialog:
            return DialogFont(8.25);
        case Face::kSubtitle:
            return DialogFont(9.75);
        case Face::kTitle:
            font.setFamilies(DialogFontFamilies());
            font.setPointSizeF(14.25);
            font.setItalic(true);
            break;
        case Face::kMark:
            font.setFamilies(WideFontFamilies());
            font.setPointSizeF(6.0);
            font.setBold(true);
            font.setItalic(true);
            break;
    }
    return font;
}

// The vertical logical DPI of the primary screen, used for both axes, falling back to 96 when no
// screen is reported. A twip being 1/1440 inch, the About window's 5160 twips come to 344 pixels
// at 96 dpi.
double LogicalDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

// A fixed window of the given client size in twips, centred on the screen, discarded on closing.
void SetUpWindow(QWidget* window, const char* objectName, const QString& title, int widthTwips,
                 int heightTwips) {
    window->setObjectName(QString::fromLatin1(objectName));
    window->setWindowTitle(title);
    window->setAccessibleName(title);
    // CustomizeWindowHint with explicit hints keeps only the title, system menu and close button,
    // so no minimise or maximise button appears. The fixed-size dialog hint asks Windows for a
    // non-resizable frame.
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint);
    // Closing destroys the window, including when the OK button closes it, so callers must not use
    // a pointer to it afterwards.
    window->setAttribute(Qt::WA_DeleteOnClose);
    const double dpi = LogicalDpi();
    // The size is fixed before centring, because the centring below takes its rectangle from
    // window->size().
    window->setFixedSize(TwipsToPixels(widthTwips, dpi), TwipsToPixels(heightTwips, dpi));
    QPalette palette = window->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    window->setPalette(palette);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(0, 0), window->size());
        // Available geometry leaves out areas such as task bars, so the window is centred in the
        // usable part of the screen.
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
}

void AddLabels(QWidget* window, const LabelLayout* begin, const LabelLayout* end) {
    const double dpi = LogicalDpi();
    // Each label is parented to the window, which owns it and deletes it with itself.
    for (const LabelLayout* item = begin; item != end; ++item) {
        const QString text = QString::fromUtf8(item->text);
        auto* label = new QLabel(text, window);
        label->setObjectName(QString::fromLatin1(item->name));
        label->setAccessibleName(text);
        label->setFont(FontFor(item->face));
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Plain text keeps Qt from detecting rich text in a label, so characters in the texts are
        // shown as written.
        label->setTextFormat(Qt::PlainText);
        // Zero margin and indent put the text's first line exactly at the box's top-left corner.
        label->setMargin(0);
        label->setIndent(0);
        label->setGeometry(TwipsToPixels(item->box, dpi, dpi));
        // The title is the one label drawn red, matching its Face, and every other label gets
        // black.
        SetTextColour(label, item->face == Face::kTitle ? QColor(255, 0, 0) : QColor(0, 0, 0));
    }
}

void AddOkButton(QWidget* window, const QRect& box) {
    auto* ok = new QPushButton(QStringLiteral("OK"), window);
    ok->setObjectName(QString::fromLatin1(name::kOkButton));
    ok->setAccessibleName(QStringLiteral("OK"));
    ok->setFont(FontFor(Face::kDialog));
    const double dpi = LogicalDpi();
    ok->setGeometry(TwipsToPixels(box, dpi, dpi));
    // As the default button, it is triggered by Enter while the window has focus.
    ok->setDefault(true);
    // Because the window deletes itself on close, this click both closes and frees the window.
    QObject::connect(ok, &QPushButton::clicked, window, &QWidget::close);
}

}  // namespace

AboutWindow::AboutWindow(QWidget* parent) : QWidget(parent) {
    // 5160 x 3390 twips of client area; the button's box, 2280 + 615 / 2 = 2587.5, is roughly
    // centred on the width's middle at 2580.
    SetUpWindow(this, name::kAboutWindow, QStringLiteral("About NUBRA Corvane"), 5160, 3390);
    AddLabels(this, std::begin(kAboutLabels), std::end(kAboutLabels));
    AddOkButton(this, {2280, 2880, 615, 375});
}

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent) {
    // The height of 9750 twips leaves room below the last paragraph for the button at y 9300,
    // roughly centred at 3600 + 855 / 2 = 4027.5 of 8025.
    SetUpWindow(this, name::kHelpWindow, QStringLiteral("Corvane-NB Help"), 8025, 9750);
    AddLabels(this, std::begin(kHelpLabels), std::end(kHelpLabels));
    AddOkButton(this, {3600, 9300, 855, 375});
}

}  // namespace corvane
