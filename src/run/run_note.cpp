/*
 * Writes and reads corvanerun.txt line by line. RunNoteText prints each NotedRun in one fixed
 * form. ParseRunNoteLine reads that form back field by field with Take and TakeNumber and refuses
 * any line that strays from it. ParseRunNote drops the refused lines, so one damaged line does not
 * lose the others.
 */
#include "run/run_note.h"

#include <limits>

namespace corvane {

namespace {

// A whole number of at most 18 digits at the start of `text`, consumed.
std::optional<std::uint64_t> TakeNumber(std::string_view& text) {
    std::size_t n = 0;
    while (n < text.size() && n < 18 && text[n] >= '0' && text[n] <= '9') ++n;
    if (n == 0) return std::nullopt;
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < n; ++i) value = value * 10 + static_cast<unsigned>(text[i] - '0');
    text.remove_prefix(n);
    return value;
}

bool Take(std::string_view& text, std::string_view expected) {
    if (text.substr(0, expected.size()) != expected) return false;
    text.remove_prefix(expected.size());
    return true;
}

}  // namespace

std::string RunNoteText(const std::vector<NotedRun>& runs) {
    std::string text;
    for (const NotedRun& run : runs) {
        text += TimestampText(run.started) + "  task " + std::to_string(run.task) + "  correc.txt ";
        switch (run.correc.state) {
            case CorrecSnapshot::State::Read:
                text += std::to_string(run.correc.size) + " bytes " +
                        std::to_string(run.correc.lines) + " lines last byte " +
                        std::to_string(static_cast<unsigned char>(run.correc.lastByte));
                break;
            case CorrecSnapshot::State::Missing:
                text += "missing";
                break;
            case CorrecSnapshot::State::Unreadable:
                text += "unreadable";
                break;
        }
        text += "\r\n";
    }
    return text;
}

std::optional<NotedRun> ParseRunNoteLine(std::string_view line) {
    NotedRun run;
    // The stamp is the first 19 characters, as in "2026-12-14 02:30:00".
    if (line.size() < 19) return std::nullopt;
    const std::optional<WallTime> started = ParseTimestamp(line.substr(0, 19));
    if (!started) return std::nullopt;
    run.started = *started;
    line.remove_prefix(19);
    if (!Take(line, "  task ")) return std::nullopt;
    const std::optional<std::uint64_t> task = TakeNumber(line);
    // Task 0 is refused, so every parsed run has a task number above zero.
    if (!task || *task == 0 || !Take(line, "  correc.txt ")) return std::nullopt;
    run.task = static_cast<std::int64_t>(*task);
    // The two words are tried before the numbers, so a line holding either word never reaches the
    // byte counts.
    if (Take(line, "missing")) {
        run.correc.state = CorrecSnapshot::State::Missing;
    } else if (Take(line, "unreadable")) {
        run.correc.state = CorrecSnapshot::State::Unreadable;
    } else {
        const std::optional<std::uint64_t> size = TakeNumber(line);
        if (!size || !Take(line, " bytes ")) return std::nullopt;
        const std::optional<std::uint64_t> lines = TakeNumber(line);
        if (!lines || !Take(line, " lines last byte ")) return std::nullopt;
        const std::optional<std::uint64_t> last = TakeNumber(line);
        // A last byte above 255 refuses the line instead of wrapping.
        if (!last || *last > std::numeric_limits<unsigned char>::max()) return std::nullopt;
        run.correc.state = CorrecSnapshot::State::Read;
        run.correc.size = *size;
        run.correc.lines = *lines;
        run.correc.lastByte = static_cast<char>(static_cast<unsigned char>(*last));
    }
    // Anything left after the last field, even a single blank, refuses the line.
    if (!line.empty()) return std::nullopt;
    return run;
}

std::vector<NotedRun> ParseRunNote(std::string_view text) {
    std::vector<NotedRun> runs;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // CR LF and bare LF ends are both accepted, and a last line without an end is still read:
        // "a\r\nb" gives the lines "a" and "b".
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (std::optional<NotedRun> run = ParseRunNoteLine(line)) runs.push_back(*run);
    }
    return runs;
}

}  // namespace corvane
