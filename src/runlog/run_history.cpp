/*
 * Builds the Run History rows from the old and current log text, then formats and counts them.
 * Lines are read in log order, and an end line is joined through the `open` map to the start row
 * of its task. The rows are then ordered newest first. LoadRunHistory reads both files, bounded in
 * size, and reports a problem. OutcomeText and Summarize/SummaryText turn rows into the outcome
 * column and a per-period count line.
 */
#include "runlog/run_history.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <unordered_map>

#include "core/file_io.h"
#include "runlog/log_entries.h"
#include "runlog/run_log.h"
#include "schedule/missed_span.h"
#include "schedule/window_length.h"

namespace corvane {

namespace {

std::string Plural(int n, const char* one, const char* many) {
    // Example: Plural(1, "day", "days") gives "1 day", and 2 gives "2 days".
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

RunHistory ReadRunHistory(std::string_view oldLogText, std::string_view logText) {
    RunHistory history;
    std::vector<HistoryRow> rows;                        // oldest first while reading
    std::unordered_map<std::int64_t, std::size_t> open;  // task -> row without its end
    // The old log comes first, so rows accumulate oldest first across both files.
    for (std::string_view text : {oldLogText, logText}) {
        ForEachLogLine(text, [&](const LogLineRead& line) {
            // A torn line counts as unread even when an entry was recovered from it. A line with
            // no entry counts once.
            if (line.torn || !line.entry) ++history.unreadLines;
            if (!line.entry) return true;
            const LogEntry& entry = *line.entry;
            if (entry.type == LogEntry::Type::ScheduleChanged) return true;  // no run
            if (entry.type == LogEntry::Type::RunEnd) {
                const auto found = open.find(entry.record.task);
                if (found == open.end() ||
                    !EndBelongsTo(rows[found->second].record, entry.record)) {
                    ++history.unreadLines;  // its start line is in no log kept
                    return true;
                }
                RunRecord& run = rows[found->second].record;
                ApplyEnd(run, entry.record);
                // While EndToCome holds for the new outcome, the row stays open so a later end
                // line can complete it.
                if (!EndToCome(run.outcome)) open.erase(found);
                return true;
            }
            // Start lines and missed lines each make a new row.
            rows.push_back({entry.record});
            if (entry.record.outcome == RunOutcome::EndNotSeen) {
                // A later start of the same task number replaces the earlier one in the map, so an
                // end line joins the latest start.
                open[entry.record.task] = rows.size() - 1;
            }
            return true;
        });
    }
    // Newest first: by moment, lines of the same moment in reverse log order.
    std::reverse(rows.begin(), rows.end());
    // The stable sort keeps the reversed order among equal moments, so the later line of the same
    // moment comes first.
    std::stable_sort(rows.begin(), rows.end(), [](const HistoryRow& a, const HistoryRow& b) {
        return a.record.when.WallSeconds() > b.record.when.WallSeconds();
    });
    history.rows = std::move(rows);
    return history;
}

LoadedHistory LoadRunHistory(const std::string& logPath, const std::string& oldLogPath,
                             std::size_t maxBytes) {
    LoadedHistory loaded;
    std::string texts[2];
    // The old log is read first so its text comes first in ReadRunHistory.
    const std::string* paths[2] = {&oldLogPath, &logPath};
    for (int i = 0; i < 2; ++i) {
        const std::string& path = *paths[i];
        std::error_code ec;
        // An absent old log is not reported. An absent current log is reported only when the old
        // log gave no text.
        if (!std::filesystem::exists(path, ec) && !ec) {
            if (i == 1 && texts[0].empty()) {
                loaded.problem =
                    "The run log " + path + " does not exist yet: it begins with the first run.";
            }
            continue;
        }
        // A special file is not read, and its kind is named in the problem.
        if (const std::string kind = SpecialFileKind(path); !kind.empty()) {
            loaded.problem = "The run log " + path + " cannot be read: it is " + kind + ".";
            continue;
        }
        texts[i] = ReadFileTail(path, maxBytes);
        // Empty text from a file that is not empty means the read failed. A later problem replaces
        // an earlier one.
        if (texts[i].empty() && !std::filesystem::is_empty(path, ec)) {
            loaded.problem = "The run log " + path + " cannot be read.";
        }
    }
    loaded.history = ReadRunHistory(texts[0], texts[1]);
    return loaded;
}

std::string OutcomeText(const RunRecord& r) {
    switch (r.outcome) {
        case RunOutcome::Running:
            return "running";
        case RunOutcome::EndNotSeen:
            return "end not logged";
        case RunOutcome::StillRunning:
            return "still running";
        case RunOutcome::LeftRunning:
            return "left running when the program ended";
        case RunOutcome::Stopped:
            return "stopped: ran longer than " + DurationText(r.seconds);
        case RunOutcome::EndedUnseen:
            if (!r.correc) return "ended unseen";
            // When the correc.txt change is a problem, its problem text is used. Otherwise its log
            // text is appended.
            return IsCorrecProblem(*r.correc) ? "ended unseen" + CorrecProblemText(*r.correc)
                                              : "ended unseen" + CorrecLogText(*r.correc);
        case RunOutcome::Exited:
            // A correc.txt problem found by CorrecProblemOf takes precedence over the exit code.
            if (const CorrecChange* problem = CorrecProblemOf(r)) {
                return "finished" + CorrecProblemText(*problem);
            }
            return r.code == 0 ? "finished" : "ended with code " + std::to_string(r.code);
        case RunOutcome::Crashed:
            return "crashed (" + CrashText(r.code) + ")";
        case RunOutcome::CouldNotStart:
            return "could not be started";
        case RunOutcome::NotMade:
            return "not made";
        case RunOutcome::Missed:
            return r.windowCount > 1 ? "missed (" + std::to_string(r.windowCount) + " windows)"
                                     : "missed";
    }
    return {};
}

HistorySummary Summarize(const std::vector<HistoryRow>& rows, const WallTime& now, int days,
                         const std::array<bool, 7>& dayChecked) {
    HistorySummary s;
    s.days = days;
    const double last = now.WallSeconds();
    // The period is (now - days, now]. Example: 30 days reaches back 2,592,000 seconds.
    const double first = last - kSecondsPerDay * days;
    for (const HistoryRow& row : rows) {
        const RunRecord& r = row.record;
        // A multi-window missed line is counted by how many of its windows fall in the period,
        // even when its own `when` lies outside.
        if (r.outcome == RunOutcome::Missed && r.windowCount > 1) {
            // One line may stand for several windows passed in one step, not all in the period.
            const std::int64_t inside =
                SpanWindowsWithin(r.firstWindow, r.when, r.windowCount, first, last, dayChecked);
            // The sum is clamped at INT_MAX so a huge span cannot overflow the counter.
            s.missed = static_cast<int>(std::min<std::int64_t>(s.missed + inside, INT_MAX));
            continue;
        }
        const double at = row.record.when.WallSeconds();
        // The period is open at its start and closed at `now`.
        if (at <= first || at > last) continue;
        switch (VerdictOf(row.record)) {
            case RunVerdict::Finished:
                ++s.finished;
                break;
            case RunVerdict::Running:
                ++s.endNotLogged;
                break;
            case RunVerdict::Failed:
                ++s.failed;
                break;
            case RunVerdict::NotMade:
                ++s.notMade;
                break;
            case RunVerdict::Missed:
                ++s.missed;
                break;
        }
    }
    return s;
}

std::string SummaryText(const HistorySummary& s) {
    // "failed" is always shown as a bare number. "not made" and "end not logged" appear only when
    // they are above zero.
    std::string text = "Last " + Plural(s.days, "day", "days") + ": " +
                       Plural(s.finished, "run finished", "runs finished") + ", " +
                       std::to_string(s.failed) + " failed, " +
                       Plural(s.missed, "window missed", "windows missed");
    if (s.notMade > 0) text += ", " + std::to_string(s.notMade) + " not made";
    if (s.endNotLogged > 0) text += ", " + std::to_string(s.endNotLogged) + " end not logged";
    return text;
}

}  // namespace corvane
