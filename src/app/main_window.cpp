#include "app/main_window.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QMenuBar>
#include <QScreen>

#include "corvane_version.h"
#include "schedule/fire_rule.h"

namespace corvane {

namespace {

constexpr int kClientWidthTwips = 6630;
constexpr int kClientHeightTwips = 6525;

const char* const kDayNames[7] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                  "Friday", "Saturday", "Sunday"};

QString HourCaption(int hour) {
    const int h12 = hour % 12 == 0 ? 12 : hour % 12;
    return QString::number(h12) + (hour < 12 ? " AM" : " PM");
}

void SetTextColour(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colour);
    w->setPalette(p);
}

}  // namespace

MainWindow::MainWindow(Platform& platform, QWidget* parent, Controls controls)
    : QMainWindow(parent), platform_(platform), gate_(std::make_unique<FireGate>()) {
    setObjectName("cvmain");
    setWindowTitle("Corvane-NB " CORVANE_VERSION " for NUBRA (professional mode) ");
    setFont(CaptionFont());

    timer1_ = new QTimer(this);
    timer1_->setObjectName("Timer1");
    timer2_ = new QTimer(this);
    timer2_->setObjectName("Timer2");
    for (QTimer* t : {timer1_, timer2_}) {
        t->setInterval(1000);
        t->setTimerType(Qt::PreciseTimer);
    }
    alignTimer_ = new QTimer(this);
    alignTimer_->setObjectName("alignTick");
    alignTimer_->setSingleShot(true);
    alignTimer_->setTimerType(Qt::PreciseTimer);
    connect(timer1_, &QTimer::timeout, this, &MainWindow::SchedulerTick);
    connect(alignTimer_, &QTimer::timeout, this, &MainWindow::SchedulerTick);
    connect(timer2_, &QTimer::timeout, this, &MainWindow::ClockTick);

    if (controls == Controls::AtOnce) BuildWindow();
}

MainWindow::~MainWindow() = default;

void MainWindow::setVisible(bool visible) {
    if (visible) BuildWindow();
    QMainWindow::setVisible(visible);
}

// The controls and menus, taking over the values the slots hold; fixed size, no maximising,
// centred on the screen.
void MainWindow::BuildWindow() {
    if (built_) return;
    built_ = true;
    auto* client = new QWidget(this);
    client->setObjectName("client");
    client->setFixedSize(Twips(0, 0, kClientWidthTwips, kClientHeightTwips).size());
    setCentralWidget(client);
    BuildControls(client);
    BuildMenus();
    ShowDisplayState();

    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setFixedSize(client->width(), client->height() + menuBar()->sizeHint().height());
    if (QScreen* s = screen()) {
        move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    }
}

