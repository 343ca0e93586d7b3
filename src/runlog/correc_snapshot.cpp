/*
 * Records correc.txt before a run (size, line count, last byte) and after the run compares the
 * file with that record to tell whether it gained lines, stayed, shrank, vanished or could not be
 * read. Only bytes past the old size are read again, at most maxTail of them, and the last
 * non-blank added line is summarised by Describe for the log.
 */
#include "runlog/correc_snapshot.h"

#include <array>
#include <cmath>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "core/correction_history.h"
#include "core/file_io.h"
#include "core/numbers.h"
#include "runlog/run_record.h"

namespace corvane {

namespace fs = std::filesystem;

namespace {

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// Missing, Unreadable (not a regular file, or cannot be examined), or Read: worth opening.
CorrecSnapshot::State StateOf(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // Checked before ec: a missing file, which may also set ec, must count as Missing and not
    // Unreadable.
    if (status.type() == fs::file_type::not_found) return CorrecSnapshot::State::Missing;
    if (ec || !fs::is_regular_file(status)) return CorrecSnapshot::State::Unreadable;
    return CorrecSnapshot::State::Read;
}

bool AllOf(std::string_view text, std::string_view allowed) {
    // Empty text is refused, so an empty field never passes as a number.
    return !text.empty() && text.find_first_not_of(allowed) == std::string_view::npos;
}

// "analysis 2026-10-13 to 2026-12-11, 412 forecasts" from a data line of correc.txt; empty
// when the line does not hold the fields as numbers.
std::string Describe(std::string_view line) {
    CorrectionRecord record;
    if (!SplitLine(line, ReaderRules::Full(), record)) return {};
    const std::string_view first = record.Field(5), last = record.Field(7);
    if (!AllOf(first, "-0123456789.") || !AllOf(last, "-0123456789.")) return {};
    const double firstDay = ParseNumber(first), lastDay = ParseNumber(last);
    if (!std::isfinite(firstDay) || !std::isfinite(lastDay)) return {};
    std::string text = "analysis " + PeriodDayText(firstDay) + " to " + PeriodDayText(lastDay);
    const std::string_view count = record.Field(8);
    // The count is added only when it is all digits and at most nine long; "1" takes the singular.
    if (AllOf(count, "0123456789") && count.size() <= 9) {
        text += ", " + std::string(count) + (count == "1" ? " forecast" : " forecasts");
    }
    return text;
}

}  // namespace

CorrecSnapshot TakeCorrecSnapshot(const fs::path& path) {
    CorrecSnapshot snapshot;
    snapshot.state = StateOf(path);
    if (snapshot.state != CorrecSnapshot::State::Read) return snapshot;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        snapshot.state = CorrecSnapshot::State::Unreadable;
        return snapshot;
    }
    std::array<char, 64 * 1024> buffer;
    // Starting from a line end makes an empty file zero lines; "a\r\nb" counts one end (the CR),
    // and since 'b' ends no line, lines is 2.
    char previous = '\n';
    std::uintmax_t ends = 0;
    // The last short read sets eof and fail, but gcount still gives its bytes; only bad() below
    // marks a failed read.
    while (in) {
        in.read(buffer.data(), buffer.size());
        const std::streamsize got = in.gcount();
        for (std::streamsize i = 0; i < got; ++i) {
            const char c = buffer[static_cast<std::size_t>(i)];
            // CR LF ends one line; CR alone and LF alone end one each.
            if (c == '\r' || (c == '\n' && previous != '\r')) ++ends;
            previous = c;
        }
        snapshot.size += static_cast<std::uintmax_t>(got);
    }
    if (in.bad()) {
        // Drops the size and count gathered so far before marking the file Unreadable.
        snapshot = {};
        snapshot.state = CorrecSnapshot::State::Unreadable;
        return snapshot;
    }
    snapshot.lastByte = previous;
    snapshot.lines = ends + (IsLineEnd(previous) ? 0 : 1);
    return snapshot;
}

CorrecChange CompareCorrec(const CorrecSnapshot& before, const fs::path& path,
                           std::size_t maxTail) {
    using Kind = CorrecChange::Kind;
    const CorrecSnapshot::State now = StateOf(path);
    if (now == CorrecSnapshot::State::Missing) return {Kind::Missing, 0, {}};
    if (now == CorrecSnapshot::State::Unreadable ||
        before.state == CorrecSnapshot::State::Unreadable) {
        return {Kind::Unreadable, 0, {}};
    }
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return {Kind::Unreadable, 0, {}};
    // A file missing before the run is taken as an empty file ending in a line end, so all it
    // holds now counts as added.
    const std::uintmax_t oldSize = before.state == CorrecSnapshot::State::Read ? before.size : 0;
    const char oldLast = before.state == CorrecSnapshot::State::Read ? before.lastByte : '\n';
    if (size < oldSize) return {Kind::Shorter, 0, {}};
    // Equal size counts as no line without comparing contents.
    if (size == oldSize) return {Kind::NoLine, 0, {}};

    // What was added; when that is more than maxTail, its end from a line end on.
    std::uintmax_t from = oldSize;
    // When the old file did not end at a line end, the first piece read is the rest of its last
    // line and is not counted; after a trailing CR, a leading LF only completes that CR LF pair.
    bool continues = !IsLineEnd(oldLast);  // the first piece completes the old last line
    bool afterCr = oldLast == '\r';
    // When more than maxTail bytes were added, only the last maxTail are read and their first
    // piece, likely cut mid-line, is dropped; lines then counts only lines inside that tail.
    if (size - from > maxTail) {
        from = size - maxTail;
        continues = true;
        afterCr = false;
    }
    std::ifstream in(path, std::ios::binary);
    std::string tail(static_cast<std::size_t>(size - from), '\0');
    if (!in || !in.seekg(static_cast<std::streamoff>(from)) ||
        !in.read(tail.data(), static_cast<std::streamsize>(tail.size()))) {
        return {Kind::Unreadable, 0, {}};
    }
    std::string_view rest = tail;
    if (afterCr && !rest.empty() && rest[0] == '\n') rest.remove_prefix(1);
    CorrecChange change{Kind::NoLine, 0, {}};
    std::string_view last;
    bool first = true;
    while (!rest.empty()) {
        const std::size_t end = rest.find_first_of("\r\n");
        const std::string_view line = rest.substr(0, end);
        if (end == std::string_view::npos) {
            rest = {};
        } else {
            const bool crlf = rest[end] == '\r' && end + 1 < rest.size() && rest[end + 1] == '\n';
            rest.remove_prefix(end + (crlf ? 2 : 1));
        }
        const bool continuation = first && continues;
        first = false;
        // Whitespace-only lines are not counted, so a file that gained only blank lines reads as
        // NoLine.
        if (continuation || line.find_first_not_of(" \t") == std::string_view::npos) continue;
        ++change.lines;
        last = line;
    }
    if (change.lines == 0) return change;
    change.kind = Kind::Gained;
    // Describe gets the last counted line and gives empty text when it does not read as a data
    // line.
    change.added = Describe(last);
    return change;
}

}  // namespace corvane
