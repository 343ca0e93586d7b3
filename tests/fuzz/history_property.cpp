// The correction history reader over in-memory bytes, with either rule set, every record
// read. Each line is checked against a literal, slow re-implementation of the splitting and
// re-alignment rules, so the fast reader may not drift from them on any input. Each input is
// read twice: with the reader's own line limit, and with a limit of a few bytes, under which
// every longer line (before the header or after it) must be the failure named by its number.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/correction_history.h"
#include "property.h"

namespace corvane::fuzz {

namespace {

using corvane::CorrectionReader;
using corvane::CorrectionRecord;
using corvane::ReaderRules;
using corvane::ReadFailure;

constexpr int kFields = CorrectionRecord::kFieldCount;

struct Reference {
    bool ok = true;
    std::vector<std::string> field;  // 1-based
    std::size_t counter = 1;
};

// The rules as written: every character appended to the field the counter names, a blank adds
// one to the counter and swallows up to s further blanks, then the re-alignment test on field 3.
// Empty fields opened by trailing blanks never make a line fail.
Reference ReferenceSplit(std::string_view line, const ReaderRules& rules) {
    Reference ref;
    std::size_t pos = 0;
    if (rules.trimLeadingBlanks) {
        while (pos < line.size() && line[pos] == ' ') ++pos;
    }
    std::vector<std::string> field(2);
    std::size_t counter = 1;
    std::size_t lastFilled = 0;
    for (; pos < line.size(); ++pos) {
        if (line[pos] != ' ') {
            if (field.size() <= counter) field.resize(counter + 1);
            field[counter].push_back(line[pos]);
            lastFilled = counter;
            continue;
        }
        ++counter;
        for (int i = 0; i < rules.swallowCount && pos + 1 < line.size() && line[pos + 1] == ' ';
             ++i) {
            ++pos;
        }
    }
    ref.counter = counter;
    if (lastFilled > static_cast<std::size_t>(kFields)) ref.ok = false;
    field.resize(kFields + 2);
    const std::string& third = field[3];
    bool realign;
    if (rules.realign == ReaderRules::Realign::FieldThreeEndsInBf) {
        realign = third.size() >= 2 && third.compare(third.size() - 2, 2, "bf") == 0;
    } else {
        realign = third != "AM" && third != "PM";
    }
    if (realign) {
        if (lastFilled + 1 > static_cast<std::size_t>(kFields)) ref.ok = false;
        const std::size_t top =
            std::min<std::size_t>(std::max<std::size_t>(counter + 1, 3), kFields + 1);
        for (std::size_t m = top; m >= 3; --m) field[m] = field[m - 1];
    }
    ref.field = std::move(field);
    return ref;
}

// Lines as the reader sees them: ended by CR LF, LF or a lone CR.
std::vector<std::string_view> Lines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = pos;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
        lines.push_back(bytes.substr(pos, end - pos));
        if (end < bytes.size() && bytes[end] == '\r') {
            ++end;
            if (end < bytes.size() && bytes[end] == '\n') ++end;
        } else if (end < bytes.size()) {
            ++end;
        }
        pos = end;
    }
    return lines;
}

std::string CompareRecord(const CorrectionRecord& record, const Reference& ref) {
    for (int n = 1; n <= kFields; ++n) {
        PROPERTY(record.Field(n) == ref.field[static_cast<std::size_t>(n)]);
    }
    PROPERTY(static_cast<std::size_t>(record.fieldCounter) ==
             std::min<std::size_t>(ref.counter, 1u << 30));
    // The derived numbers must be computable for any bytes.
    (void)record.Midpoint();
    (void)record.AnalysisLength();
    (void)record.IsBlank();
    return {};
}

// The limit of the second reading: short enough for the fuzzer's inputs to cross it often.
constexpr std::size_t kSmallLineLimit = 40;

std::string HistoryProperty(std::string_view bytes, const ReaderRules& rules,
                            std::size_t lineLimit) {
    const std::vector<std::string_view> lines = Lines(bytes);
    // The header search stops at the header or at the first line too long.
    std::size_t header = 0;
    while (header < lines.size() && lines[header].size() <= lineLimit &&
           lines[header].substr(0, 6) != "  date") {
        ++header;
    }

    ReadFailure failure;
    CorrectionReader reader(std::string(bytes), "correc.txt", rules, failure, lineLimit);
    if (header < lines.size() && lines[header].size() > lineLimit) {
        PROPERTY(failure.kind == ReadFailure::Kind::LineTooLong && failure.line == header + 1);
        PROPERTY(failure.Message().find("Line " + std::to_string(header + 1) + " of correc.txt") !=
                 std::string::npos);
        return {};
    }
    if (header == lines.size()) {
        PROPERTY(failure.kind == ReadFailure::Kind::NoHeader);
        PROPERTY(failure.Message().find("correc.txt") != std::string::npos);
        return {};
    }
    PROPERTY(!failure);

    CorrectionRecord record;
    bool afterTooLong = false;
    for (std::size_t i = header + 1;; ++i) {
        // Right after a line too long the reader has not yet passed over it.
        PROPERTY(afterTooLong || reader.AtEnd() == (i >= lines.size()));
        ReadFailure next;
        const bool ok = reader.NextRecord(record, next);
        if (i >= lines.size()) {
            PROPERTY(!ok && next.kind == ReadFailure::Kind::NoRecord);
            break;
        }
        afterTooLong = lines[i].size() > lineLimit;
        if (afterTooLong) {
            // Named by its number; reading goes on after it.
            PROPERTY(!ok && next.kind == ReadFailure::Kind::LineTooLong && next.line == i + 1);
            PROPERTY(next.Message().find("Line " + std::to_string(i + 1) + " of correc.txt") !=
                     std::string::npos);
            continue;
        }
        const Reference ref = ReferenceSplit(lines[i], rules);
        PROPERTY(ok == ref.ok);
        if (ok) {
            PROPERTY(record.lineNumber == i + 1);
            const std::string differs = CompareRecord(record, ref);
            if (!differs.empty()) return "line " + std::to_string(i + 1) + ": " + differs;
        } else {
            // A line beyond the limits is named in the message; reading may go on after it.
            PROPERTY(next.kind == ReadFailure::Kind::BeyondLimits && next.line == i + 1);
            PROPERTY(next.Message().find(std::to_string(i + 1)) != std::string::npos);
        }
    }
    reader.Close();
    PROPERTY(reader.AtEnd());
    return {};
}

}  // namespace

std::string HistoryFullProperty(std::string_view bytes) {
    std::string why = HistoryProperty(bytes, ReaderRules::Full(), CorrectionReader::kMaxLineBytes);
    if (why.empty()) why = HistoryProperty(bytes, ReaderRules::Full(), kSmallLineLimit);
    return why;
}

std::string HistoryLoadStepProperty(std::string_view bytes) {
    std::string why =
        HistoryProperty(bytes, ReaderRules::LoadStep(), CorrectionReader::kMaxLineBytes);
    if (why.empty()) why = HistoryProperty(bytes, ReaderRules::LoadStep(), kSmallLineLimit);
    return why;
}

}  // namespace corvane::fuzz
