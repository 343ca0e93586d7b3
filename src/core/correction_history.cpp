#include "core/correction_history.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <fstream>

#include "core/file_io.h"
#include "core/numbers.h"

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define CORVANE_SSE2 1
#else
#define CORVANE_SSE2 0
#endif

namespace corvane {

double CorrectionRecord::Number(int n) const {
    if (n < 1 || n > kFieldCount) return 0.0;
    return ParseNumber(Field(n));
}

double CorrectionRecord::Midpoint() const {
    return (Number(history_field::kFirstDay) + Number(history_field::kLastDay)) / 2.0;
}

double CorrectionRecord::AnalysisLength() const {
    return Number(history_field::kLastDay) - Number(history_field::kFirstDay) + 1.0;
}

bool CorrectionRecord::IsBlank() const {
    for (int n = 1; n <= kFieldCount; ++n) {
        if (!Field(n).empty()) return false;
    }
    return true;
}

namespace {

// "1,048,576"
std::string Grouped(std::size_t n) {
    const std::string digits = std::to_string(n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

// "1 MiB (1,048,576 bytes)", "100 bytes"
std::string SizeText(std::size_t bytes) {
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    if (bytes >= kMiB && bytes % kMiB == 0) {
        return std::to_string(bytes / kMiB) + " MiB (" + Grouped(bytes) + " bytes)";
    }
    return Grouped(bytes) + (bytes == 1 ? " byte" : " bytes");
}

}  // namespace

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
        case Kind::LineTooLong:
            return "Line " + std::to_string(line) + " of " + file + " is longer than " +
                   SizeText(lineLimit) + " and cannot be read.";
        case Kind::NotRegularFile:
            return "The file " + file + " is not a regular file (it is " +
                   (fileKind.empty() ? std::string("a special file") : fileKind) +
                   ") and cannot be read.";
    }
    return {};
}

namespace {

// Bit k set when byte k of the 64 at `p` is a blank.
inline std::uint64_t BlankBits(const char* p) {
#if CORVANE_SSE2
    const __m128i blank = _mm_set1_epi8(' ');
    std::uint64_t bits = 0;
    for (int k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        const auto m = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, blank)));
        bits |= std::uint64_t{m} << (16 * k);
    }
    return bits;
#else
    std::uint64_t bits = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (int k = 0; k < 8; ++k) {
            std::uint64_t x;
            std::memcpy(&x, p + 8 * k, 8);
            // Bytes equal to the blank become zero; find zero bytes exactly.
            const std::uint64_t y = x ^ 0x2020202020202020ull;
            const std::uint64_t t = ((y & 0x7F7F7F7F7F7F7F7Full) + 0x7F7F7F7F7F7F7F7Full) | y;
            const std::uint64_t high = ~t & 0x8080808080808080ull;
            bits |= (((high >> 7) * 0x0102040810204080ull) >> 56) << (8 * k);
        }
    } else {
        for (int k = 0; k < 64; ++k) {
            if (p[k] == ' ') bits |= std::uint64_t{1} << k;
        }
    }
    return bits;
#endif
}

// The places in a line where a blank follows a non-blank or a non-blank follows a blank, in
// order, found 64 bytes at a time from blank masks.
class Changes {
  public:
    explicit Changes(std::string_view line) : p_(line.data()), n_(line.size()) {
        pending_ = Word() & ~std::uint64_t{1};  // the start of the line is no change
    }

    // The next place after the last one given (after 0 at first), or the length of the line.
    std::size_t Next() {
        while (pending_ == 0) {
            if (base_ + 64 >= n_) return n_;
            base_ += 64;
            pending_ = Word();
        }
        const std::size_t at = base_ + static_cast<std::size_t>(std::countr_zero(pending_));
        pending_ &= pending_ - 1;
        return at;
    }

  private:
    // Changes within the 64 bytes from base_: bit k set when byte k differs in kind from the
    // byte before it. Bytes past the end count as non-blank and hold no change.
    std::uint64_t Word() {
        const std::size_t count = n_ - base_;
        std::uint64_t blanks;
        if (count >= 64) {
            blanks = BlankBits(p_ + base_);
        } else {
            char block[64] = {};
            for (std::size_t k = 0; k < count; ++k) block[k] = p_[base_ + k];
            blanks = BlankBits(block);
        }
        std::uint64_t changes = blanks ^ ((blanks << 1) | carry_);
        carry_ = blanks >> 63;
        if (count < 64) changes &= (std::uint64_t{1} << count) - 1;
        return changes;
    }

    const char* p_;
    std::size_t n_;
    std::size_t base_ = 0;
    std::uint64_t carry_ = 0;
    std::uint64_t pending_ = 0;
};

}  // namespace

