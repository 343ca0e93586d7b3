/*
 * Builds the fixed-size main window and keeps its controls in step with the RunSettings model and
 * the session. Every control is placed in twips and converted to pixels at the window's logical
 * DPI, below a menu bar with an Options menu and above a status line of two wrapping texts. The
 * constructor fills the controls from the settings before BindControls connects them, so that the
 * first fill is not sent back as edits; afterwards edits flow to the settings at once, and
 * settings and session signals flow back through the Show methods. The date and clock boxes are
 * not refreshed while the window is hidden or minimised and catch up when it is seen again.
 */
#include "app/main_window.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>

#include "app/caption_widgets.h"
#include "app/control_values.h"
#include "app/program_session.h"
#include "corvane_version.h"
#include "ui/show_once.h"
#include "ui/window_units.h"
#include "viewers/viewer_actions.h"

namespace corvane {

namespace {

// The client area's fixed size in twips; the status line's right inset is derived from this width.
constexpr int kClientWidthTwips = 6630;
constexpr int kClientHeightTwips = 6525;

const char* const kDayNames[7] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                  "Friday", "Saturday", "Sunday"};

QString HourCaption(int hour) {
    // Maps 0..23 to 12-hour captions: 0 gives "12 AM", 12 gives "12 PM", 13 gives "1 PM".
    const int h12 = hour % 12 == 0 ? 12 : hour % 12;
    return QString::number(h12) + (hour < 12 ? " AM" : " PM");
}

// Sets a box's text only when it differs, so that an unchanged value costs nothing and a
// cursor in the box stays where it is.
void ShowText(QLineEdit* box, const QString& text) {
    if (box->text() != text) box->setText(text);
}

}  // namespace

MainWindow::MainWindow(ProgramSession& session, Platform& platform, QWidget* parent)
    : QMainWindow(parent), session_(session), settings_(session.Settings()), platform_(platform) {
    setObjectName(control_name::kWindow);
    setWindowTitle("Corvane-NB " CORVANE_VERSION " for NUBRA (professional mode) ");
    setFont(CaptionFont());

    auto* client = new QWidget(this);
    client->setObjectName("client");
    client->setFixedSize(Twips(0, 0, kClientWidthTwips, kClientHeightTwips).size());
    setCentralWidget(client);
    BuildControls(client);
    BuildMenus();
    BuildStatusLine();
    // Filled from the settings before BindControls, so these setText and setChecked calls reach no
    // edit connection yet.
    ShowControls();
    ShowDisplayState(session_.SchedulerOn());
    ShowStatus();
    BindControls();

    // The window has a fixed size, so maximising is turned off.
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    // Measured after the status texts are set by ShowStatus, so the window has its final height
    // before it is centred.
    FitStatusLine();
    // With no screen the window keeps its default position.
    if (QScreen* s = screen()) {
        move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    }
}

MainWindow::~MainWindow() = default;

QRect MainWindow::Twips(int left, int top, int width, int height) const {
    // Horizontal and vertical values scale by their own axis's logical DPI.
    return TwipsToPixels(QRect(left, top, width, height), logicalDpiX(), logicalDpiY());
}

QLabel* MainWindow::AddLabel(QWidget* parent, const char* name, const QString& text, QRect geometry,
                             bool wrap) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setWordWrap(wrap);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setAccessibleName(text);
    return label;
}

QLineEdit* MainWindow::AddBox(QWidget* parent, const char* name, QRect geometry,
                              const QString& accessibleName, bool centred) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setGeometry(geometry);
    box->setAccessibleName(accessibleName);
    if (centred) box->setAlignment(Qt::AlignCenter);
    return box;
}

