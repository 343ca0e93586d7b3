/*
 * Shows the run log as a sortable table in a window of its own, with the summary line and an
 * only-problems box above it. Rows flow from RunHistoryModel through RunHistoryFilter and the
 * ProblemIcons proxy into the table view. A file system watcher on both logs and their folders
 * restarts a 200 ms single-shot timer, so a burst of changes ends in a single Reload. Each Reload
 * reads both logs, hands the model the history together with the present time and the schedule's
 * weekdays, and then watches any path that has come into being.
 */
#include "app/run_history_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

#include "app/control_values.h"
#include "app/run_history_model.h"
#include "platform/platform.h"
#include "runlog/run_history.h"
#include "ui/window_units.h"

namespace corvane {

namespace {

// A twip is 1/1440 inch, so 12000 by 6000 twips is about 8.3 by 4.2 inches: 800 by 400 pixels at
// 96 dots per inch.
constexpr int kWidthTwips = 12000;
constexpr int kHeightTwips = 6000;

// Puts the warning icon beside the outcome of a problem row (the word is in the text).
class ProblemIcons : public QIdentityProxyModel {
  public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DecorationRole && index.column() == RunHistoryModel::kOutcome &&
            index.data(RunHistoryModel::kProblemRole).toBool()) {
            return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
        }
        return QIdentityProxyModel::data(index, role);
    }
};

}  // namespace

RunHistoryWindow::RunHistoryWindow(Platform& platform, QWidget* parent, std::string logPath,
                                   std::string oldLogPath)
    : QWidget(parent, Qt::Window),
      platform_(platform),
      logPath_(std::move(logPath)),
      oldLogPath_(std::move(oldLogPath)) {
    setObjectName(control_name::kRunHistoryWindow);
    setWindowTitle("Run History");
    setAccessibleName(windowTitle());
    setFont(DialogFont());

    // The chain runs model, filter, icons; the table sees only the last, and its sort requests
    // pass through the identity proxy to the filter.
    model_ = new RunHistoryModel(this);
    filter_ = new RunHistoryFilter(this);
    filter_->setSourceModel(model_);
    auto* icons = new ProblemIcons(this);
    icons->setSourceModel(filter_);

    auto* layout = new QVBoxLayout(this);
    summary_ = new QLabel(this);
    summary_->setObjectName(control_name::kRunHistorySummary);
    summary_->setTextFormat(Qt::PlainText);
    summary_->setWordWrap(true);
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Connected before the first Reload below, because the model emits the summary only when it
    // changes, and a later connection would miss the first text.
    connect(model_, &RunHistoryModel::summaryChanged, summary_, [this](const QString& text) {
        summary_->setText(text);
        summary_->setAccessibleName(text);
    });

    onlyProblems_ = new QCheckBox("Show only problems (failed, not made, missed)", this);
    onlyProblems_->setObjectName(control_name::kOnlyProblems);
    onlyProblems_->setAccessibleName(onlyProblems_->text());
    // Each toggle refilters at once.
    connect(onlyProblems_, &QCheckBox::toggled, filter_, &RunHistoryFilter::SetOnlyProblems);

    table_ = new QTableView(this);
    table_->setObjectName(control_name::kRunHistoryTable);
    table_->setAccessibleName("Runs, newest first");
    table_->setAccessibleDescription(
        "One row per run or missed scheduled window, read from the run log.");
    table_->setModel(icons);
    table_->setSortingEnabled(true);
    // Descending on the moment's seconds puts the newest run at the top.
    table_->sortByColumn(RunHistoryModel::kWhen, Qt::DescendingOrder);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table for the other controls instead of walking its cells.
    table_->setTabKeyNavigation(false);
    table_->setWordWrap(false);
    table_->verticalHeader()->setVisible(false);
    // Rows as high as the program's font needs, at any resolution.
    table_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() * 3 / 2);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    layout->addWidget(summary_);
    layout->addWidget(onlyProblems_);
    layout->addWidget(table_, 1);

    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, the size is worked out at 96 dots per inch.
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    resize(TwipsToPixels(kWidthTwips, dpi), TwipsToPixels(kHeightTwips, dpi));

    // Each change restarts the 200 ms countdown, so several writes in a row cause one Reload, 200
    // ms after the last of them.
    settle_ = new QTimer(this);
    settle_->setSingleShot(true);
    settle_->setInterval(200);
    connect(settle_, &QTimer::timeout, this, &RunHistoryWindow::Reload);
    watcher_ = new QFileSystemWatcher(this);
    connect(watcher_, &QFileSystemWatcher::fileChanged, settle_, qOverload<>(&QTimer::start));
    connect(watcher_, &QFileSystemWatcher::directoryChanged, settle_, qOverload<>(&QTimer::start));
    // The first load also sets up the watches.
    Reload();
}

void RunHistoryWindow::SetScheduleDays(std::function<std::array<bool, 7>()> days) {
    // The callback is asked at every Reload, so a change to the schedule's weekdays shows at the
    // next reload; without a callback, every day counts.
    scheduleDays_ = std::move(days);
    Reload();
}

void RunHistoryWindow::Reload() {
    LoadedHistory loaded = LoadRunHistory(logPath_, oldLogPath_);
    model_->SetHistory(std::move(loaded.history), WallTime::FromReading(platform_.Now()),
                       loaded.problem, scheduleDays_ ? scheduleDays_() : kEveryDay);
    // Watching after the load adds a log that the change to its folder has just created.
    Watch();
}

void RunHistoryWindow::keyPressEvent(QKeyEvent* event) {
    // The table and the check box pass Escape on to their window.
    if (event->matches(QKeySequence::Cancel)) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The logs, and the folder that holds them: a log that is created or renamed to the old log is
// a change of the folder, and a replaced file is no longer watched by its old entry.
void RunHistoryWindow::Watch() {
    QStringList paths;
    // A log that exists is watched as a file, and its folder is watched either way, so a log
    // created later is still noticed.
    for (const std::string* path : {&logPath_, &oldLogPath_}) {
        const QFileInfo file(QString::fromStdString(*path));
        if (file.exists()) paths << file.filePath();
        paths << file.absolutePath();
    }
    // Both logs may lie in one folder, which is then added only once.
    paths.removeDuplicates();
    for (const QString& path : paths) {
        // Paths already watched are skipped, so repeated reloads do not add them again.
        if (!watcher_->files().contains(path) && !watcher_->directories().contains(path)) {
            watcher_->addPath(path);
        }
    }
}

}  // namespace corvane
