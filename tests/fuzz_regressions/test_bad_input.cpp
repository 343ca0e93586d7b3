// Files that other programs or accidents may leave in the folder: the readers must end with a
// message naming the file (and line) at fault, keep everything read before it, and never crash.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/settings_file.h"
#include "core/correction_history.h"
#include "property.h"
#include "support/settings_text.h"
#ifdef CORVANE_TEST_SEASONAL
#include "analysis/seasonal_analysis.h"
#endif
#ifdef CORVANE_TEST_PLOT
#include "graphs/plot.h"
#endif

namespace corvane {
namespace {

// The bytes of a literal, NULs included.
template <std::size_t N>
std::string Raw(const char (&text)[N]) {
    return std::string(text, N - 1);
}

const std::string kHeader = "  date      time      file        first  to  last   n\r\n";

// One data line with `fields` blank-separated fields "f1" ... ; field 3 is "PM".
std::string DataLine(int fields) {
    std::string line = "5/17/2016 2:30:05 PM";
    for (int n = 4; n <= fields; ++n) line += " f" + std::to_string(n);
    return line;
}

// A line that reads well after the one under test: nothing behind a bad line may be lost.
const std::string kGoodLine = "5/18/2016 2:30:05 PM b.nbf 5900 to 5989 88\r\n";

struct HistoryCase {
    const char* name;
    std::string bytes;
    bool hasHeader;
    // 0 when every line reads; otherwise the line (1-based) that goes beyond the limits.
    std::size_t badLine;
    std::size_t goodRecords;  // records read with the full readers' rules
    ReadFailure::Kind badKind = ReadFailure::Kind::BeyondLimits;
};

std::vector<HistoryCase> HistoryCases() {
    const std::string mb(1 << 20, 'x');
    std::string manyFields;
    for (int i = 0; i < (1 << 19); ++i) manyFields += "1 ";
    return {
        {"empty", "", false, 0, 0},
        {"header only", "NUBRA history\r\n" + kHeader, true, 0, 0},
        {"header only without line end", "  date", true, 0, 0},
        {"1 MiB line, one field",
         kHeader + "5/17/2016 2:30:05 PM " + mb.substr(25) + ".nbf\r\n" + kGoodLine, true, 0, 2},
        {"line longer than 1 MiB", kHeader + "5/17/2016 2:30:05 PM " + mb + ".nbf\r\n" + kGoodLine,
         true, 2, 1, ReadFailure::Kind::LineTooLong},
        {"1 MB line of fields", kHeader + manyFields + "\r\n" + kGoodLine, true, 2, 1},
        {"1 MB line without end, no header", mb, false, 0, 0},
        {"24 fields", kHeader + DataLine(24) + "\r\n" + kGoodLine, true, 0, 2},
        {"25 fields", kHeader + DataLine(24) + " f25\r\n" + kGoodLine, true, 2, 1},
        {"NUL bytes",
         kHeader + Raw("5/17/2016 2:30\0:05 PM a\0.nbf 5900\0 to 5989\r\n\0\0\0\r\n") + kGoodLine,
         true, 0, 3},
        {"NUL before the header", Raw("\0\0\r\n") + kHeader + kGoodLine, true, 0, 1},
        {"invalid UTF-8",
         kHeader +
             "5/17/2016 2:30:05 PM Montr\xE9"
             "al.nbf \xFF\xFE 5900 \xC3( 5989 \xED\xA0\x80\r\n" +
             kGoodLine,
         true, 0, 2},
    };
}

TEST(BadHistory, ReaderNamesTheFileAndLineAndReadsOn) {
    for (const HistoryCase& c : HistoryCases()) {
        SCOPED_TRACE(c.name);
        for (const ReaderRules& rules : {ReaderRules::Full(), ReaderRules::LoadStep()}) {
            ReadFailure failure;
            CorrectionReader reader(c.bytes, "correc.txt", rules, failure);
            if (!c.hasHeader) {
                EXPECT_EQ(failure.kind, ReadFailure::Kind::NoHeader);
                EXPECT_NE(failure.Message().find("correc.txt"), std::string::npos);
                continue;
            }
            ASSERT_FALSE(failure);
            std::size_t good = 0;
            CorrectionRecord record;
            for (;;) {
                ReadFailure next;
                if (reader.NextRecord(record, next)) {
                    ++good;
                    continue;
                }
                if (next.kind == ReadFailure::Kind::NoRecord) break;
                EXPECT_EQ(next.kind, c.badKind);
                EXPECT_EQ(next.line, c.badLine);
                EXPECT_NE(
                    next.Message().find("Line " + std::to_string(c.badLine) + " of correc.txt"),
                    std::string::npos)
                    << next.Message();
            }
            if (rules.trimLeadingBlanks) {
                EXPECT_EQ(good, c.goodRecords);
            }
            reader.Close();
        }
    }
}

TEST(BadHistory, FieldsKeepTheirBytes) {
    CorrectionRecord r;
    const std::string nul = Raw("a\0b");
    const std::string withNul = "5/17/2016 2:30:05 PM " + nul + ".nbf 5900 x 5989";
    ASSERT_TRUE(SplitLine(withNul, ReaderRules::Full(), r));
    EXPECT_EQ(r.Field(4), nul + ".nbf");
    EXPECT_EQ(r.Midpoint(), 5944.5);
    const std::string codePage =
        "5/17/2016 14:30 Montr\xE9\xFF.nbf 59\xC3\x28"
        "00 x 5989";
    ASSERT_TRUE(SplitLine(codePage, ReaderRules::Full(), r));
    EXPECT_EQ(r.Field(4), "Montr\xE9\xFF.nbf");  // re-aligned: the name ends in "bf"
    EXPECT_EQ(r.Number(5), 5900);                // stray bytes are passed over
    EXPECT_EQ(r.Field(24), "");
}

TEST(BadHistory, WholeReadersSurviveAndSayWhy) {
    for (const HistoryCase& c : HistoryCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fuzz::HistoryFullProperty(c.bytes), "");
        EXPECT_EQ(fuzz::HistoryLoadStepProperty(c.bytes), "");
        const bool readable = c.hasHeader && c.badLine == 0 && c.goodRecords > 0;
#ifdef CORVANE_TEST_SEASONAL
        SeasonalInput input;
        input.yearText = "2017";
        input.monthText = "5";
        input.dayText = "1";
        input.includePriorYears = true;
        const SeasonalResult seasonal = SeasonalAnalysisOfContent(c.bytes, "correc.txt", input);
        EXPECT_EQ(static_cast<bool>(seasonal.failure), !readable);
        if (seasonal.failure) {
            EXPECT_NE(seasonal.failure.Message().find("correc.txt"), std::string::npos);
            EXPECT_FALSE(seasonal.averagesFormed);
        }
#endif
#ifdef CORVANE_TEST_PLOT
        PlotInputs in;
        in.historyPath = "correc.txt";
        in.numDaysText = "720";
        in.monthText = "5";
        in.dayText = "1";
        in.yearText = "2017";
        in.checked.fill(true);
        const PlotResult plot = ComputePlotFromContent(in, c.bytes, "correc.txt");
        EXPECT_EQ(plot.failure.empty(), readable) << plot.failure;
        if (!plot.failure.empty()) {
            EXPECT_NE(plot.failure.find("correc.txt"), std::string::npos) << plot.failure;
            EXPECT_TRUE(plot.ops.empty());
        }
#endif
    }
}

// A complete settings file as Close Program writes it, with a value in every line that differs
// from its default.
const testkit::SettingsText kSettings{.reserved = "7",
                                      .folder = "c:\\nubra",
                                      .days = "1,0,1,0,1,0,1",
                                      .hour = "17",
                                      .minutes = "45",
                                      .schedulerOn = true,
                                      .closeAfterRun = "1",
                                      .graphChoices = "365,0,1,0,1,0,1,0,1,0,1",
                                      .includePriorYears = true};
const std::size_t kSettingsLines = kSettings.Lines().size();

// What was read from the first `complete` lines is exactly what they hold, and nothing is
// invented for lines the file does not reach at all.
void ExpectLinesKept(const SettingsRead& r, std::size_t complete, std::size_t reached) {
    if (complete >= 1) {
        EXPECT_EQ(r.reservedField, 7);
    }
    if (complete >= 2) {
        EXPECT_EQ(r.siteName, "Atlanta");
    }
    if (complete >= 3) {
        EXPECT_EQ(r.folder, "c:\\nubra");
    }
    if (complete >= 4) {
        EXPECT_EQ(r.period, 60);
    }
    if (complete >= 5) {
        EXPECT_EQ(r.days, (std::vector<bool>{true, false, true, false, true, false, true}));
    }
    if (complete >= 6) {
        EXPECT_EQ(r.hour, 17);
    }
    if (complete >= 7) {
        EXPECT_EQ(r.minutes, 45);
    }
    if (complete >= 8) {
        EXPECT_EQ(r.schedulerOn, true);
    }
    if (complete >= 9) {
        EXPECT_EQ(r.closeAfterRun, true);
    }
    if (complete >= 10) {
        ASSERT_TRUE(r.graphChoices);
        EXPECT_EQ(std::get<double>((*r.graphChoices)[0]), 365);
        EXPECT_EQ(std::get<double>((*r.graphChoices)[10]), 1);
    }
    if (complete >= 11) {
        EXPECT_EQ(r.includePriorYears, true);
    }
    if (reached < 8) {
        EXPECT_FALSE(r.schedulerOn.has_value());
    }
    if (reached < 10) {
        EXPECT_FALSE(r.graphChoices);
    }
    if (reached < 11) {
        EXPECT_FALSE(r.includePriorYears.has_value());
    }
}

TEST(BadSettings, CutOffInEveryLine) {
    const std::string full = kSettings.Bytes();
    std::size_t complete = 0;  // lines whose line end is inside the cut
    for (std::size_t cut = 0; cut <= full.size(); ++cut) {
        if (cut >= 2 && full.compare(cut - 2, 2, "\r\n") == 0) ++complete;
        SCOPED_TRACE("cut after byte " + std::to_string(cut));
        const std::string part = full.substr(0, cut);
        const SettingsRead r = ParseSettings(part);
        const bool atLineEnd = cut == 0 || (cut >= 2 && full.compare(cut - 2, 2, "\r\n") == 0);
        ExpectLinesKept(r, complete, atLineEnd ? complete : complete + 1);
        // A file that ends before line 8 is a failure (the first-use message); lines 8 to 11 are
        // optional. A cut inside line 10's list of items is a failure too.
        if (atLineEnd) {
            EXPECT_EQ(r.failed, complete < 7) << part;
        }
        EXPECT_EQ(fuzz::SettingsProperty(part), "");
    }
}

TEST(BadSettings, RandomBytes) {
    std::mt19937 random(20161);
    for (int i = 0; i < 300; ++i) {
        std::string bytes(random() % 400, '\0');
        for (char& c : bytes) c = static_cast<char>(random() % 256);
        if (i % 3 == 0) {
            // Mostly line ends, digits and commas, to get further into the file.
            const char alphabet[] = "\r\n01,\" 7-.e";
            for (char& c : bytes) c = alphabet[random() % (sizeof alphabet - 1)];
        }
        SCOPED_TRACE(i);
        const SettingsRead r = ParseSettings(bytes);
        EXPECT_LE(r.days.size(), 7u);
        if (r.hour) {
            EXPECT_TRUE(*r.hour >= 0 && *r.hour <= 23);
        }
        EXPECT_EQ(fuzz::SettingsProperty(bytes), "");
        // Random bytes after a complete file change nothing that was read.
        const SettingsRead whole = ParseSettings(kSettings.Bytes() + bytes);
        EXPECT_FALSE(whole.failed);
        ExpectLinesKept(whole, kSettingsLines, kSettingsLines);
    }
    EXPECT_TRUE(ParseSettings(std::nullopt).failed);
}

TEST(BadRequest, OnlyTwentyAsANumberIsARequest) {
    const std::string digits(10 << 20, '9');  // stands for a file of 2 GB of digits
    struct Case {
        const char* name;
        std::optional<std::string> content;
        double code;
    };
    const std::vector<Case> cases = {
        {"no file", std::nullopt, 0},
        {"empty", "", 0},
        {"request", "20\r\n", 20},
        {"acknowledged", RequestAcknowledgement(), 21},
        {"without line end", "20", 20},
        {"blanks around", "   20   \r\n", 20},
        {"blanks inside", "2 0\r\n", 0},
        {"text", "twenty\r\n", 0},
        {"number and text", "20 runs\r\n", 0},
        {"NUL after", std::string("20\0", 3), 0},
        {"10 MB of digits", digits, 0},
        {"20 then 10 MB of digits", "20" + digits, 0},
        {"10 MB of digits on the next line", "20\r\n" + digits, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double code = ParseRequestCode(c.content);
        EXPECT_EQ(code, c.code);
        EXPECT_TRUE(std::isfinite(code));
        if (c.content) {
            EXPECT_EQ(fuzz::RequestProperty(*c.content), "");
        }
    }
}

}  // namespace
}  // namespace corvane