void MainWindow::BuildControls(QWidget* client) {
    namespace name = control_name;
    const QString siteLabel = "Name of Site (as used in NUBRA)";
    const QString folderLabel = "Path to folder containing forecast (.nbf) files";
    const QString periodLabel = "Length of Analysis Period in Days (ending 4 days before today)";

    AddLabel(client, "Label1", siteLabel, Twips(360, 120, 2415, 240));
    AddLabel(client, "Label2", folderLabel, Twips(3000, 120, 3375, 240));
    siteNameBox_ = AddBox(client, name::kSiteName, Twips(360, 360, 2415, 285), siteLabel, false);
    folderBox_ = AddBox(client, name::kFolder, Twips(3000, 360, 3375, 285), folderLabel, false);

    QLabel* period = AddLabel(client, "Label3", periodLabel, Twips(360, 760, 4440, 285));
    // Right-aligned so the long caption ends against the period box next to it.
    period->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    periodBox_ = AddBox(client, name::kPeriod, Twips(4920, 760, 580, 285), periodLabel, true);
    AddLabel(client, "Label4", "(Suggest 50-90 days)", Twips(5580, 700, 960, 400));

    auto* priorYears = new WrapCheckBox(
        "Include data from same season the last two years (from correc.txt, weighted 50%)", client);
    priorYears->setObjectName(name::kIncludePriorYears);
    priorYears->setGeometry(Twips(360, 1120, 6135, 255));
    includePriorYearsBox_ = priorYears;
    AddLabel(client, "Label5",
             "(Use the Test button at right to create cortest.txt to see if such data exists)",
             Twips(360, 1400, 5300, 255));

    // Heading of the date and clock boxes: its blanks line the words up over the boxes.
    AddLabel(client, "Label6", "Year      Month     Day            Time",
             Twips(360, 1680, 3015, 240), false);
    yearBox_ = AddBox(client, name::kYear, Twips(360, 1920, 615, 285), "Year", true);
    monthBox_ = AddBox(client, name::kMonth, Twips(1080, 1920, 495, 285), "Month", true);
    dayBox_ = AddBox(client, name::kDay, Twips(1680, 1920, 495, 285), "Day", true);
    clockBox_ = AddBox(client, name::kClock, Twips(2280, 1920, 1095, 285), "Time", true);
    // The clock changes every second. Filled with the window's own colour under its frame, the
    // box covers its rectangle, so that a new time repaints the box alone and not the window
    // and the client area beneath it; it looks the same.
    clockBox_->setBackgroundRole(QPalette::Window);
    clockBox_->setAutoFillBackground(true);
    AddLabel(client, "Label7",
             "For experimental purposes, you can disable scheduler and manually set the date.",
             Twips(3480, 1800, 1590, 840));

    AddLabel(client, "Label9", "Days and Times to Run", Twips(360, 2400, 3000, 240));
    auto* daysFrame = new QGroupBox(client);
    daysFrame->setObjectName(name::kDaysFrame);
    daysFrame->setGeometry(Twips(360, 2640, 1815, 2175));
    daysFrame->setAccessibleName("Days to Run");
    // Index i matches DayBox(i) and dayChecked[i]: 0 is Monday; boxes are stacked 240 twips apart.
    for (int i = 0; i < 7; ++i) {
        auto* box = new WrapCheckBox(kDayNames[i], daysFrame);
        box->setObjectName(name::DayBox(i));
        box->setGeometry(Twips(240, 240 + 240 * i, 1455, 240));
        dayBoxes_[i] = box;
    }

    auto* timeFrame = new QGroupBox(client);
    timeFrame->setObjectName(name::kTimeFrame);
    timeFrame->setGeometry(Twips(2400, 2640, 3975, 2175));
    timeFrame->setAccessibleName("Time to Run");
    hourButtons_ = new QButtonGroup(timeFrame);
    hourButtons_->setObjectName(name::kHourButtons);
    for (int h = 0; h < 24; ++h) {
        auto* button = new WrapRadioButton(HourCaption(h), timeFrame);
        button->setObjectName(name::HourButton(h));
        // Four columns of six: column h / 6, row h % 6; e.g. hour 13 is column 2 (left 2040) and
        // row 1 (top 480).
        button->setGeometry(Twips(120 + 960 * (h / 6), 240 + 240 * (h % 6), 900, 240));
        // The button's id is its hour, which checkedId in BindControls and button(v.hour) in
        // ShowControls rely on.
        hourButtons_->addButton(button, h);
    }
    QLabel* minutes =
        AddLabel(timeFrame, "Label12", "Minutes past hour", Twips(120, 1800, 1980, 285));
    minutes->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    minutesBox_ =
        AddBox(timeFrame, name::kMinutes, Twips(2160, 1800, 615, 285), "Minutes past hour", true);

    QLabel* hint =
        AddLabel(client, name::kHelpHint,
                 "Please read the Help in the menu bar at top before using the options below.",
                 Twips(360, 4860, 6015, 240));
    SetTextColour(hint, QColor(0, 128, 0));
    AddLabel(client, "Label10", QString(), Twips(360, 5100, 6015, 150));

    const struct {
        const char* objectName;
        const char* caption;
        QRect geometry;
    } buttons[] = {
        {name::kSchedulerSwitch, "Enable Scheduler", Twips(2760, 5280, 1815, 615)},
        {name::kTestButton, "Test", Twips(5760, 1360, 615, 300)},
        {name::kHistoryButton, "View History (correc.txt) with Notepad",
         Twips(5160, 1800, 1215, 855)},
        {name::kRunButton, "Run Immediately (i.e. to test)", Twips(360, 5280, 2295, 615)},
        {name::kCloseButton, "Close Program", Twips(4680, 5940, 1815, 540)},
        {name::kManagerButton, "Open ROVIXKIT to manage .nbf files", Twips(4680, 5280, 1815, 615)},
    };
    std::array<WrapButton*, 6> made{};
    for (std::size_t i = 0; i < std::size(buttons); ++i) {
        const auto& b = buttons[i];
        auto* button = new WrapButton(b.caption, client);
        button->setObjectName(b.objectName);
        button->setGeometry(b.geometry);
        button->setAccessibleName(b.caption);
        button->setAutoDefault(false);
        made[i] = button;
    }
    // The names are bound by position, so they must follow the order of the rows in `buttons`;
    // reordering one and not the other wires the wrong button.
    const auto [schedulerSwitch, testButton, historyButton, runButton, closeButton, managerButton] =
        made;
    connect(schedulerSwitch, &QPushButton::clicked, &session_, &ProgramSession::SwitchScheduler);
    connect(runButton, &QPushButton::clicked, &session_.Launcher(), &RunLauncher::RunImmediately);
    connect(closeButton, &QPushButton::clicked, &session_, [this] { session_.CloseProgram(); });
    BindViewerButtons(testButton, historyButton, managerButton);
    schedulerSwitch_ = schedulerSwitch;
    auto* closeAfterRun = new WrapCheckBox(
        "Close after execution (only for use with a third-party scheduler)", client);
    closeAfterRun->setObjectName(name::kCloseAfterRun);
    closeAfterRun->setGeometry(Twips(360, 5920, 2655, 495));
    closeAfterRunBox_ = closeAfterRun;
    schedulerStateLabel_ =
        AddLabel(client, name::kSchedulerState, "Scheduler OFF", Twips(3240, 6020, 1215, 255));
    SetTextColour(schedulerStateLabel_, QColor(255, 0, 0));

    // Check boxes and option buttons are announced by their full captions.
    includePriorYearsBox_->setAccessibleName(includePriorYearsBox_->text());
    closeAfterRunBox_->setAccessibleName(closeAfterRunBox_->text());
    for (QAbstractButton* b : dayBoxes_) b->setAccessibleName(b->text());
    for (QAbstractButton* b : hourButtons_->buttons()) b->setAccessibleName(b->text());

    // The scheduler switch first, then the controls from top to bottom.
    std::vector<QWidget*> chain = {schedulerSwitch, siteNameBox_, folderBox_,   periodBox_,
                                   priorYears,      testButton,   yearBox_,     monthBox_,
                                   dayBox_,         clockBox_,    historyButton};
    for (QWidget* w : dayBoxes_) chain.push_back(w);
    for (QAbstractButton* w : hourButtons_->buttons()) chain.push_back(w);
    for (QWidget* w : std::initializer_list<QWidget*>{minutesBox_, runButton, managerButton,
                                                      closeAfterRun, closeButton}) {
        chain.push_back(w);
    }
    // Each control is linked to the next one, which gives Tab a single chain in the order of
    // `chain`.
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) setTabOrder(chain[i], chain[i + 1]);
    // Keyboard focus starts on the scheduler switch, the head of the chain.
    schedulerSwitch->setFocus();
}