bool SplitLine(std::string_view line, const ReaderRules& rules, CorrectionRecord& record) {
    constexpr std::size_t kMax = CorrectionRecord::kFieldCount;
    record.fieldText.fill(std::string_view{});
    const std::size_t n = line.size();
    const char* p = line.data();
    Changes changes(line);
    std::size_t i = 0;
    if (rules.trimLeadingBlanks && n > 0 && p[0] == ' ') i = changes.Next();
    // Each blank opens the next field and passes over up to `swallow` blanks after it, so a run
    // of L blanks opens ceil(L / (swallow + 1)) fields.
    const std::size_t step =
        (rules.swallowCount > 0 ? static_cast<std::size_t>(rules.swallowCount) : 0) + 1;
    std::size_t counter = 1;
    std::size_t lastFilled = 0;  // last field that holds a character
    // Only the first field can be empty (a line starting with a blank that is kept); after it
    // fields and blank runs take turns, each ending at the next change.
    bool inField = i < n && p[i] != ' ';
    while (i < n) {
        // A field is one run of characters other than the blank.
        std::size_t fieldEnd = i;
        if (inField) {
            fieldEnd = changes.Next();
            if (counter > kMax) return false;
            record.fieldText[counter] = std::string_view(p + i, fieldEnd - i);
            lastFilled = counter;
        }
        if (fieldEnd >= n) break;
        const std::size_t runEnd = changes.Next();
        const std::size_t run = runEnd - fieldEnd;
        counter += run <= step ? 1 : (run + step - 1) / step;  // most runs are short
        i = runEnd;
        inField = true;
    }
    // The counter as the splitting rule leaves it: one per separating run, trailing included.
    record.fieldCounter = static_cast<int>(std::min<std::size_t>(counter, 1u << 30));

    const std::string_view field3 = record.Field(history_field::kAmPm);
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
        constexpr auto kAmPm = static_cast<std::size_t>(history_field::kAmPm);
        const std::size_t top = std::max<std::size_t>(lastFilled + 1, kAmPm);
        for (std::size_t m = top; m >= kAmPm; --m) record.fieldText[m] = record.fieldText[m - 1];
    }
    return true;
}

struct CorrectionReader::Impl {
    // The bytes of the file from `pos` to `end` are in `bytes`; a file is read into it chunk by
    // chunk, bytes given in memory are all there at once.
    std::string bytes;
    std::size_t end = 0;
    std::ifstream in;
    bool eof = true;         // nothing more to read into `bytes`
    bool readError = false;  // the file stopped giving bytes before its end
    std::string name;
    ReaderRules rules;
    std::size_t maxLine = kMaxLineBytes;
    std::size_t pos = 0;
    std::size_t lineNumber = 0;  // of the last line read
    std::size_t recordsRead = 0;
    bool open = false;
    // Set when NextLine stopped at a line longer than maxLine: that line's number. The line's
    // bytes are then dropped as they come (`passOver`) until its end mark.
    std::size_t tooLongLine = 0;
    bool passOver = false;
    // Position of the next LF / CR at or after pos (or `end`); kUnknown after the buffer moved.
    static constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);
    std::size_t nextLf = kUnknown;
    std::size_t nextCr = kUnknown;

    std::size_t Find(char c) const {
        const void* found = std::memchr(bytes.data() + pos, c, end - pos);
        return found ? static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data())
                     : end;
    }

    // Keeps the bytes from `pos` on, moved to the front, and reads more after them; the buffer
    // is widened when a single line fills it, which happens only while the line is within
    // maxLine. Sets `eof` once the file gives nothing more.
    void Refill() {
        if (pos > 0) {
            std::memmove(bytes.data(), bytes.data() + pos, end - pos);
            end -= pos;
            pos = 0;
        }
        if (end == bytes.size()) bytes.resize(bytes.size() * 2);
        in.read(bytes.data() + end, static_cast<std::streamsize>(bytes.size() - end));
        const auto got = static_cast<std::size_t>(in.gcount());
        end += got;
        if (in.bad()) {
            readError = true;
            eof = true;
        } else if (got == 0 || !in) {
            eof = true;
        }
        nextLf = kUnknown;
        nextCr = kUnknown;
    }

    // Next line as read, without its end mark (CR LF, LF or a lone CR). Before a line is given
    // out the buffer also holds what follows its end mark (or the file has ended), so a CR LF
    // split between two reads is one end mark, and AtEnd can answer without reading.
    // A line longer than maxLine is not given out: NextLine returns false with `tooLongLine`
    // set, and the next call first passes over the rest of that line.
    bool NextLine(std::string_view& line) {
        for (;;) {
            // A line cut off by a failed read is never given out.
            if (readError) return false;
            if (pos >= end) {
                if (eof) {
                    if (passOver) {  // the long line was the last one
                        passOver = false;
                        ++lineNumber;
                    }
                    return false;
                }
                Refill();
                continue;
            }
            // The line ends at the first CR or LF. The next position of each is kept, so that a
            // file with only one kind of line end is still searched once, not once per line.
            if (nextLf == kUnknown || nextLf < pos) nextLf = Find('\n');
            if (nextCr == kUnknown || nextCr < pos) nextCr = Find('\r');
            std::size_t i = std::min(nextLf, nextCr);
            const std::size_t stop = i;
            if (passOver) {
                pos = stop;  // the bytes of a line too long are dropped as they come
            } else if (stop - pos > maxLine) {
                tooLongLine = lineNumber + 1;
                passOver = true;
                return false;
            }
            const char* data = bytes.data();
            if (i < end && data[i] == '\r') {
                ++i;
                if (i < end && data[i] == '\n') ++i;
            } else if (i < end) {
                ++i;
            }
            // Read on while the line has no end mark yet, a CR is the last byte so far, or
            // nothing is known to follow the end mark.
            if (!eof && (stop == end || i >= end)) {
                Refill();
                continue;
            }
            line = std::string_view(data + pos, stop - pos);
            pos = i;
            ++lineNumber;
            if (passOver) {
                passOver = false;
                continue;
            }
            return true;
        }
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
        if (readError) {
            failure.kind = ReadFailure::Kind::CannotOpen;
        } else if (tooLongLine > 0) {
            failure = TooLong();
        } else {
            failure.kind = ReadFailure::Kind::NoHeader;
        }
        Release();
    }

    ReadFailure Failure(ReadFailure::Kind kind, std::size_t line) const {
        ReadFailure f;
        f.kind = kind;
        f.file = name;
        f.line = line;
        return f;
    }

    // The failure for the line NextLine stopped at; the line is passed over by the next call.
    ReadFailure TooLong() {
        ReadFailure f = Failure(ReadFailure::Kind::LineTooLong, tooLongLine);
        f.lineLimit = maxLine;
        tooLongLine = 0;
        return f;
    }

    void Release() {
        open = false;
        pos = end;
        eof = true;
        if (in.is_open()) in.close();
    }
};

