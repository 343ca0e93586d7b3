#include "core/correction_history.h"

#include <algorithm>
#include <bit>
#include <cstdint>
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

namespace {

// Blank positions of a line, 64 bytes at a time: bit k of chunk c is set when byte 64c + k is
// a blank. Chunks are made as the scan reaches them; bytes past the end count as non-blank.
class BlankMask {
  public:
    explicit BlankMask(std::string_view line) : line_(line) {}

    // First blank at or after `i`, or the length of the line.
    std::size_t NextBlank(std::size_t i) { return Next(i, false); }
    // First non-blank at or after `i`, or the length of the line.
    std::size_t NextNonBlank(std::size_t i) { return Next(i, true); }

  private:
    std::size_t Next(std::size_t i, bool nonBlank) {
        const std::size_t n = line_.size();
        while (i < n) {
            std::uint64_t m = Chunk(i >> 6);
            if (nonBlank) m = ~m;
            m >>= (i & 63);
            if (m != 0) return std::min(n, i + static_cast<std::size_t>(std::countr_zero(m)));
            i = (i | 63) + 1;
        }
        return n;
    }

    std::uint64_t Chunk(std::size_t c) {
        if (c == chunk_) return mask_;
        chunk_ = c;
        const std::size_t from = c << 6;
        const std::size_t count = std::min<std::size_t>(64, line_.size() - from);
        const char* p = line_.data() + from;
        std::uint64_t mask = 0;
        if constexpr (std::endian::native == std::endian::little) {
            char block[64] = {};
            std::memcpy(block, p, count);
            for (int k = 0; k < 8; ++k) {
                std::uint64_t x;
                std::memcpy(&x, block + 8 * k, 8);
                // Bytes equal to the blank become zero; find zero bytes exactly.
                const std::uint64_t y = x ^ 0x2020202020202020ull;
                const std::uint64_t t = ((y & 0x7F7F7F7F7F7F7F7Full) + 0x7F7F7F7F7F7F7F7Full) | y;
                const std::uint64_t high = ~t & 0x8080808080808080ull;
                const std::uint64_t bits = ((high >> 7) * 0x0102040810204080ull) >> 56;
                mask |= bits << (8 * k);
            }
        } else {
            for (std::size_t k = 0; k < count; ++k) {
                if (p[k] == ' ') mask |= std::uint64_t{1} << k;
            }
        }
        mask_ = mask;
        return mask;
    }

    std::string_view line_;
    std::size_t chunk_ = static_cast<std::size_t>(-1);
    std::uint64_t mask_ = 0;
};

}  // namespace

bool SplitLine(std::string_view line, const ReaderRules& rules, CorrectionRecord& record) {
    constexpr std::size_t kMax = CorrectionRecord::kFieldCount;
    record.fieldText.fill(std::string_view{});
    const std::size_t n = line.size();
    BlankMask blanks(line);
    std::size_t i = rules.trimLeadingBlanks ? blanks.NextNonBlank(0) : 0;
    // Each blank opens the next field and passes over up to `swallow` blanks after it, so a run
    // of L blanks opens ceil(L / (swallow + 1)) fields.
    const std::size_t step =
        (rules.swallowCount > 0 ? static_cast<std::size_t>(rules.swallowCount) : 0) + 1;
    std::size_t counter = 1;
    std::size_t lastFilled = 0;  // last field that holds a character
    while (i < n) {
        // A field is one run of characters other than the blank.
        const std::size_t fieldEnd = blanks.NextBlank(i);
        if (fieldEnd > i) {
            if (counter > kMax) return false;
            record.fieldText[counter] = line.substr(i, fieldEnd - i);
            lastFilled = counter;
        }
        if (fieldEnd >= n) break;
        const std::size_t runEnd = blanks.NextNonBlank(fieldEnd);
        counter += (runEnd - fieldEnd + step - 1) / step;
        i = runEnd;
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
    std::size_t nextLf = 0;  // position of the next LF (or the size) at or after pos
    std::size_t nextCr = 0;

    std::size_t Find(char c) const {
        const void* found = std::memchr(bytes.data() + pos, c, bytes.size() - pos);
        return found ? static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data())
                     : bytes.size();
    }

    // Next line as read, without its end mark (CR LF, LF or a lone CR).
    bool NextLine(std::string_view& line) {
        if (pos >= bytes.size()) return false;
        const char* data = bytes.data();
        const std::size_t size = bytes.size();
        // The line ends at the first CR or LF. The next position of each is kept, so that a
        // file with only one kind of line end is still searched once, not once per line.
        if (nextLf < pos) nextLf = Find('\n');
        if (nextCr < pos) nextCr = Find('\r');
        const char* begin = data + pos;
        const char* stop = data + std::min(nextLf, nextCr);
        std::size_t i = static_cast<std::size_t>(stop - data);
        line = std::string_view(begin, i - pos);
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
        nextLf = Find('\n');
        nextCr = Find('\r');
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
