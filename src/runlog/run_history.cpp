#include "runlog/run_history.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <unordered_map>

#include "core/file_io.h"
#include "runlog/run_log.h"
#include "runlog/run_log_scan.h"

namespace corvane {

namespace {

constexpr std::size_t kStampLength = 21;  // "2026-12-15 02:30:00  "

// The entry of a line; a line glued onto a torn one is read from the last timestamp at which
// the rest of the line reads. `torn` tells whether a leading part was passed over.
std::optional<LogEntry> ReadLine(std::string_view line, bool& torn) {
    torn = false;
    if (std::optional<LogEntry> entry = ParseLogLine(line)) return entry;
    for (std::size_t at = line.find("  ", 1); at != std::string_view::npos;
         at = line.find("  ", at + 1)) {
        if (at < kStampLength - 2) continue;
        const std::size_t begin = at - (kStampLength - 2);
        if (begin == 0) continue;
        if (std::optional<LogEntry> entry = ParseLogLine(line.substr(begin))) {
            torn = true;
            return entry;
        }
    }
    return std::nullopt;
}

std::string Plural(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

RunHistory ReadRunHistory(std::string_view oldLogText, std::string_view logText) {
    RunHistory history;
    std::vector<HistoryRow> rows;                        // oldest first while reading
    std::unordered_map<std::int64_t, std::size_t> open;  // task -> row without its end
    for (std::string_view text : {oldLogText, logText}) {
        while (!text.empty()) {
            const std::size_t end = text.find_first_of("\r\n");
            const std::string_view line = text.substr(0, end);
            text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
            if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
            bool torn = false;
            const std::optional<LogEntry> entry = ReadLine(line, torn);
            if (torn || !entry) ++history.unreadLines;
            if (!entry) continue;
            if (entry->type == LogEntry::Type::RunEnd) {
                const auto found = open.find(entry->record.task);
                if (found == open.end()) {
                    ++history.unreadLines;  // its start line is in no log kept
                    continue;
                }
                RunRecord& run = rows[found->second].record;
                EndRun(run, entry->record.outcome == RunOutcome::Crashed, entry->record.code,
                       entry->record.seconds);
                run.correc = entry->record.correc;
                open.erase(found);
                continue;
            }
            rows.push_back({entry->record});
            if (entry->record.outcome == RunOutcome::EndNotSeen) {
                open[entry->record.task] = rows.size() - 1;
            }
        }
    }
    // Newest first: by moment, lines of the same moment in reverse log order.
    std::reverse(rows.begin(), rows.end());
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
    const std::string* paths[2] = {&oldLogPath, &logPath};
    for (int i = 0; i < 2; ++i) {
        const std::string& path = *paths[i];
        std::error_code ec;
        if (!std::filesystem::exists(path, ec) && !ec) {
            if (i == 1 && texts[0].empty()) {
                loaded.problem =
                    "The run log " + path + " does not exist yet: it begins with the first run.";
            }
            continue;
        }
        if (const std::string kind = SpecialFileKind(path); !kind.empty()) {
            loaded.problem = "The run log " + path + " cannot be read: it is " + kind + ".";
            continue;
        }
        texts[i] = ReadFileTail(path, maxBytes);
        if (texts[i].empty() && !std::filesystem::is_empty(path, ec)) {
            loaded.problem = "The run log " + path + " cannot be read.";
        }
    }
    loaded.history = ReadRunHistory(texts[0], texts[1]);
    return loaded;
}

RowVerdict VerdictOf(const RunRecord& r) {
    switch (r.outcome) {
        case RunOutcome::Running:
        case RunOutcome::EndNotSeen:
            return RowVerdict::Running;
        case RunOutcome::Exited:
            if (r.code == 0 && r.correc && IsCorrecProblem(*r.correc)) return RowVerdict::Failed;
            return r.code == 0 ? RowVerdict::Finished : RowVerdict::Failed;
        case RunOutcome::Crashed:
        case RunOutcome::CouldNotStart:
            return RowVerdict::Failed;
        case RunOutcome::NotMade:
            return RowVerdict::NotMade;
        case RunOutcome::Missed:
            return RowVerdict::Missed;
    }
    return RowVerdict::Failed;
}

std::string OutcomeText(const RunRecord& r) {
    switch (r.outcome) {
        case RunOutcome::Running:
            return "running";
        case RunOutcome::EndNotSeen:
            return "end not logged";
        case RunOutcome::Exited:
            if (r.code == 0 && r.correc && IsCorrecProblem(*r.correc)) {
                return "finished" + CorrecProblemText(*r.correc);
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

HistorySummary Summarize(const std::vector<HistoryRow>& rows, const WallTime& now, int days) {
    HistorySummary s;
    s.days = days;
    const double last = now.WallSeconds();
    const double first = last - 86400.0 * days;
    for (const HistoryRow& row : rows) {
        const double at = row.record.when.WallSeconds();
        if (at <= first || at > last) continue;
        switch (VerdictOf(row.record)) {
            case RowVerdict::Finished:
                ++s.finished;
                break;
            case RowVerdict::Running:
                ++s.endNotLogged;
                break;
            case RowVerdict::Failed:
                ++s.failed;
                break;
            case RowVerdict::NotMade:
                ++s.notMade;
                break;
            case RowVerdict::Missed:
                // One line may stand for several windows passed in one step.
                s.missed += static_cast<int>(std::max<std::int64_t>(row.record.windowCount, 1));
                break;
        }
    }
    return s;
}

std::string SummaryText(const HistorySummary& s) {
    std::string text = "Last " + Plural(s.days, "day", "days") + ": " +
                       Plural(s.finished, "run finished", "runs finished") + ", " +
                       std::to_string(s.failed) + " failed, " +
                       Plural(s.missed, "window missed", "windows missed");
    if (s.notMade > 0) text += ", " + std::to_string(s.notMade) + " not made";
    if (s.endNotLogged > 0) text += ", " + std::to_string(s.endNotLogged) + " end not logged";
    return text;
}

}  // namespace corvane
