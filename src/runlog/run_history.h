#pragma once
// The run history: every run and missed window the run log holds, one row each, for the Run
// History window. A run's start line and its end line (joined by task number) make one row.
// Lines the log never writes (foreign, torn or garbled ones) are counted, not shown.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "runlog/run_record.h"

namespace corvane {

struct HistoryRow {
    // The run as its lines tell it: EndNotSeen when no end line follows its start line.
    RunRecord record;
};

struct RunHistory {
    std::vector<HistoryRow> rows;  // newest first
    int unreadLines = 0;           // non-empty lines that are not lines of the log
};

// The rows of the old log followed by the present log (either may be empty). An end line joins
// the latest start line of its task that has no end yet; an end line without one is counted
// with the unread lines. A line glued onto the end of another (a line cut short by a crash) is
// read from its timestamp on, the torn part counted as unread.
RunHistory ReadRunHistory(std::string_view oldLogText, std::string_view logText);

// Reads the old log and the log (at most the last `maxBytes` of each). `problem` says which
// log could not be read and why, or that there is no log yet; empty when both were read or
// the old log is simply absent.
struct LoadedHistory {
    RunHistory history;
    std::string problem;
};
inline constexpr std::size_t kHistoryReadLimit = 8u << 20;
LoadedHistory LoadRunHistory(const std::string& logPath, const std::string& oldLogPath,
                             std::size_t maxBytes = kHistoryReadLimit);

// The outcome column: "finished", "ended with code 3", "crashed (signal 11)", "could not be
// started", "not made", "missed", "end not logged", "finished, but correc.txt gained no line"
// (and the other problems of CorrecProblemText); for a run whose end a later look found:
// "ended unseen, correc.txt gained 1 line (...)", "ended unseen, but correc.txt gained no line",
// "still running", "left running when the program ended", "stopped: ran longer than 6 h 0 min
// 0 s".
std::string OutcomeText(const RunRecord& record);

inline constexpr std::array<bool, 7> kEveryDay{true, true, true, true, true, true, true};

struct HistorySummary {
    int days = 30;
    int finished = 0;
    int failed = 0;  // ended with an error, crashed, could not start, or left correc.txt as it was
    int notMade = 0;
    int missed = 0;
    int endNotLogged = 0;
};

// The rows whose moment lies in the `days` days up to `now` (within (now - days, now]). A line
// for several missed windows counts those of its windows that lie inside, found from the checked
// weekdays of the schedule (Monday first) as SpanWindowsWithin says.
HistorySummary Summarize(const std::vector<HistoryRow>& rows, const WallTime& now, int days = 30,
                         const std::array<bool, 7>& dayChecked = kEveryDay);

// "Last 30 days: 28 runs finished, 1 failed, 1 window missed", then ", 1 not made" and ", 1 end
// not logged" when there are such rows.
std::string SummaryText(const HistorySummary& summary);

}  // namespace corvane
