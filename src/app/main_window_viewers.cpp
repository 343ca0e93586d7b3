// The main window's viewers, each wired straight to what it shows: the menu bar's graph, Help and
// About windows, the Run History window, the Test, View History and ROVIXKIT buttons (through
// viewers/viewer_actions.h) and the windows that close with the program.
#include <QAbstractButton>
#include <QMenuBar>
#include <string_view>

#include "app/control_values.h"
#include "app/main_window.h"
#include "app/program_session.h"
#include "app/run_history_window.h"
#include "graphs/graph_window.h"
#include "info/info_windows.h"
#include "ui/show_once.h"
#include "viewers/viewer_actions.h"

namespace corvane {

void MainWindow::BuildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName("menubar");
    const struct {
        const char* name;
        const char* caption;
        void (MainWindow::*open)();
    } entries[] = {{control_name::kGraphsMenu, "Graphs", &MainWindow::OpenGraphs},
                   {control_name::kHelpMenu, "Help", &MainWindow::OpenHelp},
                   {control_name::kAboutMenu, "About", &MainWindow::OpenAbout}};
    for (const auto& e : entries) {
        QAction* action = bar->addAction(e.caption);
        action->setObjectName(e.name);
        connect(action, &QAction::triggered, this, e.open);
        if (std::string_view(e.name) == control_name::kGraphsMenu) BuildOptionsMenu(bar);
    }
}

void MainWindow::BindViewerButtons(QAbstractButton* test, QAbstractButton* history,
                                   QAbstractButton* manager) {
    connect(test, &QAbstractButton::clicked, this, &MainWindow::Test);
    connect(history, &QAbstractButton::clicked, this, [this] { ShowHistory(platform_); });
    connect(manager, &QAbstractButton::clicked, this, [this] { StartManager(platform_); });
}

// The seasonal pass with its message; the averages it formed are kept for the runs before the
// report is shown.
void MainWindow::Test() {
    const std::optional<SeasonalAverages> averages =
        TestSeasonalPass(platform_, settings_.SeasonalDates(platform_.DecimalSeparator()));
    if (averages) session_.Launcher().KeepSeasonalAverages(*averages);
    ShowReport(platform_);
}

void MainWindow::CloseSecondaryWindows() {
    for (const QPointer<QWidget>& w : {graphWindow_, aboutWindow_, helpWindow_, historyWindow_}) {
        if (w) w->close();
    }
}

void MainWindow::OpenGraphs() {
    ShowOnce(graphWindow_, [this] {
        auto* w = new GraphWindow(session_.State().graphChoices, platform_, this);
        connect(w, &GraphWindow::choicesSaved, &session_, &ProgramSession::KeepGraphChoices);
        return w;
    });
}

void MainWindow::OpenAbout() {
    ShowOnce(aboutWindow_, [this] { return new AboutWindow(this); });
}

void MainWindow::OpenRunHistory() {
    ShowOnce(historyWindow_, [this] {
        auto* window = new RunHistoryWindow(platform_, this);
        window->SetScheduleDays([this] { return settings_.Controls().dayChecked; });
        return window;
    });
}

void MainWindow::OpenHelp() {
    ShowOnce(helpWindow_, [this] { return new HelpWindow(this); });
}

}  // namespace corvane