// Options, after Graphs: the opt-in catch-up of missed scheduled runs and wake-up for the runs,
// the run log and the run history.
void MainWindow::BuildOptionsMenu(QMenuBar* bar) {
    QMenu* options = bar->addMenu("Options");
    options->setObjectName("options");
    options->menuAction()->setObjectName("optionsMenu");
    catchUpAction_ = options->addAction("Run a missed scheduled run as soon as possible");
    catchUpAction_->setObjectName(control_name::kCatchUp);
    catchUpAction_->setCheckable(true);
    // Initial states are set before the connections are made, so they are not written back to the
    // settings.
    catchUpAction_->setChecked(settings_.Controls().catchUpMissedRuns);
    connect(catchUpAction_, &QAction::toggled, &settings_, &RunSettings::SetCatchUpMissedRuns);
    longRunAction_ = options->addAction(QString());
    longRunAction_->setObjectName(control_name::kLongRunLimit);
    longRunAction_->setCheckable(true);
    ShowLongRunLimit(session_.LongRunLimitHours());
    // triggered, not toggled, so only a user's choice opens the question; the action's new checked
    // state is passed on.
    connect(longRunAction_, &QAction::triggered, this, &MainWindow::AskLongRunLimit);
    wakeAction_ = options->addAction("Wake the computer for the run");
    wakeAction_->setObjectName(control_name::kWakeForRuns);
    wakeAction_->setCheckable(true);
    wakeAction_->setChecked(settings_.Controls().wakeForRuns);
    connect(wakeAction_, &QAction::toggled, &settings_, &RunSettings::SetWakeForRuns);
    QAction* log = options->addAction("View Run Log");
    log->setObjectName(control_name::kViewRunLog);
    connect(log, &QAction::triggered, this, [this] { ViewRunLog(platform_); });
    QAction* history = options->addAction("Run History");
    history->setObjectName(control_name::kRunHistoryMenu);
    connect(history, &QAction::triggered, this, &MainWindow::OpenRunHistory);
}

