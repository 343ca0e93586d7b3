/*
 * Turns the run history into a six-column, read-only table and a summary line. SetHistory resets
 * the rows and rebuilds the summary, and it emits summaryChanged only when that text differs. data
 * answers the display, accessible, tooltip, sort and problem roles for one RunRecord per row,
 * through the helpers in the unnamed namespace. RunHistoryFilter sorts on the sort role and, when
 * asked, keeps only the rows whose problem role is true.
 */
#include "app/run_history_model.h"

#include <utility>

namespace corvane {

namespace {

// Indexed by RunHistoryModel::Column, so the titles must stay in the enum's order, from kWhen to
// kDuration.
const char* const kHeaders[RunHistoryModel::kColumnCount] = {
    "Date and time", "Kind", "Analysis period", "Prior years", "Outcome", "Duration"};

// Rows with these outcomes show a period and a prior-years answer; every other row leaves both
// cells empty and sorts them as -1e300.
bool HasPeriod(const RunRecord& r) {
    return EndToCome(r.outcome) || r.outcome == RunOutcome::Exited ||
           r.outcome == RunOutcome::Crashed || r.outcome == RunOutcome::EndedUnseen;
}

// Only rows that exited or crashed show their seconds; the duration cell of every other row is
// empty and sorts as -1.
bool HasDuration(const RunRecord& r) {
    return r.outcome == RunOutcome::Exited || r.outcome == RunOutcome::Crashed;
}

QString Text(const std::string& text) { return QString::fromStdString(text); }

QString KindText(const RunRecord& r) {
    // A missed window reads as scheduled, whatever kind its record holds.
    if (r.outcome == RunOutcome::Missed) return "scheduled";
    QString kind = RunKindName(r.kind);
    // A catch-up run that names its window shows that window's time after the kind.
    if (r.kind == RunKind::CatchUp && r.window) {
        kind += " (window " + Text(TimestampText(*r.window)) + ")";
    }
    return kind;
}

QString DisplayText(const RunRecord& r, int column) {
    switch (column) {
        case RunHistoryModel::kWhen:
            return Text(TimestampText(r.when));
        case RunHistoryModel::kKind:
            return KindText(r);
        case RunHistoryModel::kPeriod:
            if (!HasPeriod(r)) return {};
            return Text(PeriodDayText(r.period.startDay) + " to " + PeriodDayText(r.period.endDay) +
                        " (" + std::to_string(r.period.days) + " days)");
        case RunHistoryModel::kPriorYears:
            if (!HasPeriod(r)) return {};
            return r.period.priorYears ? "yes" : "no";
        case RunHistoryModel::kOutcome: {
            const QString outcome = Text(OutcomeText(r));
            // The word Problem is part of the text, so the cell says it even without the warning
            // icon the window adds.
            return IsProblem(r) ? "Problem: " + outcome : outcome;
        }
        case RunHistoryModel::kDuration:
            return HasDuration(r) ? Text(DurationText(r.seconds)) : QString();
    }
    return {};
}

QVariant SortValue(const RunRecord& r, int column) {
    switch (column) {
        case RunHistoryModel::kWhen:
            return r.when.WallSeconds();
        case RunHistoryModel::kPeriod:
            // The start day weighs 100000 times one day of length: start day 3 with 14 days gives
            // 300014, so rows order by start day, then by length, while lengths stay under 100000.
            // Rows without a period sort as -1e300, below every period.
            return HasPeriod(r) ? r.period.startDay * 100000.0 + r.period.days : -1e300;
        case RunHistoryModel::kDuration:
            return HasDuration(r) ? r.seconds : -1.0;
        default:
            // Kind, prior years and outcome sort by their shown text, which the filter compares
            // without regard to case.
            return DisplayText(r, column);
    }
}

// More than the cell shows: why a run was not made or could not start, how a window was missed.
QString Detail(const RunRecord& r) {
    switch (r.outcome) {
        case RunOutcome::NotMade:
        case RunOutcome::CouldNotStart:
            return Text(OneLine(r.message));
        case RunOutcome::Missed:
            return r.jumpedFrom ? "The computer was asleep or the clock was set forward (from " +
                                      Text(TimestampText(*r.jumpedFrom)) + ")."
                                : "The program was not running.";
        case RunOutcome::Exited:
            // An exit with a nonzero code, or with no correc.txt entry, has no detail.
            if (r.code != 0 || !r.correc) return {};
            // The first six characters of a problem text, or the first two of a log text, are
            // dropped before the text is shown.
            return IsCorrecProblem(*r.correc) ? Text(CorrecProblemText(*r.correc).substr(6))
                                              : Text(CorrecLogText(*r.correc).substr(2));
        case RunOutcome::Running:
        case RunOutcome::EndNotSeen:
            return "Task " + QString::number(r.task) +
                   ": rovix.exe is still running, or the program ended before it did.";
        case RunOutcome::StillRunning:
        case RunOutcome::LeftRunning:
            return "Task " + QString::number(r.task) +
                   ": rovix.exe was still running when last looked at; the next start of the "
                   "program tells what became of it.";
        case RunOutcome::Stopped:
            return "Task " + QString::number(r.task) + ": rovix.exe ran longer than " +
                   Text(DurationText(r.seconds)) + " and was stopped.";
        case RunOutcome::EndedUnseen:
            return "Task " + QString::number(r.task) +
                   ": rovix.exe ended while the program was not watching it (its exit code is "
                   "not known); " +
                   (r.correc ? Text(CorrecLogText(*r.correc).substr(
                                   IsCorrecProblem(*r.correc) ? 6 : 2)) +
                                   "."
                             : QString("what it added to correc.txt is not known."));
        default:
            return {};
    }
}

}  // namespace

RunHistoryModel::RunHistoryModel(QObject* parent) : QAbstractTableModel(parent) {}

void RunHistoryModel::SetHistory(RunHistory history, const WallTime& now,
                                 const std::string& problem,
                                 const std::array<bool, 7>& dayChecked) {
    // The reset tells views and proxies to drop every row and index before the new history is
    // swapped in.
    beginResetModel();
    history_ = std::move(history);
    endResetModel();
    QString summary = Text(SummaryText(Summarize(history_.rows, now, 30, dayChecked))) + ".";
    if (history_.unreadLines > 0) {
        summary +=
            " " + (history_.unreadLines == 1 ? QString("1 line of the run log could not be read.")
                                             : QString::number(history_.unreadLines) +
                                                   " lines of the run log could not be read.");
    }
    if (!problem.empty()) summary += " " + Text(problem);
    // The signal goes out only when the text has changed, so a reload that finds the same log
    // leaves the label alone.
    if (summary != summary_) {
        summary_ = summary;
        emit summaryChanged(summary_);
    }
}

int RunHistoryModel::rowCount(const QModelIndex& parent) const {
    // A flat table: only the invisible root has rows.
    return parent.isValid() ? 0 : static_cast<int>(history_.rows.size());
}

int RunHistoryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant RunHistoryModel::data(const QModelIndex& index, int role) const {
    // Indexes outside the rows get an empty answer before they reach Row, which does no bounds
    // check.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const RunRecord& r = Row(index.row()).record;
    const int column = index.column();
    switch (role) {
        case Qt::DisplayRole:
            return DisplayText(r, column);
        case Qt::AccessibleTextRole: {
            const QString text = DisplayText(r, column);
            // An empty cell is read out as none rather than as silence.
            return text.isEmpty() ? QString("none") : text;
        }
        case Qt::ToolTipRole:
        case Qt::AccessibleDescriptionRole:
            // Only the outcome column carries the longer Detail, as both tooltip and accessible
            // description.
            return column == kOutcome ? QVariant(Detail(r)) : QVariant();
        case kSortRole:
            return SortValue(r, column);
        case kProblemRole:
            // Answered for every column, so the filter can ask column 0 and the icon proxy can ask
            // the outcome column.
            return IsProblem(r);
        default:
            return {};
    }
}

QVariant RunHistoryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only horizontal headers have titles, and only within the six columns.
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return kHeaders[section];
    return {};
}

RunHistoryFilter::RunHistoryFilter(QObject* parent) : QSortFilterProxyModel(parent) {
    // Sorting uses kSortRole, so moments, periods and durations compare as numbers and the other
    // columns as text without regard to case.
    setSortRole(RunHistoryModel::kSortRole);
    setSortCaseSensitivity(Qt::CaseInsensitive);
}

void RunHistoryFilter::SetOnlyProblems(bool on) {
    // Setting the state it already has does nothing; otherwise invalidateFilter runs
    // filterAcceptsRow again over every row.
    if (on == onlyProblems_) return;
    onlyProblems_ = on;
    invalidateFilter();
}

bool RunHistoryFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    if (!onlyProblems_) return true;
    return sourceModel()
        ->index(sourceRow, 0, sourceParent)
        .data(RunHistoryModel::kProblemRole)
        .toBool();
}

}  // namespace corvane
