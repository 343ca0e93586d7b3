/*
 * Parses a single run-log line into a LogEntry. A line is a 19-character timestamp, two spaces,
 * then a body. ParseLogLine tries the body as a run line, an end line, a program-state line, a
 * missed line and a schedule change, in that order, and the first match wins. Each parser takes
 * the Cursor by value, so a failed attempt never moves the shared start. The record is reset
 * between attempts so partial fields cannot leak.
 */
#include "runlog/log_entry.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "runlog/schedule_change_line.h"

namespace corvane {

namespace {

constexpr std::string_view kProgram = "rovix.exe";

// A cursor over one line: each Take consumes the expected text or fails.
struct Cursor {
    std::string_view rest;

    bool Take(std::string_view expected) {
        // substr clamps to what is left, so text shorter than `expected` simply compares unequal.
        if (rest.substr(0, expected.size()) != expected) return false;
        rest.remove_prefix(expected.size());
        return true;
    }
    // A whole number with an optional minus sign.
    std::optional<std::int64_t> Number() {
        // An optional leading minus is taken, and a lone minus fails without consuming anything.
        std::size_t n = rest.empty() || rest[0] != '-' ? 0 : 1;
        const std::size_t digitsStart = n;
        while (n < rest.size() && n - digitsStart < 18 && rest[n] >= '0' && rest[n] <= '9') ++n;
        if (n == digitsStart) return std::nullopt;
        const std::int64_t value = std::stoll(std::string(rest.substr(0, n)));
        rest.remove_prefix(n);
        return value;
    }
    // Eight hexadecimal digits, as the 32 bits of an int (an exception code).
    std::optional<std::int64_t> Hex32() {
        if (rest.size() < 8) return std::nullopt;
        std::uint32_t value = 0;
        for (const char ch : rest.substr(0, 8)) {
            // Only uppercase hex digits are accepted. A lowercase digit fails the whole field.
            const int digit = ch >= '0' && ch <= '9'   ? ch - '0'
                              : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                                       : -1;
            if (digit < 0) return std::nullopt;
            value = value * 16 + static_cast<std::uint32_t>(digit);
        }
        rest.remove_prefix(8);
        // The 32 bits are reinterpreted as signed, so "FFFFFFFF" becomes -1.
        return static_cast<std::int32_t>(value);
    }
    // Text up to (not including) `stop`.
    std::optional<std::string_view> Until(std::string_view stop) {
        const std::size_t at = rest.find(stop);
        if (at == std::string_view::npos) return std::nullopt;
        const std::string_view taken = rest.substr(0, at);
        // The stop text stays in `rest`, and callers then Take it explicitly.
        rest.remove_prefix(at);
        return taken;
    }
};

// "02:30:00" on the line's date, or "2026-12-14 02:30:00".
std::optional<WallTime> Moment(std::string_view text, const WallTime& line) {
    // Exactly 8 characters means a time of day on the line's own date. Anything else must be a
    // full timestamp.
    if (text.size() == 8) {
        const std::optional<double> second = ParseTimeOfDay(text);
        if (!second) return std::nullopt;
        WallTime t = line;
        t.secondsOfDay = *second;
        return t;
    }
    return ParseTimestamp(text);
}

// "2026-10-12", or "day -730504" for a day outside the calendar.
std::optional<double> PeriodDay(Cursor& c) {
    // The number runs up to the next space and must parse completely as a finite double, or the
    // day fails.
    if (c.Take("day ")) {
        const auto text = c.Until(" ");
        if (!text || text->empty()) return std::nullopt;
        const std::string number(*text);
        char* end = nullptr;
        const double value = std::strtod(number.c_str(), &end);
        if (end != number.c_str() + number.size() || !std::isfinite(value)) return std::nullopt;
        return value;
    }
    // Otherwise exactly 10 characters must form a date, which is stored as its day number.
    const std::optional<WallTime> date = ParseDate(c.rest.substr(0, 10));
    if (!date) return std::nullopt;
    c.rest.remove_prefix(10);
    return date->DayNumber();
}

// "period 2026-10-12 to 2026-12-11 (60 days), prior years yes"
bool ParsePeriod(Cursor& c, RunPeriodInfo& period) {
    if (!c.Take("period ")) return false;
    const auto start = PeriodDay(c);
    if (!start || !c.Take(" to ")) return false;
    const auto end = PeriodDay(c);
    if (!end || !c.Take(" (")) return false;
    const auto days = c.Number();
    // The day count is range-checked before it is narrowed to int.
    if (!days || *days < INT32_MIN || *days > INT32_MAX || !c.Take(" days), prior years ")) {
        return false;
    }
    // priorYears is true when "yes" follows. Otherwise "no" must follow, checked on the next line.
    period = {*start, *end, static_cast<int>(*days), c.Take("yes")};
    return period.priorYears || c.Take("no");
}

std::optional<RunKind> KindOf(Cursor& c) {
    static constexpr RunKind kKinds[] = {RunKind::Scheduled, RunKind::Immediate, RunKind::Request,
                                         RunKind::CatchUp};
    for (const RunKind kind : kKinds) {
        // A matching name without " run" after it fails at once, without trying the remaining
        // kinds.
        if (c.Take(RunKindName(kind))) return c.Take(" run") ? std::optional(kind) : std::nullopt;
    }
    return std::nullopt;
}

// Fields are written into `entry.record` as parsing goes, so a failure can leave them half-filled.
// ParseLogLine resets the record for that reason.
bool ParseRunLine(Cursor c, LogEntry& entry) {
    RunRecord& r = entry.record;
    const std::optional<RunKind> kind = KindOf(c);
    if (!kind) return false;
    r.kind = *kind;
    // A start-type line's moment is the line's own timestamp.
    r.when = entry.at;
    const bool started = c.Take(" started");
    // Only catch-up lines may carry a window clause, placed after the optional " started".
    if (*kind == RunKind::CatchUp && c.Take(" (window ")) {
        const auto text = c.Until(" missed)");
        if (!text || !(r.window = Moment(*text, entry.at)) || !c.Take(" missed)")) return false;
    }
    // A started run must end exactly after its task number. It stays EndNotSeen until an end line
    // is joined to it.
    if (started) {
        if (!c.Take(": ") || !ParsePeriod(c, r.period) || !c.Take(", task ")) return false;
        const auto task = c.Number();
        if (!task || !c.rest.empty()) return false;
        r.outcome = RunOutcome::EndNotSeen;
        r.task = *task;
        return true;
    }
    // Everything after the colon is kept verbatim as the reason.
    if (c.Take(" not made: ")) {
        r.outcome = RunOutcome::NotMade;
        r.message = std::string(c.rest);
        return true;
    }
    if (!c.Take(": ") || !c.Take(kProgram) || !c.Take(" could not be started")) return false;
    r.outcome = RunOutcome::CouldNotStart;
    // A reason without its closing parenthesis is dropped, but the line is still accepted.
    if (c.Take(" (") && !c.rest.empty() && c.rest.back() == ')') {
        c.rest.remove_suffix(1);
        r.message = std::string(c.rest);
    }
    return true;
}

bool ParseEndLine(Cursor c, RunRecord& r) {
    if (!c.Take(kProgram) || !c.Take(" (task ")) return false;
    const auto task = c.Number();
    if (!task || !c.Take(") ")) return false;
    r.task = *task;
    std::optional<std::int64_t> code;
    // A signal is written in decimal, while an exception code is written as 8 hex digits.
    if (c.Take("crashed (signal ")) {
        r.outcome = RunOutcome::Crashed;
        code = c.Number();
        if (!c.Take(")")) return false;
    } else if (c.Take("crashed (exception 0x")) {
        r.outcome = RunOutcome::Crashed;
        code = c.Hex32();
        if (!c.Take(")")) return false;
    } else if (c.Take("finished with exit code ") || c.Take("ended with exit code ")) {
        r.outcome = RunOutcome::Exited;
        code = c.Number();
    }
    // When no outcome form matched, `code` is still empty and the line fails here.
    if (!code || *code < INT32_MIN || *code > INT32_MAX || !c.Take(" after ")) return false;
    r.code = static_cast<int>(*code);
    // ", correc.txt gained 1 line (...)" or ", but correc.txt ..." after a finished run.
    if (const std::size_t comma = c.rest.find(','); comma != std::string_view::npos) {
        if (r.outcome != RunOutcome::Exited || r.code != 0) return false;
        if (!(r.correc = ParseCorrecLogText(c.rest.substr(comma)))) return false;
        c.rest = c.rest.substr(0, comma);
    }
    const std::optional<double> seconds = ParseDuration(c.rest);
    if (!seconds) return false;
    r.seconds = *seconds;
    return true;
}

// "rovix.exe of the run started 2026-12-14 02:30:00 (task 4242) is still running", "... was left
// running when the program ended", "... was stopped: it ran longer than 6 hours", "... has ended,
// correc.txt gained 1 line (...)" or "... has ended, but correc.txt gained no line".
bool ParseProgramStateLine(Cursor c, RunRecord& r) {
    if (!c.Take(kProgram) || !c.Take(" of the run started ")) return false;
    // The run's start is a fixed 19-character timestamp, and it becomes `when` in place of the
    // line's own stamp.
    const std::optional<WallTime> started = ParseTimestamp(c.rest.substr(0, 19));
    if (!started) return false;
    c.rest.remove_prefix(19);
    if (!c.Take(" (task ")) return false;
    const auto task = c.Number();
    if (!task || !c.Take(") ")) return false;
    r.when = *started;
    r.task = *task;
    if (c.Take("is still running")) {
        r.outcome = RunOutcome::StillRunning;
    } else if (c.Take("was left running when the program ended")) {
        r.outcome = RunOutcome::LeftRunning;
    } else if (c.Take("was stopped: it ran longer than ")) {
        const auto hours = c.Number();
        // "hours" is tried before "hour". Taking "hour" first would leave an "s" behind, and the
        // final empty-rest check would reject the line.
        if (!hours || *hours < 0 || *hours > 1000000 || !(c.Take(" hours") || c.Take(" hour"))) {
            return false;
        }
        r.outcome = RunOutcome::Stopped;
        // Example: 6 hours gives 21600 seconds.
        r.seconds = static_cast<double>(*hours) * 3600.0;
    } else if (c.Take("has ended")) {
        r.outcome = RunOutcome::EndedUnseen;
        // A bare "has ended" is complete. Any further text must parse as a correc.txt clause.
        if (c.rest.empty()) return true;
        if (!(r.correc = ParseCorrecLogText(c.rest))) return false;
        c.rest = {};
    } else {
        return false;
    }
    return c.rest.empty();
}

bool ParseMissedLine(Cursor c, LogEntry& entry) {
    RunRecord& r = entry.record;
    r.outcome = RunOutcome::Missed;
    // The plural form is tried first because "scheduled window " is a prefix of it.
    if (c.Take("scheduled windows ")) {
        const auto first = c.Until(" to ");
        if (!first || !c.Take(" to ")) return false;
        const std::optional<WallTime> firstWindow = Moment(*first, entry.at);
        const auto last = c.Until(" missed (");
        if (!firstWindow || !last || !c.Take(" missed (")) return false;
        const std::optional<WallTime> lastWindow = Moment(*last, entry.at);
        const auto count = c.Number();
        // The plural form needs at least 2 windows.
        if (!lastWindow || !count || *count < 2 || !c.Take(" windows, ")) return false;
        r.firstWindow = *firstWindow;
        // For a span, `when` is the last window and `firstWindow` is the first.
        r.when = *lastWindow;
        r.windowCount = *count;
    } else {
        if (!c.Take("scheduled window ")) return false;
        const auto window = c.Until(" missed (");
        if (!window || !c.Take(" missed (")) return false;
        const std::optional<WallTime> when = Moment(*window, entry.at);
        if (!when) return false;
        r.when = *when;
    }
    if (!c.Take("the program was not running)")) {
        if (!c.Take("clock jumped from ")) return false;
        const auto from = c.Until(" to ");
        if (!from || !(r.jumpedFrom = Moment(*from, entry.at)) || !c.Take(" to ")) return false;
        // The time the clock jumped to must be an 8-character time of day followed by ')'. It is
        // checked but not stored.
        if (c.rest.size() < 9 || c.rest[8] != ')' || !ParseTimeOfDay(c.rest.substr(0, 8))) {
            return false;
        }
        c.rest.remove_prefix(9);
    }
    // The made-up-by clause is optional.
    if (c.rest.empty()) return true;
    // "; the scheduled run of window 02:30:00 stands for it"
    if (!c.Take("; the scheduled run of window ")) return false;
    const auto by = c.Until(" stands for it");
    if (!by || !(r.madeUpBy = Moment(*by, entry.at)) || !c.Take(" stands for it")) return false;
    return c.rest.empty();
}

}  // namespace

std::optional<LogEntry> ParseLogLine(std::string_view line) {
    // At least 21 characters are needed: the timestamp plus the two-space separator.
    if (line.size() < 21 || line.substr(19, 2) != "  ") return std::nullopt;
    const std::optional<WallTime> at = ParseTimestamp(line.substr(0, 19));
    if (!at) return std::nullopt;
    LogEntry entry;
    entry.at = *at;
    const Cursor body{line.substr(21)};
    if (ParseRunLine(body, entry)) {
        entry.type = LogEntry::Type::RunStart;
        return entry;
    }
    // A failed parser may have filled some fields, so each attempt starts from a fresh record.
    entry.record = RunRecord{};
    if (ParseEndLine(body, entry.record)) {
        entry.type = LogEntry::Type::RunEnd;
        return entry;
    }
    entry.record = RunRecord{};
    if (ParseProgramStateLine(body, entry.record)) {
        entry.type = LogEntry::Type::RunEnd;
        return entry;
    }
    entry.record = RunRecord{};
    if (ParseMissedLine(body, entry)) {
        entry.type = LogEntry::Type::Missed;
        return entry;
    }
    entry.record = RunRecord{};
    // A schedule change is read from the body text alone.
    if (const std::optional<ScheduleChange> change = ParseScheduleChange(body.rest)) {
        entry.type = LogEntry::Type::ScheduleChanged;
        entry.schedule = *change;
        return entry;
    }
    return std::nullopt;
}

}  // namespace corvane