void MainWindow::ShowLongRunLimit(std::optional<int> hours) {
    longRunAction_->setChecked(hours.has_value());
    longRunAction_->setText(
        hours ? QString("Stop a rovix.exe that runs longer than %1 hours...").arg(*hours)
              : QString("Stop a rovix.exe that runs too long..."));
}

// Checked: how many hours, then the limit is set; unchecked: the limit goes.
void MainWindow::AskLongRunLimit(bool checked) {
    std::optional<int> hours;
    if (checked) {
        bool ok = false;
        const int asked = QInputDialog::getInt(
            this, windowTitle(),
            "Stop a rovix.exe that has run longer than this many hours (the run log says so):",
            session_.LongRunLimitHours().value_or(12), 1, kLongestRunLimitHours, 1, &ok);
        if (ok) hours = asked;
    }
    // A cancelled question while ticking leaves the limit as it was; the redisplay then resets the
    // tick the click made. E.g. no limit, tick, Cancel: nothing is set and the item is shown
    // unticked again.
    if (!checked || hours) session_.SetLongRunLimitHours(hours);
    ShowLongRunLimit(session_.LongRunLimitHours());
}

// Below the controls: when the next scheduled run is due and what the last one did.
void MainWindow::BuildStatusLine() {
    QStatusBar* bar = statusBar();
    bar->setObjectName("statusLine");
    bar->setSizeGripEnabled(false);
    auto* texts = new QWidget(bar);
    texts->setObjectName("statusTexts");
    statusTexts_ = texts;
    auto* lines = new QVBoxLayout(texts);
    // Inset as the controls above: from the left as they are, and on the right where the boxes
    // end, so that a wrapped text never runs to the window's edge.
    lines->setContentsMargins(Twips(300, 0, 0, 0).left(), 0,
                              Twips(0, 0, kClientWidthTwips - 6375, 0).width(),
                              Twips(0, 0, 0, 60).height());
    lines->setSpacing(0);
    nextRunLabel_ = new QLabel(texts);
    nextRunLabel_->setObjectName(control_name::kNextRun);
    lastRunLabel_ = new QLabel(texts);
    lastRunLabel_->setObjectName(control_name::kLastRun);
    for (QLabel* label : {nextRunLabel_, lastRunLabel_}) {
        // Plain text, so the session's texts are never taken as markup.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        lines->addWidget(label);
    }
    // Stretch 1 lets the texts take the status bar's whole width.
    bar->addWidget(texts, 1);
}

