/*
 * Splits run-log text into lines and turns each into a LogEntry, then answers what start-up and
 * the status line ask of that text: the last run, whether any run line is present, the first
 * timestamp, and the windows the log records. ForEachLogLine is the only splitter, and every other
 * function walks the text through it. ForEachEntry hands on only the lines that parsed. ReadLine
 * recovers an entry from a line that has a torn fragment glued in front of it.
 */
#include "runlog/log_entries.h"

#include <cstddef>

namespace corvane {

namespace {

// Used below as 19 characters of timestamp followed by the two-space separator.
constexpr std::size_t kStampLength = 21;  // "2026-12-15 02:30:00  "

// The entry of a line; a line glued onto a torn one is read from the first timestamp at which
// the rest of the line reads.
LogLineRead ReadLine(std::string_view line) {
    // A whole, well-formed line needs no recovery, so it is never marked torn.
    if (std::optional<LogEntry> entry = ParseLogLine(line)) return {std::move(entry), false};
    // Each double space is a candidate for the separator after a timestamp that starts 19
    // characters earlier. Overlapping hits, such as three spaces, are tried one by one.
    for (std::size_t at = line.find("  ", 1); at != std::string_view::npos;
         at = line.find("  ", at + 1)) {
        // Fewer than 19 characters before the double space leaves no room for a timestamp there.
        if (at < kStampLength - 2) continue;
        const std::size_t begin = at - (kStampLength - 2);
        // A start of 0 is the whole line, which already failed above.
        if (begin == 0) continue;
        // Example: a 3-character torn fragment glued to a full line puts the separator at 22, so
        // parsing starts at 3 and the entry is flagged torn.
        if (std::optional<LogEntry> entry = ParseLogLine(line.substr(begin))) {
            return {std::move(entry), true};
        }
    }
    return {};
}

// Calls visit(entry) for every entry of the text, in order.
template <typename Visit>
void ForEachEntry(std::string_view text, Visit visit) {
    ForEachLogLine(text, [&](const LogLineRead& line) {
        if (line.entry) visit(*line.entry);
        return true;
    });
}

}  // namespace

void ForEachLogLine(std::string_view text, const std::function<bool(const LogLineRead&)>& visit) {
    while (!text.empty()) {
        // CR LF ends the line at the CR. The LF then yields an empty line, which the blank check
        // below drops.
        const std::size_t end = text.find_first_of("\r\n");
        const std::string_view line = text.substr(0, end);
        // Without a line end, the last line takes the rest of the text and the loop ends.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
        // The visitor decides whether the walk goes on, so callers can stop at the first match.
        if (!visit(ReadLine(line))) return;
    }
}

std::optional<RunRecord> LastRunInLog(std::string_view text) {
    std::optional<RunRecord> run;
    std::optional<RunRecord> missed;  // only when logged after `run`
    ForEachEntry(text, [&](const LogEntry& e) {
        switch (e.type) {
            case LogEntry::Type::RunStart:
                // A new start replaces the remembered run and clears any earlier missed window, so
                // only a missed line logged after it can win.
                run = e.record;
                missed.reset();
                break;
            case LogEntry::Type::RunEnd:
                // An end line is applied only when EndBelongsTo matches it to the current run.
                // Otherwise it is ignored.
                if (run && EndBelongsTo(*run, e.record)) ApplyEnd(*run, e.record);
                break;
            case LogEntry::Type::Missed:
                missed = e.record;
                break;
            case LogEntry::Type::ScheduleChanged:
                break;
        }
    });
    // A remaining missed record came after the last start, so it is the later event.
    return missed ? missed : run;
}

bool HoldsRunLine(std::string_view text) {
    bool found = false;
    ForEachLogLine(text, [&](const LogLineRead& line) {
        // Only RunStart entries count, which covers started, could-not-start and not-made lines
        // alike.
        found = line.entry && line.entry->type == LogEntry::Type::RunStart;
        // Returning false stops the walk at the first run line.
        return !found;
    });
    return found;
}

std::optional<WallTime> FirstStampInLog(std::string_view text) {
    std::optional<WallTime> first;
    ForEachLogLine(text, [&](const LogLineRead& line) {
        // Lines that parse to nothing are skipped, so this is the first recognised entry, not the
        // first line.
        if (line.entry) first = line.entry->at;
        return !first;
    });
    return first;
}

LoggedWindows WindowsInLog(std::string_view text) {
    LoggedWindows windows;
    ForEachEntry(text, [&](const LogEntry& e) {
        // The first and last stamps span entries of every type, in log order.
        if (!windows.firstStamp) windows.firstStamp = e.at;
        windows.lastStamp = e.at;
        const RunRecord& r = e.record;
        switch (e.type) {
            case LogEntry::Type::RunStart:
                if (r.kind == RunKind::Scheduled) windows.scheduledRuns.push_back(e.at);
                // A catch-up run counts for its window only when its line names one.
                if (r.kind == RunKind::CatchUp && r.window) {
                    windows.catchUpWindows.push_back(*r.window);
                }
                break;
            case LogEntry::Type::Missed:
                // A single-window line uses its window as both the first and the last window.
                windows.missed.push_back(
                    {r.windowCount, r.windowCount > 1 ? r.firstWindow : r.when, r.when});
                // Made up for by the run of another window: as good as a catch-up run.
                if (r.madeUpBy) windows.catchUpWindows.push_back(r.when);
                break;
            case LogEntry::Type::ScheduleChanged:
                windows.scheduleChanges.push_back({e.at, e.schedule});
                break;
            case LogEntry::Type::RunEnd:
                break;
        }
    });
    return windows;
}

}  // namespace corvane