QRect MainWindow::Twips(int left, int top, int width, int height) const {
    const double x = logicalDpiX() / 1440.0;
    const double y = logicalDpiY() / 1440.0;
    return QRect(qRound(left * x), qRound(top * y), qRound(width * x), qRound(height * y));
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

QLineEdit* MainWindow::AddBox(QWidget* parent, const char* name, TextSlot& slot, QRect geometry,
                              const QString& accessibleName, bool centred) {
    auto* box = new QLineEdit(slot.Text(), parent);
    box->setObjectName(name);
    box->setGeometry(geometry);
    box->setAccessibleName(accessibleName);
    if (centred) box->setAlignment(Qt::AlignCenter);
    slot.Attach(box);
    return box;
}

void MainWindow::BuildControls(QWidget* client) {
    const QString siteLabel = "Name of Site (as used in NUBRA)";
    const QString folderLabel = "Path to folder containing forecast (.nbf) files";
    const QString periodLabel = "Length of Analysis Period in Days (ending 4 days before today)";

    AddLabel(client, "Label1", siteLabel, Twips(360, 120, 2415, 240));
    AddLabel(client, "Label2", folderLabel, Twips(3000, 120, 3375, 240));
    QLineEdit* cityauto =
        AddBox(client, "cityauto", cityauto_, Twips(360, 360, 2415, 285), siteLabel, false);
    QLineEdit* autopath =
        AddBox(client, "autopath", autopath_, Twips(3000, 360, 3375, 285), folderLabel, false);

    QLabel* period = AddLabel(client, "Label3", periodLabel, Twips(360, 760, 4440, 285));
    period->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QLineEdit* text1 =
        AddBox(client, "Text1", text1_, Twips(4920, 760, 580, 285), periodLabel, true);
    AddLabel(client, "Label4", "(Suggest 50-90 days)", Twips(5580, 700, 960, 400));

    auto* ilyr = new WrapCheckBox(
        "Include data from same season the last two years (from correc.txt, weighted 50%)", client);
    ilyr->setObjectName("ilyr");
    ilyr->setGeometry(Twips(360, 1120, 6135, 255));
    ilyr_.Attach(ilyr);
    AddLabel(client, "Label5",
             "(Use the Test button at right to create cortest.txt to see if such data exists)",
             Twips(360, 1400, 5300, 255));

    // Heading of the date and clock boxes: its blanks line the words up over the boxes.
    AddLabel(client, "Label6", "Year      Month     Day            Time",
             Twips(360, 1680, 3015, 240), false);
    QLineEdit* yrtx = AddBox(client, "yrtx", yrtx_, Twips(360, 1920, 615, 285), "Year", true);
    QLineEdit* motx = AddBox(client, "motx", motx_, Twips(1080, 1920, 495, 285), "Month", true);
    QLineEdit* datx = AddBox(client, "datx", datx_, Twips(1680, 1920, 495, 285), "Day", true);
    QLineEdit* tmtx = AddBox(client, "tmtx", tmtx_, Twips(2280, 1920, 1095, 285), "Time", true);
    AddLabel(client, "Label7",
             "For experimental purposes, you can disable scheduler and manually set the date.",
             Twips(3480, 1800, 1590, 840));

    AddLabel(client, "Label9", "Days and Times to Run", Twips(360, 2400, 3000, 240));
    auto* frame2 = new QGroupBox(client);
    frame2->setObjectName("Frame2");
    frame2->setGeometry(Twips(360, 2640, 1815, 2175));
    frame2->setAccessibleName("Days to Run");
    std::array<WrapCheckBox*, 7> days{};
    for (int i = 0; i < 7; ++i) {
        days[i] = new WrapCheckBox(kDayNames[i], frame2);
        days[i]->setObjectName(QString("dayopt_%1").arg(i));
        days[i]->setGeometry(Twips(240, 240 + 240 * i, 1455, 240));
        dayopt_[i].Attach(days[i]);
    }

    auto* frame1 = new QGroupBox(client);
    frame1->setObjectName("Frame1");
    frame1->setGeometry(Twips(2400, 2640, 3975, 2175));
    frame1->setAccessibleName("Time to Run");
    auto* hours = new QButtonGroup(frame1);
    hours->setObjectName("hropt");
    std::array<WrapRadioButton*, 24> hourButtons{};
    for (int h = 0; h < 24; ++h) {
        hourButtons[h] = new WrapRadioButton(HourCaption(h), frame1);
        hourButtons[h]->setObjectName(QString("hropt_%1").arg(h));
        hourButtons[h]->setGeometry(Twips(120 + 960 * (h / 6), 240 + 240 * (h % 6), 900, 240));
        hours->addButton(hourButtons[h], h);
        connect(hourButtons[h], &QAbstractButton::toggled, this, &MainWindow::HourClicked);
    }
    hropt_.Attach(hours);
    QLabel* minutes = AddLabel(frame1, "Label12", "Minutes past hour", Twips(120, 1800, 1980, 285));
    minutes->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QLineEdit* minaft =
        AddBox(frame1, "minaft", minaft_, Twips(2160, 1800, 615, 285), "Minutes past hour", true);

    QLabel* hint =
        AddLabel(client, "Label11",
                 "Please read the Help in the menu bar at top before using the options below.",
                 Twips(360, 4860, 6015, 240));
    SetTextColour(hint, QColor(0, 128, 0));
    AddLabel(client, "Label10", QString(), Twips(360, 5100, 6015, 150));

    const struct {
        int index;
        const char* caption;
        QRect geometry;
    } buttons[] = {
        {1, "Enable Scheduler", Twips(2760, 5280, 1815, 615)},
        {2, "Test", Twips(5760, 1360, 615, 300)},
        {3, "View History (correc.txt) with Notepad", Twips(5160, 1800, 1215, 855)},
        {4, "Run Immediately (i.e. to test)", Twips(360, 5280, 2295, 615)},
        {5, "Close Program", Twips(4680, 5940, 1815, 540)},
        {6, "Open ROVIXKIT to manage .nbf files", Twips(4680, 5280, 1815, 615)},
    };
    for (const auto& b : buttons) {
        auto* button = new WrapButton(b.caption, client);
        button->setObjectName(QString("Command%1").arg(b.index));
        button->setGeometry(b.geometry);
        button->setAccessibleName(b.caption);
        button->setAutoDefault(false);
        command_[b.index] = button;
    }
    auto* check1 = new WrapCheckBox(
        "Close after execution (only for use with a third-party scheduler)", client);
    check1->setObjectName("Check1");
    check1->setGeometry(Twips(360, 5920, 2655, 495));
    check1_.Attach(check1);
    label8_ = AddLabel(client, "Label8", "Scheduler OFF", Twips(3240, 6020, 1215, 255));
    SetTextColour(label8_, QColor(255, 0, 0));

    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{ilyr, check1}) {
        b->setAccessibleName(b->text());
    }
    for (QAbstractButton* b : days) b->setAccessibleName(b->text());
    for (QAbstractButton* b : hourButtons) b->setAccessibleName(b->text());

    connect(command_[1], &QPushButton::clicked, this, &MainWindow::SchedulerSwitch);
    connect(command_[4], &QPushButton::clicked, this, &MainWindow::Run);
    connect(command_[5], &QPushButton::clicked, this, [this] { CloseProgram(); });
    connect(command_[2], &QPushButton::clicked, this, &MainWindow::TestClicked);
    connect(command_[3], &QPushButton::clicked, this, &MainWindow::HistoryClicked);
    connect(command_[6], &QPushButton::clicked, this, &MainWindow::ManagerClicked);

    // Command1 first, then the controls from top to bottom.
    std::vector<QWidget*> chain = {command_[1], cityauto, autopath, text1, ilyr,       command_[2],
                                   yrtx,        motx,     datx,     tmtx,  command_[3]};
    for (QWidget* w : days) chain.push_back(w);
    for (QWidget* w : hourButtons) chain.push_back(w);
    for (QWidget* w : {static_cast<QWidget*>(minaft), static_cast<QWidget*>(command_[4]),
                       static_cast<QWidget*>(command_[6]), static_cast<QWidget*>(check1),
                       static_cast<QWidget*>(command_[5])}) {
        chain.push_back(w);
    }
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) setTabOrder(chain[i], chain[i + 1]);
    command_[1]->setFocus();
}

void MainWindow::BuildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName("menubar");
    const struct {
        const char* name;
        const char* caption;
        void (MainWindow::*open)();
    } entries[] = {{"graphs", "Graphs", &MainWindow::OpenGraphs},
                   {"cvhelp", "Help", &MainWindow::OpenHelp},
                   {"abt", "About", &MainWindow::OpenAbout}};
    for (const auto& e : entries) {
        QAction* action = bar->addAction(e.caption);
        action->setObjectName(e.name);
        connect(action, &QAction::triggered, this, e.open);
    }
}

void MainWindow::SetDisplayState(bool on) {
    displayOn_ = on;
    if (on) {
        timer2_->stop();
        timer1_->start();
    } else {
        timer1_->stop();
        alignTimer_->stop();
        timer2_->start();
    }
    ShowDisplayState();
}

void MainWindow::ShowDisplayState() {
    if (!built_) return;
    const QString caption = displayOn_ ? "Disable Scheduler" : "Enable Scheduler";
    command_[1]->setText(caption);
    command_[1]->setAccessibleName(caption);
    label8_->setText(displayOn_ ? "Scheduler ON" : "Scheduler OFF");
    label8_->setAccessibleName(label8_->text());
}

}  // namespace corvane
