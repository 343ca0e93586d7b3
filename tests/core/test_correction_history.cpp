/*
 * Splits history lines into 24 fields and reads whole correction files through CorrectionReader.
 * SplitLine turns blank runs into field breaks, swallowing up to the rules' swallowCount of extra
 * blanks per run. It then re-aligns lines written without an AM/PM field by copying field 2 into
 * field 3 and moving the rest up one. PlainSplit restates those rules a character at a time as the
 * reference for random lines. The reader tests go from disk or memory through ReadAll or TraceOf,
 * so chunked file reads can be compared with in-memory reads of the same text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/correction_history.h"

namespace corvane {
namespace {

// Fixture files live in the core subfolder of the build-supplied CORVANE_TEST_DATA folder; the
// Failures test also passes this folder itself as a path.
const std::string kData = std::string(CORVANE_TEST_DATA) + "/core/";

// "2 blanks" etc.: joins fields with the given blank runs.
std::string Join(const std::vector<std::string>& fields, const std::vector<int>& gaps) {
    // An empty field list gives an empty line without touching gaps. Otherwise the blanks before
    // field i are gaps[(i - 1) % gaps.size()], so {2} puts two blanks between every pair and gaps
    // must not be empty once there are two fields.
    std::string line = fields.empty() ? "" : fields[0];
    for (std::size_t i = 1; i < fields.size(); ++i) {
        line.append(static_cast<std::size_t>(gaps[(i - 1) % gaps.size()]), ' ');
        line += fields[i];
    }
    return line;
}

// Twenty-four fields, so one line fills fields 1 to 24 exactly; field 3 is "PM" and field 4 the
// name ending in "nbf".
const std::vector<std::string> kAmPm = {
    "5/17/2014", "2:30:05", "PM", "Atlanta.nbf", "5200",  "to",    "5289",   "87",
    ".13624",    "-.41",    "|",  "1.0213",      ".0821", ".9934", "-.0412", ".35",
    "mae",       "3.21",    "F",  "3.05",        "raw",   "4.4",   "nbl",    "62"};

// Takes the vector by value and erases a 0-based index, so Without(kAmPm, 2) drops "PM" and leaves
// 23 fields.
std::vector<std::string> Without(std::vector<std::string> fields, std::size_t index) {
    fields.erase(fields.begin() + static_cast<long>(index));
    return fields;
}

TEST(SplitLine, WorkedExamples) {
    // Field numbers are 1-based: Field(3) is kAmPm[2].
    CorrectionRecord r;
    const std::string line = Join(kAmPm, {2});
    ASSERT_TRUE(SplitLine(line, ReaderRules::Full(), r));
    EXPECT_EQ(r.Field(3), "PM");
    // The days 5200 and 5289 give (5200 + 5289) / 2 = 5244.5 and 5289 - 5200 + 1 = 90.
    EXPECT_EQ(r.Midpoint(), 5244.5);
    EXPECT_EQ(r.AnalysisLength(), 90);
    EXPECT_EQ(r.Field(24), "62");
    // Twenty-three blank runs after field 1 leave the counter at 24.
    EXPECT_EQ(r.fieldCounter, 24);

    // Written without the AM/PM field: the name ending in "nbf" comes third and is moved on.
    const std::string h24 = Join(Without(kAmPm, 2), {2});
    // Both rule sets re-align here: Full because "Atlanta.nbf" ends in "bf", LoadStep because
    // field 3 "2:30:05" is neither AM nor PM.
    for (const ReaderRules& rules : {ReaderRules::Full(), ReaderRules::LoadStep()}) {
        ASSERT_TRUE(SplitLine(h24, rules, r));
        EXPECT_EQ(r.Field(2), "2:30:05");
        // After re-alignment field 3 repeats field 2, and each later field moves up one, so the 23
        // written fields still end at field 24.
        EXPECT_EQ(r.Field(3), "2:30:05");
        EXPECT_EQ(r.Field(4), "Atlanta.nbf");
        EXPECT_EQ(r.Field(5), "5200");
        EXPECT_EQ(r.Field(7), "5289");
        EXPECT_EQ(r.Field(19), "F");
        EXPECT_EQ(r.Field(24), "62");
    }
}

// Each named field of a line written with and without the AM/PM field.
TEST(SplitLine, NamedFieldsOfARealisticLine) {
    namespace f = history_field;
    const std::pair<int, const char*> expected[] = {
        {f::kAnalysisDate, "5/17/2014"},
        {f::kAnalysisTime, "2:30:05"},
        {f::kForecastFile, "Atlanta.nbf"},
        {f::kFirstDay, "5200"},
        {f::kLastDay, "5289"},
        {f::kForecastCount, "87"},
        {f::kTpcor, ".13624"},
        {f::kTempIntercept, "-.41"},
        {f::kRangeFactor, "1.0213"},
        {f::kTncor, ".0821"},
        {f::kSlope, ".9934"},
        {f::kDpcor, "-.0412"},
        {f::kDewPointOffset, ".35"},
        {f::kMae, "3.21"},
        {f::kUnitFlag, "F"},
        {f::kPredictedMae, "3.05"},
        {f::kRawMae, "4.4"},
        {f::kNblWeight, "62"},
    };
    for (const std::string& line : {Join(kAmPm, {2}), Join(Without(kAmPm, 2), {2})}) {
        CorrectionRecord r;
        ASSERT_TRUE(SplitLine(line, ReaderRules::Full(), r));
        for (const auto& [field, text] : expected) EXPECT_EQ(r.Field(field), text) << line;
    }
}

// A run of n blanks advances the field counter once, then skips up to swallowCount following
// blanks, and repeats. The cases bear out a count of 5 for Full, where 6 blanks are one break and
// 7 are two, and 2 for LoadStep, where 3 blanks are one break and 4 are two.
TEST(SplitLine, BlankRunsBySwallowCount) {
    struct Case {
        int blanks;
        ReaderRules rules;
        int emptyFieldsBetween;
    };
    // The load step's swallow count, with a re-alignment test that these lines never meet.
    ReaderRules loadSplit = ReaderRules::LoadStep();
    // Left at its own test, LoadStep would re-align these lines because field 3 "c" is neither AM
    // nor PM, moving "b" off its expected place; no field 3 here ends in "bf".
    loadSplit.realign = ReaderRules::Realign::FieldThreeEndsInBf;
    const Case cases[] = {
        {1, ReaderRules::Full(), 0},
        {6, ReaderRules::Full(), 0},
        {7, ReaderRules::Full(), 1},
        {12, ReaderRules::Full(), 1},
        {13, ReaderRules::Full(), 2},
        {3, loadSplit, 0},
        {4, loadSplit, 1},
        {6, loadSplit, 1},
        {7, loadSplit, 2},
    };
    for (const Case& c : cases) {
        CorrectionRecord r;
        const std::string line =
            "a" + std::string(static_cast<std::size_t>(c.blanks), ' ') + "b  c  d";
        ASSERT_TRUE(SplitLine(line, c.rules, r));
        // Field "b" lands after one field for "a" plus the empty fields, e.g. 13 blanks under Full
        // give three breaks, so b = 2 + 2 = 4.
        const int b = 2 + c.emptyFieldsBetween;
        EXPECT_EQ(r.Field(1), "a") << c.blanks;
        EXPECT_EQ(r.Field(b), "b") << c.blanks << " blanks, swallow " << c.rules.swallowCount;
        for (int n = 2; n < b; ++n) EXPECT_EQ(r.Field(n), "");
    }
}

TEST(SplitLine, LeadingBlanksAndRealignTests) {
    CorrectionRecord r;
    // Full readers trim leading blanks; the load step sees an empty field 1.
    ASSERT_TRUE(SplitLine("  5/17/2014 2:30 PM x.nbf", ReaderRules::Full(), r));
    EXPECT_EQ(r.Field(1), "5/17/2014");
    // Without trimming, the leading blank is itself a break, so "5/17/2014" starts in field 2 and
    // "2:30" reaches field 3, which triggers re-alignment.
    ASSERT_TRUE(SplitLine(" 5/17/2014 2:30 PM x.nbf", ReaderRules::LoadStep(), r));
    EXPECT_EQ(r.Field(1), "");
    EXPECT_EQ(r.Field(2), "5/17/2014");
    EXPECT_EQ(r.Field(3), "5/17/2014");  // field 3 was "2:30", neither AM nor PM: re-aligned
    EXPECT_EQ(r.Field(4), "2:30");
    EXPECT_EQ(r.Field(5), "PM");

    // The full readers test the last two letters, case-sensitively; the load step the whole field.
    struct Case {
        const char* field3;
        bool fullRealigns;
        bool loadRealigns;
    };
    const Case cases[] = {{"AM", false, false},  {"PM", false, false},   {"pm", false, true},
                          {"x.nbf", true, true}, {"x.NBF", false, true}, {"bf", true, true},
                          {"b", false, true},    {"", false, true}};
    for (const Case& c : cases) {
        // For the empty case the line is "d t z", so field 3 is actually "z": Full does not
        // re-align it, since it does not end in "bf", while LoadStep does, since it is neither AM
        // nor PM.
        const std::string line = std::string("d t ") + c.field3 + (*c.field3 ? " " : "") + "z";
        ASSERT_TRUE(SplitLine(line, ReaderRules::Full(), r));
        // Re-alignment is detected by field 3 equalling field 2; the lines' field 2 is "t", which
        // never equals an unshifted field 3.
        EXPECT_EQ(r.Field(3) == r.Field(2), c.fullRealigns) << c.field3;
        ASSERT_TRUE(SplitLine(line, ReaderRules::LoadStep(), r));
        EXPECT_EQ(r.Field(3) == r.Field(2), c.loadRealigns) << c.field3;
    }

    // A blank line is a record with every field empty.
    ASSERT_TRUE(SplitLine("", ReaderRules::Full(), r));
    EXPECT_TRUE(r.IsBlank());
    EXPECT_EQ(r.Midpoint(), 0);
    ASSERT_TRUE(SplitLine("      ", ReaderRules::LoadStep(), r));
    EXPECT_TRUE(r.IsBlank());
}

TEST(SplitLine, FieldLimits) {
    CorrectionRecord r;
    std::vector<std::string> fields = kAmPm;
    // Blanks past field 24 are harmless; a character in field 25 is not.
    EXPECT_TRUE(SplitLine(Join(fields, {1}) + std::string(100, ' '), ReaderRules::Full(), r));
    fields.push_back("x");
    EXPECT_FALSE(SplitLine(Join(fields, {1}), ReaderRules::Full(), r));
    // Under Full's swallow count the 60 blanks are ten breaks, which puts "x" far beyond field 24.
    EXPECT_FALSE(SplitLine(Join(kAmPm, {1}) + std::string(60, ' ') + "x", ReaderRules::Full(), r));
    // A 24-hour line holding 24 fields would need field 25 after re-alignment.
    std::vector<std::string> h24 = Without(kAmPm, 2);
    h24.push_back("7");
    // Twenty-four fields with a non-AM/PM field 3 would move field 24 into field 25, so the line
    // is refused.
    EXPECT_FALSE(SplitLine(Join(h24, {2}), ReaderRules::Full(), r));
    h24.pop_back();
    const std::string fits = Join(h24, {2});
    EXPECT_TRUE(SplitLine(fits, ReaderRules::Full(), r));
    EXPECT_EQ(r.Field(24), "62");
}

// Trailing blanks after a 24-hour line open empty fields 24 to 26; by the letter of the limit
// (field counter at most 23 for a re-aligned line) the line would fail. They carry nothing.
TEST(SplitLine, TrailingBlanksNeverFailARealignedLine) {
    CorrectionRecord r;
    const std::string line = Join(Without(kAmPm, 2), {2}) + "   ";
    ASSERT_TRUE(SplitLine(line, ReaderRules::Full(), r));
    // Three blanks are a single break under swallow 5, taking the counter from 23 to 24, yet the
    // last non-empty field is 23, so the line fits.
    EXPECT_GT(r.fieldCounter, 23);  // the faulty reading would have refused this line
    EXPECT_EQ(r.Field(4), "Atlanta.nbf");
    EXPECT_EQ(r.Field(24), "62");
    // Fifty blanks under LoadStep's swallow of 2 are many breaks but carry no character, so the
    // line still passes.
    const std::string many = Join(Without(kAmPm, 2), {1}) + std::string(50, ' ');
    ASSERT_TRUE(SplitLine(many, ReaderRules::LoadStep(), r));
    EXPECT_EQ(r.Field(24), "62");
}

// The splitting and re-alignment rules written out plainly, one character at a time.
bool PlainSplit(const std::string& text, const ReaderRules& rules, std::vector<std::string>& f,
                int& counter) {
    // Works on a copy so that trimming leaves the caller's text alone.
    std::string line = text;
    if (rules.trimLeadingBlanks) line.erase(0, line.find_first_not_of(' '));
    if (line.find_first_not_of(' ') == std::string::npos && rules.trimLeadingBlanks) line.clear();
    // Index 0 is unused, so fields are 1 to 24, with 25 and 26 as room for the shift below.
    f.assign(27, "");
    counter = 1;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != ' ') {
            // Only a character placed beyond field 24 fails; blanks may push the counter higher
            // without harm.
            if (counter > 24) return false;
            // Any byte other than a blank, including tab, NUL or 0xE9, belongs to the field.
            f[static_cast<std::size_t>(counter)].push_back(line[i]);
        } else {
            ++counter;
            // After the blank that advanced the counter, up to swallowCount more consecutive
            // blanks are consumed without opening fields.
            for (int k = 0; k < rules.swallowCount && i + 1 < line.size() && line[i + 1] == ' ';
                 ++k) {
                ++i;
            }
        }
    }
    const std::string& third = f[3];
    // FieldThreeEndsInBf compares the last two bytes case-sensitively, so "x.NBF" and "b" stay
    // put; the other test re-aligns anything that is not exactly "AM" or "PM", the empty field
    // included.
    const bool realign = rules.realign == ReaderRules::Realign::FieldThreeEndsInBf
                             ? third.size() >= 2 && third.substr(third.size() - 2) == "bf"
                             : third != "AM" && third != "PM";
    if (realign) {
        int last = 0;
        for (int n = 1; n <= 24; ++n) {
            if (!f[static_cast<std::size_t>(n)].empty()) last = n;
        }
        // Judged by the last non-empty field rather than the counter, so trailing blanks never
        // refuse a line.
        if (last > 23) return false;
        // Copies downward from the top so that every field moves before it is overwritten; field 3
        // ends up as a copy of field 2, and the counter itself is left unchanged.
        for (int m = std::min(counter + 1, 25); m >= 3; --m) {
            f[static_cast<std::size_t>(m)] = f[static_cast<std::size_t>(m - 1)];
        }
    }
    return true;
}

TEST(SplitLine, AgreesWithThePlainRuleOnRandomLines) {
    std::mt19937 rng(5);
    // The 7- and 13-blank pieces straddle Full's break limits; the tab, NUL and 0xE9 pieces are
    // non-blank bytes that must be kept in fields.
    const std::string pieces[] = {" ",     "  ",  "      ", "       ", std::string(13, ' '),
                                  "x.nbf", "AM",  "PM",     "5200",    std::string("\t\0", 2),
                                  "\xe9",  "-.04"};
    for (int round = 0; round < 20000; ++round) {
        std::string line;
        const int count = static_cast<int>(rng() % 60);
        for (int i = 0; i < count; ++i) line += pieces[rng() % std::size(pieces)];
        for (const ReaderRules& rules : {ReaderRules::Full(), ReaderRules::LoadStep()}) {
            std::vector<std::string> expected;
            int counter = 0;
            const bool ok = PlainSplit(line, rules, expected, counter);
            CorrectionRecord r;
            // Success must agree first; counters and fields are only compared for lines both sides
            // accept.
            ASSERT_EQ(SplitLine(line, rules, r), ok) << '"' << line << '"';
            if (!ok) continue;
            EXPECT_EQ(r.fieldCounter, counter) << '"' << line << '"';
            for (int n = 1; n <= 24; ++n) {
                ASSERT_EQ(r.Field(n), expected[static_cast<std::size_t>(n)])
                    << "field " << n << " of \"" << line << '"';
            }
        }
    }
}

struct Read {
    ReadFailure failure;
    // records[i][n - 1] holds field n of record i.
    std::vector<std::vector<std::string>> records;  // fields 1..24 of each record
    std::vector<std::size_t> lines;
};

// ReadFailure tests true when it holds a failure; a failed opening is returned with no records.
Read ReadAll(CorrectionReader& reader, ReadFailure opening) {
    Read result;
    result.failure = opening;
    if (opening) return result;
    CorrectionRecord r;
    while (!reader.AtEnd()) {
        // A failing NextRecord leaves its failure in result.failure, and reading stops at the
        // first one.
        if (!reader.NextRecord(r, result.failure)) break;
        std::vector<std::string> fields;
        for (int n = 1; n <= 24; ++n) fields.emplace_back(r.Field(n));
        result.records.push_back(fields);
        result.lines.push_back(r.lineNumber);
    }
    // The reader is closed once reading stops, whether at the end or on a failure.
    reader.Close();
    return result;
}

Read ReadFile(const std::string& name, ReaderRules rules = ReaderRules::Full()) {
    ReadFailure opening;
    CorrectionReader reader(kData + name, rules, opening);
    return ReadAll(reader, opening);
}

Read ReadText(std::string content, ReaderRules rules = ReaderRules::Full()) {
    ReadFailure opening;
    // The in-memory reader takes "correc.txt" as the name its messages show.
    CorrectionReader reader(std::move(content), "correc.txt", rules, opening);
    return ReadAll(reader, opening);
}

TEST(CorrectionReader, RealisticMixedHistory) {
    const Read read = ReadFile("history_mixed.txt");
    ASSERT_FALSE(read.failure) << read.failure.Message();
    ASSERT_EQ(read.records.size(), 3u);
    EXPECT_EQ(read.lines, (std::vector<std::size_t>{6, 7, 8}));
    // Fields 5, 7, 9, 12, 13, 15, 19, 24 of each line, after re-alignment.
    const std::vector<std::vector<std::string>> expected = {
        {"5200", "5289", ".13624", "1.0213", ".0821", "-.0412", "F", "62"},
        {"5201", "5290", ".1301", "1.0198", ".0799", "-.0399", "C", "0"},
        {"5202", "5291", ".12", "1.01", ".08", "-.04", "F", "100"},
    };
    const int used[] = {5, 7, 9, 12, 13, 15, 19, 24};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        for (std::size_t j = 0; j < 8; ++j) {
            // used holds 1-based field numbers, and the record vector is 0-based, hence the minus
            // one.
            EXPECT_EQ(read.records[i][static_cast<std::size_t>(used[j] - 1)], expected[i][j])
                << "record " << i << " field " << used[j];
        }
    }
    // Field 4 keeps the raw byte 0xE9 unconverted; the literal is split because "a" is a hex digit
    // and would otherwise join the escape.
    EXPECT_EQ(read.records[2][3],
              "Montr\xe9"
              "al.nbf");
}

TEST(CorrectionReader, TrailingBlanksFixture) {
    const Read read = ReadFile("history_trailing_blanks.txt");
    ASSERT_FALSE(read.failure) << read.failure.Message();
    ASSERT_EQ(read.records.size(), 3u);
    for (const auto& fields : read.records) {
        // fields[3] is field 4 and fields[23] is field 24, so trailing blanks have neither blocked
        // re-alignment nor displaced the last field.
        EXPECT_EQ(fields[3], "Atlanta.nbf");
        EXPECT_EQ(fields[23], "0");
    }
}

TEST(CorrectionReader, Failures) {
    struct Case {
        const char* file;
        ReadFailure::Kind kind;
        std::size_t line;
        std::size_t recordsBefore;
        const char* message;
    };
    const Case cases[] = {
        {"missing.txt", ReadFailure::Kind::CannotOpen, 0, 0, "does not exist or cannot be opened"},
        {"", ReadFailure::Kind::NotRegularFile, 0, 0, "is not a regular file (it is a folder)"},
        {"history_no_header.txt", ReadFailure::Kind::NoHeader, 0, 0, "has no header line"},
        {"history_header_only.txt", ReadFailure::Kind::NoRecord, 0, 0, "has no data line"},
        {"history_field25.txt", ReadFailure::Kind::BeyondLimits, 5, 2,
         "Line 5 of " CORVANE_TEST_DATA "/core/history_field25.txt has more than 24 fields"},
        {"history_realign_overflow.txt", ReadFailure::Kind::BeyondLimits, 2, 0, "Line 2 of"},
    };
    for (const Case& c : cases) {
        Read read = ReadFile(c.file);
        // With the header followed by nothing, opening succeeds and ReadAll sees AtEnd at once, so
        // the NoRecord failure only appears on an explicit NextRecord.
        if (read.failure.kind == ReadFailure::Kind::None) {
            // A file that ends right after its header opens; asking for a record then fails.
            ReadFailure opening;
            CorrectionReader reader(kData + c.file, ReaderRules::Full(), opening);
            CorrectionRecord r;
            EXPECT_FALSE(reader.NextRecord(r, read.failure));
        }
        EXPECT_EQ(read.failure.kind, c.kind) << c.file;
        EXPECT_EQ(read.failure.line, c.line) << c.file;
        EXPECT_EQ(read.records.size(), c.recordsBefore) << c.file;
        EXPECT_NE(read.failure.Message().find(c.message), std::string::npos)
            << read.failure.Message();
        // Every message names the full path it was given, including the data folder prefix.
        EXPECT_NE(read.failure.Message().find(kData + c.file), std::string::npos);
    }
}

TEST(CorrectionReader, LineEndsAndBytes) {
    // Lone CR ends the header, LF and CR LF the data lines; the last line has no end mark.
    const Read read = ReadFile("history_nasty_bytes.txt");
    ASSERT_FALSE(read.failure) << read.failure.Message();
    ASSERT_EQ(read.records.size(), 4u);
    EXPECT_EQ(read.lines, (std::vector<std::size_t>{3, 4, 5, 6}));
    EXPECT_EQ(read.records[0][3], "At\tlanta.nbf");  // a tab belongs to the field
    EXPECT_EQ(read.records[0][4], "5200");
    // A NUL byte in field 11 is kept as a character of that field.
    EXPECT_EQ(read.records[1][10], std::string(1, '\0'));
    EXPECT_EQ(read.records[1][23], "62");
    EXPECT_EQ(read.records[2], std::vector<std::string>(24));  // the blank line
    EXPECT_EQ(read.records[3][4], "5201");

    struct Case {
        std::string content;
        std::size_t records;
    };
    // A lone CR, an LF and a CR LF each end one line, so "\r\r\n" is two ends and makes a blank
    // record. A final line end opens no further record, e.g. the first case gives 1 and the
    // second, with one more CR LF, gives 2. The header must be exactly "  date", with or without
    // an end of its own; "  dateX" reads no record.
    const Case cases[] = {
        {"  date\r\n1 2 PM\r\n", 1},
        {"  date\r\n1 2 PM\r\n\r\n", 2},
        {"  date\n1\n2\n", 2},
        {"  date\r1\r2", 2},
        {"  date\r\r\n1", 2},
        {"  dateX\r\n", 0},
        {"  date", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadText(c.content).records.size(), c.records) << c.content;
    }
}

// Large files with only one kind of line end read in linear time.
TEST(CorrectionReader, LongFilesWithOneKindOfLineEnd) {
    for (const char* end : {"\r", "\n", "\r\n"}) {
        std::string content = std::string("  date") + end;
        const std::string line = Join(kAmPm, {3}) + end;
        // About 200,000 data lines after a one-line header, so the last record is numbered
        // 200,001.
        for (int i = 0; i < 200'000; ++i) content += line;
        const Read read = ReadText(content);
        ASSERT_FALSE(read.failure);
        EXPECT_EQ(read.records.size(), 200'000u);
        EXPECT_EQ(read.lines.back(), 200'001u);
    }
}

// Everything one reading gives: the records (fields read after asking AtEnd, which must not
// move them), AtEnd after each record, and the failure that ended it.
struct Trace {
    ReadFailure::Kind kind = ReadFailure::Kind::None;
    std::size_t failureLine = 0;
    std::vector<std::string> records;  // line number, AtEnd and fields joined with '|'
    // Defaulted equality lets a chunked trace be compared with the in-memory one in a single
    // expectation.
    bool operator==(const Trace&) const = default;
};

Trace TraceOf(CorrectionReader& reader, const ReadFailure& opening) {
    Trace t;
    ReadFailure f = opening;
    CorrectionRecord r;
    // Unlike ReadAll, AtEnd is not asked before each record, so the failure from asking past the
    // last record is captured too.
    while (!f && reader.NextRecord(r, f)) {
        std::string joined = std::to_string(r.lineNumber) + (reader.AtEnd() ? "E|" : "|");
        for (int n = 1; n <= 24; ++n) joined.append(r.Field(n)).push_back('|');
        t.records.push_back(std::move(joined));
    }
    t.kind = f.kind;
    t.failureLine = f.line;
    return t;
}

class ChunkedFile : public ::testing::Test {
  protected:
    // Removes the file with an error code so a missing file does not throw.
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
    Trace FromFile(const std::string& content, std::size_t chunk,
                   ReaderRules rules = ReaderRules::Full()) {
        // Written in binary so the line ends reach the file byte for byte.
        std::ofstream(path_, std::ios::binary | std::ios::trunc) << content;
        ReadFailure opening;
        // The fourth argument is the number of bytes fetched per read, which is the variable under
        // test.
        CorrectionReader reader(path_, rules, opening, chunk);
        return TraceOf(reader, opening);
    }
    static Trace FromMemory(const std::string& content, ReaderRules rules = ReaderRules::Full()) {
        ReadFailure opening;
        CorrectionReader reader(content, "x", rules, opening);
        return TraceOf(reader, opening);
    }
    // The seed and the fixture's address keep concurrent runs from sharing one file.
    const std::string path_ =
        (std::filesystem::temp_directory_path() /
         ("corvane_chunked_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
          "_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".txt"))
            .string();
};

// Reading a file a few bytes at a time gives what reading it whole gives: CR LF split between
// two reads, a line longer than the buffer, the header after the first read, no final end mark.
TEST_F(ChunkedFile, SameAsReadingWhole) {
    const std::string line = Join(kAmPm, {2});
    const std::string longLine = Join(kAmPm, {1}) + std::string(3000, ' ');
    const std::string cases[] = {
        "  date\r\n" + line + "\r\n" + line + "\r\n",
        "  date\r\n" + line + "\r\n" + line,                  // no end mark after the last line
        "  date\r\n" + line + "\r\n\r\n",                     // a blank last line
        "  date\r" + line + "\r" + line + "\r",               // lone CRs
        "  date\r\r\n" + line + "\n\r" + line + "\r\n\n",     // mixed
        std::string(5000, 'x') + "\n  dat\n  date\n" + line,  // the header far in
        "  date\n" + longLine + "\n" + line + "\n" + longLine,
        "  date\n" + line + "\r\n" + line + "  x  y  z  " + std::string(100, 'w') + "\n",  // 25+
        "no header\r\n",
        "  date\r\n",
        "  date",
        "",
    };
    for (const std::string& content : cases) {
        for (const ReaderRules& rules : {ReaderRules::Full(), ReaderRules::LoadStep()}) {
            const Trace whole = FromMemory(content, rules);
            // Chunks from 1 byte to 1 MiB, covering reads shorter than the header and reads longer
            // than the whole file.
            for (std::size_t chunk : {1, 2, 3, 7, 8, 64, 1000, 1 << 20}) {
                EXPECT_EQ(FromFile(content, chunk, rules), whole)
                    << "chunk " << chunk << " of \"" << content.substr(0, 80) << "\"";
            }
        }
    }
    // Every place of a CR LF against the end of a read.
    const std::string content = "  date\r\n" + line + "\r\n" + line + "\r\n";
    const Trace whole = FromMemory(content);
    ASSERT_EQ(whole.records.size(), 2u);
    EXPECT_EQ(whole.records[1].substr(0, 3), "3E|");
    // Running the chunk size up to the content length plus one puts each CR LF across a read
    // boundary at some size.
    for (std::size_t chunk = 4; chunk <= content.size() + 1; ++chunk) {
        ASSERT_EQ(FromFile(content, chunk), whole) << "chunk " << chunk;
    }
}

TEST_F(ChunkedFile, LinesOfAMegabyteAndMore) {
    // A line of 1 MiB, the longest read: one record whose first field is the whole line, then a
    // normal line. One byte more is a line too long, named by its number.
    const std::string huge(CorrectionReader::kMaxLineBytes, 'h');
    const std::string content = "  date\n" + huge + "\r\n1 2 PM\r\n" + huge;
    for (std::size_t chunk : {std::size_t{4096}, CorrectionReader::kDefaultChunkBytes}) {
        const Trace t = FromFile(content, chunk);
        ASSERT_EQ(t.records.size(), 3u) << chunk;
        // The first record's field 1 holds the whole line; its trace is "2|", the line, then a '|'
        // after field 1 and after each of the 23 empty fields, hence 2 + size + 24.
        EXPECT_EQ(t.records[0].substr(0, 10), "2|" + huge.substr(0, 8));
        EXPECT_EQ(t.records[0].size(), 2 + huge.size() + 24);
        EXPECT_EQ(t.records[1].substr(0, 9), "3|1|2|PM|");
        EXPECT_EQ(t.records[2].substr(0, 3), "4E|");
        EXPECT_EQ(t.kind, ReadFailure::Kind::NoRecord);
        EXPECT_EQ(t.failureLine, 4u);

        const Trace longer = FromFile("  date\n1 2 PM\r\n" + huge + "h\r\n1 2 PM\r\n", chunk);
        ASSERT_EQ(longer.records.size(), 1u) << chunk;
        EXPECT_EQ(longer.kind, ReadFailure::Kind::LineTooLong);
        EXPECT_EQ(longer.failureLine, 3u);
    }
}

TEST_F(ChunkedFile, RandomFilesAtRandomChunkSizes) {
    std::mt19937 rng(23);
    const std::string pieces[] = {
        "  date", " ",  "   ",  std::string(9, ' '),  "x.nbf", "PM", "5200",
        "\r",     "\n", "\r\n", std::string("\0", 1), "\xe9",  "q"};
    for (int round = 0; round < 300; ++round) {
        std::string content;
        const int count = static_cast<int>(rng() % 120);
        for (int i = 0; i < count; ++i) content += pieces[rng() % std::size(pieces)];
        const Trace whole = FromMemory(content);
        // Chunk sizes 1 to 40, small enough that headers and line ends often straddle reads.
        const std::size_t chunk = 1 + rng() % 40;
        ASSERT_EQ(FromFile(content, chunk), whole) << "chunk " << chunk << " of \"" << content;
    }
}

TEST(CorrectionReader, ArbitraryBytesNeverCrash) {
    std::mt19937 rng(11);
    // The explicit length 17 keeps the embedded NUL and the bytes after it in the alphabet.
    const std::string alphabet = std::string("  ab5.bf\r\n\t\0\xe9PMA", 17);
    for (int round = 0; round < 500; ++round) {
        std::string content = (round % 2) ? "  date\r\n" : "";
        const int length = static_cast<int>(rng() % 400);
        for (int i = 0; i < length; ++i) content.push_back(alphabet[rng() % alphabet.size()]);
        const Read read =
            ReadText(content, (round % 3) ? ReaderRules::Full() : ReaderRules::LoadStep());
        // The bound holds because each record consumes at least one byte of content.
        EXPECT_LE(read.records.size(), content.size());
    }
}

}  // namespace
}  // namespace corvane
