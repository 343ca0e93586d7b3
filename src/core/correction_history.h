#pragma once
// Reader of the correction history file correc.txt: lines before the "  date" header are passed
// over, then each data line is split into up to 24 blank-separated fields and re-aligned when it
// was written with a 24-hour time (no AM/PM field).
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace corvane {

struct ReaderRules {
    enum class Realign { FieldThreeEndsInBf, FieldThreeNotAmPm };
    bool trimLeadingBlanks = true;
    int swallowCount = 5;
    Realign realign = Realign::FieldThreeEndsInBf;

    // The seasonal analysis and the plot.
    static ReaderRules Full() { return {true, 5, Realign::FieldThreeEndsInBf}; }
    // The graph window's load step (first record only).
    static ReaderRules LoadStep() { return {false, 2, Realign::FieldThreeNotAmPm}; }
};

// The fields of a data line that the program reads, by their number after re-alignment. The
// others (6, 11, 17, 21, 23) are never read.
namespace history_field {
inline constexpr int kAnalysisDate = 1;  // date of the run, as the analysis program wrote it
inline constexpr int kAnalysisTime = 2;  // its time of day
inline constexpr int kAmPm = 3;          // "AM" or "PM"; absent from lines with 24-hour times
inline constexpr int kForecastFile = 4;  // name of the forecast file, ending in "nbf"
inline constexpr int kFirstDay = 5;      // day number of the first forecast day analysed
inline constexpr int kLastDay = 7;       // day number of the last one
inline constexpr int kForecastCount = 8;
// tpcor, tncor and dpcor: correction factors that the seasonal pass hands back.
inline constexpr int kTpcor = 9;
inline constexpr int kTncor = 13;
inline constexpr int kDpcor = 15;
// Temperatures, in degrees of the record's unit (see kUnitFlag).
inline constexpr int kTempIntercept = 10;
inline constexpr int kDewPointOffset = 16;
inline constexpr int kMae = 18;
inline constexpr int kPredictedMae = 20;
inline constexpr int kRawMae = 22;
// Without unit: the range factor (rgcor), the slope, the light edition's use in percent.
inline constexpr int kRangeFactor = 12;
inline constexpr int kSlope = 14;
inline constexpr int kNblWeight = 24;
inline constexpr int kUnitFlag = 19;  // "F" for Fahrenheit degrees, anything else Celsius
}  // namespace history_field

// One data line, split and re-aligned. Field texts are views into the reader's buffer and stay
// valid until the next call of NextRecord or until the reader is destroyed.
struct CorrectionRecord {
    static constexpr int kFieldCount = 24;
    std::array<std::string_view, kFieldCount + 2> fieldText{};  // index 1..24 used
    int fieldCounter = 1;                                       // last field opened while splitting
    std::size_t lineNumber = 0;                                 // 1-based line number in the file

    // Field n (1..24) as text; empty when the line does not reach it.
    std::string_view Field(int n) const { return fieldText[static_cast<std::size_t>(n)]; }
    // ParseNumber of field n.
    double Number(int n) const;
    // (firstDay + lastDay) / 2.
    double Midpoint() const;
    // lastDay - firstDay + 1.
    double AnalysisLength() const;
    // True when every field is empty (a blank line).
    bool IsBlank() const;
};

// Why reading stopped. Each caller turns it into one clear message for the user.
struct ReadFailure {
    enum class Kind {
        None,
        CannotOpen,
        NoHeader,
        NoRecord,
        BeyondLimits,
        LineTooLong,     // a line longer than the reader's limit
        NotRegularFile,  // a folder, FIFO, socket or device: never opened
    };
    Kind kind = Kind::None;
    std::string file;           // the file name as given
    std::size_t line = 0;       // for BeyondLimits and LineTooLong: the 1-based line number
    std::size_t lineLimit = 0;  // for LineTooLong: the longest line allowed, in bytes
    std::string fileKind;       // for NotRegularFile: "a folder", "a pipe", "a device" ...
    explicit operator bool() const { return kind != Kind::None; }
    // A sentence naming the file (and the line), e.g.
    // "Line 12 of correc.txt has more than 24 fields and cannot be read."
    std::string Message() const;
};

class CorrectionReader {
  public:
    // Bytes read from the file at a time; a line longer than that widens the buffer.
    static constexpr std::size_t kDefaultChunkBytes = std::size_t{512} * 1024;
    // The longest line read, without its end mark (a real line is under 200 bytes). A longer
    // line, before the header or after it, is a LineTooLong failure, so the reader holds at most
    // about twice this much of the file whatever the file holds.
    static constexpr std::size_t kMaxLineBytes = std::size_t{1} << 20;

    // Opens `path` and passes over everything up to and including the header line. The file is
    // read `chunkBytes` at a time, never whole. Only a regular file (or a link to one) is
    // opened; anything else is a NotRegularFile failure at once.
    // On failure (not a regular file, cannot open, a line too long, no header before the end)
    // `failure` is set and the reader is closed; otherwise `failure` is left as None.
    CorrectionReader(const std::string& path, ReaderRules rules, ReadFailure& failure,
                     std::size_t chunkBytes = kDefaultChunkBytes,
                     std::size_t maxLineBytes = kMaxLineBytes);
    // Reads from bytes already in memory (tests, fuzzing); `name` is used in messages.
    CorrectionReader(std::string content, std::string name, ReaderRules rules, ReadFailure& failure,
                     std::size_t maxLineBytes = kMaxLineBytes);
    ~CorrectionReader();
    CorrectionReader(const CorrectionReader&) = delete;
    CorrectionReader& operator=(const CorrectionReader&) = delete;

    // Next data line as a record. Returns false and sets `failure` (NoRecord when no line is
    // left, BeyondLimits when the line cannot be split within 24 fields, LineTooLong when it is
    // longer than the limit, CannotOpen when the file could not be read on). After BeyondLimits
    // or LineTooLong the next call reads the line after the one at fault.
    bool NextRecord(CorrectionRecord& record, ReadFailure& failure);
    // True when no line follows the last one read (false right after a LineTooLong failure:
    // the next call passes over that line and tells).
    bool AtEnd() const;
    void Close();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Splits and re-aligns one line as read (without its end mark). False when it goes beyond the
// limits. `record.fieldText` views point into `line` (or into the record's own copies).
bool SplitLine(std::string_view line, const ReaderRules& rules, CorrectionRecord& record);

}  // namespace corvane