CorrectionReader::CorrectionReader(const std::string& path, ReaderRules rules, ReadFailure& failure,
                                   std::size_t chunkBytes, std::size_t maxLineBytes)
    : impl_(std::make_unique<Impl>()) {
    impl_->name = path;
    impl_->rules = rules;
    impl_->maxLine = maxLineBytes;
    // Only a regular file is opened: a FIFO would hold the program up until another program
    // wrote to it, a device give bytes without end, and a folder opens like a file on some
    // systems.
    const std::string special = SpecialFileKind(path);
    if (!special.empty()) {
        failure = impl_->Failure(ReadFailure::Kind::NotRegularFile, 0);
        failure.fileKind = special;
        return;
    }
    impl_->in.open(PathFromUtf8(path), std::ios::binary);
    if (!impl_->in.is_open()) {
        failure = impl_->Failure(ReadFailure::Kind::CannotOpen, 0);
        return;
    }
    impl_->bytes.resize(std::max<std::size_t>(chunkBytes, 1));
    impl_->eof = false;
    impl_->Start(failure);
}

CorrectionReader::CorrectionReader(std::string content, std::string name, ReaderRules rules,
                                   ReadFailure& failure, std::size_t maxLineBytes)
    : impl_(std::make_unique<Impl>()) {
    impl_->bytes = std::move(content);
    impl_->end = impl_->bytes.size();
    impl_->name = std::move(name);
    impl_->rules = rules;
    impl_->maxLine = maxLineBytes;
    impl_->Start(failure);
}

CorrectionReader::~CorrectionReader() = default;

bool CorrectionReader::NextRecord(CorrectionRecord& record, ReadFailure& failure) {
    std::string_view line;
    if (!impl_->open || !impl_->NextLine(line)) {
        if (impl_->readError) {
            failure = impl_->Failure(ReadFailure::Kind::CannotOpen, 0);
        } else if (impl_->open && impl_->tooLongLine > 0) {
            failure = impl_->TooLong();
        } else {
            failure = impl_->Failure(ReadFailure::Kind::NoRecord,
                                     impl_->recordsRead > 0 ? impl_->lineNumber : 0);
        }
        return false;
    }
    ++impl_->recordsRead;
    record.lineNumber = impl_->lineNumber;
    if (!SplitLine(line, impl_->rules, record)) {
        failure = impl_->Failure(ReadFailure::Kind::BeyondLimits, impl_->lineNumber);
        return false;
    }
    return true;
}

bool CorrectionReader::AtEnd() const {
    // After a failed read the next NextRecord reports it instead.
    return !impl_->open || (impl_->pos >= impl_->end && impl_->eof && !impl_->readError);
}

void CorrectionReader::Close() { impl_->Release(); }

}  // namespace corvane
