#include "core/correction_history.h"

#include <algorithm>
#include <cstring>

#include "core/file_io.h"
#include "core/numbers.h"

namespace corvane {

double CorrectionRecord::Number(int n) const {
    if (n < 1 || n > kFieldCount) return 0.0;
    return ParseNumber(Field(n));
}

double CorrectionRecord::Midpoint() const { return (Number(5) + Number(7)) / 2.0; }

double CorrectionRecord::AnalysisLength() const { return Number(7) - Number(5) + 1.0; }

bool CorrectionRecord::IsBlank() const {
    for (int n = 1; n <= kFieldCount; ++n) {
        if (!Field(n).empty()) return false;
    }
    return true;
}

std::string ReadFailure::Message() const {
    switch (kind) {
        case Kind::None:
            return {};
        case Kind::CannotOpen:
            return "The file " + file + " does not exist or cannot be opened.";
        case Kind::NoHeader:
            return "The file " + file +
                   " has no header line (a line beginning with two blanks and \"date\").";
        case Kind::NoRecord:
            if (line > 0) {
                return "The file " + file + " has no data line after line " + std::to_string(line) +
                       ".";
            }
            return "The file " + file + " has no data line after its header line.";
        case Kind::BeyondLimits:
            return "Line " + std::to_string(line) + " of " + file +
                   " has more than 24 fields and cannot be read.";
    }
    return {};
}

bool SplitLine(std::string_view line, const ReaderRules& rules, CorrectionRecord& record) {
    constexpr std::size_t kMax = CorrectionRecord::kFieldCount;
    record.fieldText.fill(std::string_view{});
    const char* p = line.data();
    const char* const end = p + line.size();
    if (rules.trimLeadingBlanks) {
        while (p < end && *p == ' ') ++p;
    }
    const std::size_t swallow =
        rules.swallowCount > 0 ? static_cast<std::size_t>(rules.swallowCount) : 0;
    std::size_t counter = 1;
    std::size_t lastFilled = 0;  // last field that holds a character
    while (p < end) {
        if (*p != ' ') {
            // A field is one run of characters other than the blank.
            const char* start = p;
            const void* blank = std::memchr(p, ' ', static_cast<std::size_t>(end - p));
            p = blank ? static_cast<const char*>(blank) : end;
            if (counter > kMax) return false;
            record.fieldText[counter] =
                std::string_view(start, static_cast<std::size_t>(p - start));
            lastFilled = counter;
            continue;
        }
        // A blank opens the next field, then up to `swallow` following blanks are passed over.
        ++p;
        ++counter;
        for (std::size_t i = 0; i < swallow && p < end && *p == ' '; ++i) ++p;
    }
    // The counter as the splitting rule leaves it: one per separating run, trailing included.
    record.fieldCounter = static_cast<int>(std::min<std::size_t>(counter, 1u << 30));

    const std::string_view field3 = record.fieldText[3];
    bool realign = false;
    if (rules.realign == ReaderRules::Realign::FieldThreeEndsInBf) {
        realign = field3.size() >= 2 && field3.substr(field3.size() - 2) == "bf";
    } else {
        realign = field3 != "AM" && field3 != "PM";
    }
    if (realign) {
        // The re-alignment writes one field further; only fields holding characters count,
        // so empty fields opened by trailing blanks never make a line fail.
        if (lastFilled + 1 > kMax) return false;
        const std::size_t top = std::max<std::size_t>(lastFilled + 1, 3);
        for (std::size_t m = top; m >= 3; --m) record.fieldText[m] = record.fieldText[m - 1];
    }
    return true;
}

struct CorrectionReader::Impl {
    std::string bytes;
    std::string name;
    ReaderRules rules;
    std::size_t pos = 0;
    std::size_t lineNumber = 0;  // of the last line read
    std::size_t recordsRead = 0;
    bool open = false;

    // Next line as read, without its end mark (CR LF, LF or a lone CR).
    bool NextLine(std::string_view& line) {
        if (pos >= bytes.size()) return false;
        const char* data = bytes.data();
        const std::size_t size = bytes.size();
        std::size_t i = pos;
        while (i < size && data[i] != '\n' && data[i] != '\r') ++i;
        line = std::string_view(data + pos, i - pos);
        if (i < size && data[i] == '\r') {
            ++i;
            if (i < size && data[i] == '\n') ++i;
        } else if (i < size) {
            ++i;
        }
        pos = i;
        ++lineNumber;
        return true;
    }

    void Start(ReadFailure& failure) {
        failure = ReadFailure{};
        failure.file = name;
        std::string_view line;
        while (NextLine(line)) {
            if (line.size() >= 6 && line.substr(0, 6) == "  date") {
                open = true;
                failure.kind = ReadFailure::Kind::None;
                return;
            }
        }
        failure.kind = ReadFailure::Kind::NoHeader;
        Release();
    }

    void Release() {
        open = false;
        pos = bytes.size();
    }
};

CorrectionReader::CorrectionReader(const std::string& path, ReaderRules rules, ReadFailure& failure)
    : impl_(std::make_unique<Impl>()) {
    impl_->name = path;
    impl_->rules = rules;
    std::optional<std::string> bytes = ReadWholeFile(path);
    if (!bytes) {
        failure = ReadFailure{ReadFailure::Kind::CannotOpen, path, 0};
        return;
    }
    impl_->bytes = std::move(*bytes);
    impl_->Start(failure);
}

CorrectionReader::CorrectionReader(std::string content, std::string name, ReaderRules rules,
                                   ReadFailure& failure)
    : impl_(std::make_unique<Impl>()) {
    impl_->bytes = std::move(content);
    impl_->name = std::move(name);
    impl_->rules = rules;
    impl_->Start(failure);
}

CorrectionReader::~CorrectionReader() = default;

bool CorrectionReader::NextRecord(CorrectionRecord& record, ReadFailure& failure) {
    std::string_view line;
    if (!impl_->open || !impl_->NextLine(line)) {
        failure = ReadFailure{ReadFailure::Kind::NoRecord, impl_->name,
                              impl_->recordsRead > 0 ? impl_->lineNumber : 0};
        return false;
    }
    ++impl_->recordsRead;
    record.lineNumber = impl_->lineNumber;
    if (!SplitLine(line, impl_->rules, record)) {
        failure = ReadFailure{ReadFailure::Kind::BeyondLimits, impl_->name, impl_->lineNumber};
        return false;
    }
    return true;
}

bool CorrectionReader::AtEnd() const { return !impl_->open || impl_->pos >= impl_->bytes.size(); }

void CorrectionReader::Close() { impl_->Release(); }

}  // namespace corvane