// The window's fixed size, with the status line as tall as its texts need at the window's
// width: each text wraps at the window's right edge and is shown whole. The last run's text
// (with its outcome at the end: "... rovix.exe finished (exit code 0) after 14 min 2 s") keeps
// room for two lines, so that the usual texts never change the window's size; a longer one (a
// problem with the log told beside the run) makes the window taller while it stands.
void MainWindow::FitStatusLine() {
    QWidget* client = centralWidget();
    // The width is fixed first, so the layouts activated below give the labels the width they will
    // keep.
    setFixedWidth(client->width());
    // Laid out now, shown or not, so that the labels have the width they will have.
    for (QWidget* w :
         {static_cast<QWidget*>(this), static_cast<QWidget*>(statusBar()), statusTexts_}) {
        if (QLayout* l = w->layout()) l->activate();
    }
    bool changed = false;
    for (QLabel* label : {nextRunLabel_, lastRunLabel_}) {
        // Measured as the label draws its text (not by heightForWidth, which never answers
        // less than the height the label has now).
        const QFontMetrics metrics(label->font());
        // A very tall area, so that only the width limits the measured height.
        const QRect area(0, 0, label->contentsRect().width(), 100000);
        const int flags = int(label->alignment()) | Qt::TextWordWrap;
        // The room each label keeps: two lines for the last run, one for the next run; the taller
        // of the room and the actual text wins.
        const QString room = label == lastRunLabel_ ? QStringLiteral("X\nX") : QStringLiteral("X");
        const int height = std::max(metrics.boundingRect(area, flags, room).height(),
                                    metrics.boundingRect(area, flags, label->text()).height()) +
                           label->contentsMargins().top() + label->contentsMargins().bottom();
        // A label already at this height is left alone, so an unchanged height triggers no
        // relayout.
        if (label->minimumHeight() == height && label->maximumHeight() == height) continue;
        label->setFixedHeight(height);
        changed = true;
    }
    if (changed) {
        // The status line takes its texts' new height at once, not when the events come.
        statusTexts_->layout()->invalidate();
        QEvent request(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(statusBar(), &request);
    }
    // The window height is fixed to the client plus the menu bar and the status line, so only a
    // change of the texts' height changes it.
    setFixedHeight(client->height() + menuBar()->sizeHint().height() +
                   statusBar()->sizeHint().height());
}

void MainWindow::ShowStatus() {
    const auto show = [](QLabel* label, const QString& text) {
        if (label->text() == text) return;
        label->setText(text);
        label->setAccessibleName(text);
        label->setToolTip(text);
    };
    // Compared before the labels are updated, since afterwards they would always match.
    const bool changed = nextRunLabel_->text() != session_.NextRunText() ||
                         lastRunLabel_->text() != session_.LastRunText();
    show(nextRunLabel_, session_.NextRunText());
    show(lastRunLabel_, session_.LastRunText());
    // The window is measured again only when a text changed.
    if (changed) FitStatusLine();
}

// Every edit goes to the settings as it happens; what the session changes comes back.
void MainWindow::BindControls() {
    RunSettings& c = settings_;
    const auto bindText = [&c](QLineEdit* box, QString ControlValues::*field) {
        connect(box, &QLineEdit::textChanged, &c, [&c, field](const QString& text) {
            // Skips the round trip when the box shows what the settings already hold, as after
            // ShowControls sets a box.
            if (c.Controls().*field != text)
                c.EditControls([&](ControlValues& v) { v.*field = text; });
        });
    };
    bindText(siteNameBox_, &ControlValues::siteName);
    bindText(folderBox_, &ControlValues::folder);
    bindText(periodBox_, &ControlValues::periodText);
    bindText(yearBox_, &ControlValues::yearText);
    bindText(monthBox_, &ControlValues::monthText);
    bindText(dayBox_, &ControlValues::dayText);
    bindText(clockBox_, &ControlValues::clockText);
    bindText(minutesBox_, &ControlValues::minutesText);
    const auto bindCheck = [&c](QAbstractButton* box, auto set) {
        connect(box, &QAbstractButton::toggled, &c, [&c, set](bool checked) {
            c.EditControls([&](ControlValues& v) { set(v, checked); });
        });
    };
    bindCheck(includePriorYearsBox_, [](ControlValues& v, bool on) { v.includePriorYears = on; });
    bindCheck(closeAfterRunBox_, [](ControlValues& v, bool on) { v.closeAfterRun = on; });
    for (std::size_t d = 0; d < dayBoxes_.size(); ++d) {
        bindCheck(dayBoxes_[d], [d](ControlValues& v, bool on) { v.dayChecked[d] = on; });
    }
    // Both idToggled signals of a change pass the group's checkedId rather than the toggled id, so
    // the settings get the selected hour whichever signal comes.
    connect(hourButtons_, &QButtonGroup::idToggled, &c,
            [&c, this](int, bool) { c.SelectHour(hourButtons_->checkedId()); });

    // From here on the opposite direction: changes made by the settings and the session are shown
    // in the window.
    connect(&c, &RunSettings::controlsReplaced, this, &MainWindow::ShowControls);
    connect(&c, &RunSettings::dateAndClockChanged, this, &MainWindow::ShowDateAndClock);
    connect(&c, &RunSettings::catchUpChanged, catchUpAction_, &QAction::setChecked);
    connect(&c, &RunSettings::wakeForRunsChanged, wakeAction_, &QAction::setChecked);
    ProgramSession& s = session_;
    connect(&s, &ProgramSession::displayStateChanged, this, &MainWindow::ShowDisplayState);
    // A requested close runs closeEvent and so quits the session, as a user's close does.
    connect(&s, &ProgramSession::closeWindowRequested, this, &QWidget::close);
    connect(&s, &ProgramSession::programEnded, this, &MainWindow::CloseSecondaryWindows);
    connect(&s, &ProgramSession::statusChanged, this, &MainWindow::ShowStatus);
    connect(&s, &ProgramSession::longRunLimitChanged, this, &MainWindow::ShowLongRunLimit);
}

void MainWindow::ShowControls() {
    const ControlValues& v = settings_.Controls();
    ShowText(siteNameBox_, v.siteName);
    ShowText(folderBox_, v.folder);
    ShowText(periodBox_, v.periodText);
    includePriorYearsBox_->setChecked(v.includePriorYears);
    for (std::size_t d = 0; d < dayBoxes_.size(); ++d) dayBoxes_[d]->setChecked(v.dayChecked[d]);
    // An hour with no button, such as -1, leaves the hour buttons as they are.
    if (QAbstractButton* hour = hourButtons_->button(v.hour)) hour->setChecked(true);
    ShowText(minutesBox_, v.minutesText);
    closeAfterRunBox_->setChecked(v.closeAfterRun);
    // The date and the clock go through ShowDateAndClock, so the rule for a hidden window applies
    // to them too.
    ShowDateAndClock();
}

// A minimised or hidden window skips the refresh until it is seen again.
bool MainWindow::ShowingValues() const { return isVisible() && !isMinimized(); }

void MainWindow::ShowDateAndClock() {
    // Before the native window exists, during construction, the boxes are filled anyway, so the
    // first show has values; after that a hidden or minimised window only marks them stale, which
    // saves repainting a clock that changes every second.
    if (!ShowingValues() && testAttribute(Qt::WA_WState_Created)) {
        dateAndClockStale_ = true;
        return;
    }
    dateAndClockStale_ = false;
    const ControlValues& v = settings_.Controls();
    ShowText(yearBox_, v.yearText);
    ShowText(monthBox_, v.monthText);
    ShowText(dayBox_, v.dayText);
    ShowText(clockBox_, v.clockText);
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Restoring from minimised arrives as a window state change; showing a hidden window is
    // handled by showEvent.
    if (event->type() == QEvent::WindowStateChange && dateAndClockStale_ && ShowingValues()) {
        ShowDateAndClock();
    }
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (dateAndClockStale_) ShowDateAndClock();
}

void MainWindow::ShowDisplayState(bool on) {
    // The switch's caption names what it will do; the label names the scheduler's present state.
    const QString caption = on ? "Disable Scheduler" : "Enable Scheduler";
    schedulerSwitch_->setText(caption);
    schedulerSwitch_->setAccessibleName(caption);
    schedulerStateLabel_->setText(on ? "Scheduler ON" : "Scheduler OFF");
    schedulerStateLabel_->setAccessibleName(schedulerStateLabel_->text());
}

bool MainWindow::AnswerAnotherStart() {
    // false tells the caller that this copy is ending; a request the session took needs no more;
    // with nothing asked the window is brought to the front.
    switch (session_.TakeAnotherStart()) {
        case ProgramSession::AnotherStart::Ending:
            return false;
        case ProgramSession::AnotherStart::RequestTaken:
            return true;
        case ProgramSession::AnotherStart::NothingAsked:
            break;
    }
    BringToFront(*this);
    return true;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Every close, by the user or by the session's request, quits the session; the application
    // does not quit on its last window closing.
    session_.Quit();
    event->accept();
}

}  // namespace corvane
