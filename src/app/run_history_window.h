#pragma once
// Options > Run History: the summary of the last 30 days, a check box for only the problems
// and the table of runs read from the run logs. It reads the logs again whenever either of
// them changes while it is open.
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <string>

class QCheckBox;
class QFileSystemWatcher;
class QKeyEvent;
class QLabel;
class QTableView;
class QTimer;

namespace corvane {

class Platform;
class RunHistoryFilter;
class RunHistoryModel;

class RunHistoryWindow : public QWidget {
    Q_OBJECT
  public:
    // The logs are named as the program writes them, in the working folder unless told.
    RunHistoryWindow(Platform& platform, QWidget* parent = nullptr,
                     std::string logPath = "corvanelog.txt",
                     std::string oldLogPath = "corvanelog.old.txt");

    RunHistoryModel& Model() { return *model_; }
    QTableView& Table() { return *table_; }

    // The checked weekdays of the schedule (Monday first), asked at each reading for the
    // summary; every day until told.
    void SetScheduleDays(std::function<std::array<bool, 7>()> days);

  public slots:
    // Reads both logs again; the clock gives the summary's 30 days.
    void Reload();

  protected:
    // Escape closes the window, as it closes a dialog.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void Watch();

    Platform& platform_;
    std::string logPath_;
    std::string oldLogPath_;
    std::function<std::array<bool, 7>()> scheduleDays_;
    RunHistoryModel* model_ = nullptr;
    RunHistoryFilter* filter_ = nullptr;
    QLabel* summary_ = nullptr;
    QCheckBox* onlyProblems_ = nullptr;
    QTableView* table_ = nullptr;
    QFileSystemWatcher* watcher_ = nullptr;
    QTimer* settle_ = nullptr;  // one reload for a burst of changes
};

}  // namespace corvane
