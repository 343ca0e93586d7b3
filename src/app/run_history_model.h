#pragma once
// The run history as a table for the Run History window (Qt Core only, no widgets): one row per
// run or missed window, newest first, and the summary line above it. A filter proxy sorts every
// column by value (moments, periods and durations as numbers) and can show only the problems.
#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <QString>

#include "runlog/run_history.h"

namespace corvane {

class RunHistoryModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column { kWhen, kKind, kPeriod, kPriorYears, kOutcome, kDuration, kColumnCount };
    enum Role {
        kSortRole = Qt::UserRole + 1,  // a number for moments, periods and durations
        kProblemRole,                  // bool: the row is a problem (failed, not made, missed)
    };

    explicit RunHistoryModel(QObject* parent = nullptr);

    // Replaces the rows; the summary counts the 30 days up to `now`. `problem` (may be empty)
    // says which log could not be read. `dayChecked`, the schedule's weekdays, tells which
    // windows of a line for several missed ones lie inside the 30 days.
    void SetHistory(RunHistory history, const WallTime& now, const std::string& problem = {},
                    const std::array<bool, 7>& dayChecked = kEveryDay);
    // "Last 30 days: 28 runs finished, 1 failed, 1 window missed.", then how many lines of the
    // log could not be read, and what could not be read.
    QString Summary() const { return summary_; }
    const HistoryRow& Row(int row) const { return history_.rows[static_cast<std::size_t>(row)]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  signals:
    void summaryChanged(const QString& summary);

  private:
    RunHistory history_;
    QString summary_;
};

// Sorting by value and the "only problems" filter over a RunHistoryModel.
class RunHistoryFilter : public QSortFilterProxyModel {
    Q_OBJECT
  public:
    explicit RunHistoryFilter(QObject* parent = nullptr);
    bool OnlyProblems() const { return onlyProblems_; }
    void SetOnlyProblems(bool on);

  protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

  private:
    bool onlyProblems_ = false;
};

}  // namespace corvane
