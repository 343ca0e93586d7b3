// Reading and writing cvrtinit.txt, corvaneopen.txt and imcode.txt.
#include <gtest/gtest.h>

#include "app/settings_file.h"

namespace corvane {
namespace {

const char* const kSevenLines = "5\r\nBoise\r\nc:\\fc\r\n45\r\n1,0,1,0,1,0,1\r\n17\r\n15\r\n";

// Every field gets a value that is hard to write back. The site name has leading spaces, quotes
// and a comma, plus bytes outside ASCII. The folder is quoted and holds a comma. The minutes are
// fractional. One graph choice contains a comma and quotes, and another is empty (monostate).
Settings Sample() {
    Settings v;
    v.reservedField = 3;
    v.siteName = "  St. \"Paul\", MN \xE9\x80";
    v.folder = "\"c:\\nubra, forecasts\"";
    v.period = 90;
    v.days = {true, true, false, true, false, true, true};
    v.hour = 23;
    v.minutes = 30.5;
    v.schedulerOn = true;
    v.closeAfterRun = true;
    v.graphChoices = DefaultGraphChoices();
    v.graphChoices[0] = std::string("365, \"or\" so");
    v.graphChoices[4] = std::monostate{};
    v.includePriorYears = true;
    return v;
}

TEST(SettingsFile, WritesElevenLinesInTheirForms) {
    Settings v;
    v.siteName = "Atlanta";
    v.folder = "c:\\nubra";
    v.period = 60;
    v.days = {true, true, true, true, true, true, true};
    v.minutes = 30;
    EXPECT_EQ(FormatSettings(v),
              "0\r\nAtlanta\r\nc:\\nubra\r\n60\r\n1,1,1,1,1,1,1\r\n0\r\n30\r\n0\r\n0\r\n"
              ",,,,,,,,,,\r\n0\r\n");
    v.graphChoices = DefaultGraphChoices();
    const std::string bytes = FormatSettings(v);
    EXPECT_NE(bytes.find("\r\n180,1,0,0,1,1,0,1,1,0,0\r\n"), std::string::npos) << bytes;
}

// ParseSettings returns optionals, so each field is compared through its optional against the
// value that was written.
TEST(SettingsFile, RoundTripKeepsCommasQuotesAndBlanks) {
    const Settings v = Sample();
    const SettingsRead r = ParseSettings(FormatSettings(v));
    ASSERT_FALSE(r.failed);
    EXPECT_EQ(r.reservedField, 3);
    EXPECT_EQ(r.siteName, v.siteName);
    EXPECT_EQ(r.folder, v.folder);
    EXPECT_EQ(r.period, 90);
    EXPECT_EQ(r.days, (std::vector<bool>{true, true, false, true, false, true, true}));
    EXPECT_EQ(r.hour, 23);
    EXPECT_EQ(r.minutes, 30.5);
    EXPECT_EQ(r.schedulerOn, true);
    EXPECT_EQ(r.closeAfterRun, true);
    ASSERT_TRUE(r.graphChoices);
    EXPECT_EQ(*r.graphChoices, v.graphChoices);
    EXPECT_EQ(r.includePriorYears, true);
}

TEST(SettingsFile, OlderFilesEndEarlyWithoutFailing) {
    const std::string seven = kSevenLines;
    struct Case {
        std::string bytes;
        bool scheduler, check1, graphs, priorYears;
    };
    const Case cases[] = {
        {seven, false, false, false, false},
        {seven + "\r\n  \r\n", false, false, false, false},  // blank lines count as the end
        {seven + "1\r\n", true, false, false, false},
        {seven + "1\r\n0\r\n", true, true, false, false},
        {seven + "1\r\n0\r\n\"365\",0,1,,1,1,0,1,1,0,0\r\n", true, true, true, false},
        {seven + "1\r\n0\r\n,,,,,,,,,,\r\n1", true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        const SettingsRead r = ParseSettings(c.bytes);
        EXPECT_FALSE(r.failed);
        EXPECT_EQ(r.siteName, "Boise");
        EXPECT_EQ(r.hour, 17);
        EXPECT_EQ(r.minutes, 15);
        EXPECT_EQ(r.schedulerOn.has_value(), c.scheduler);
        EXPECT_EQ(r.closeAfterRun.has_value(), c.check1);
        EXPECT_EQ(r.graphChoices.has_value(), c.graphs);
        EXPECT_EQ(r.includePriorYears.has_value(), c.priorYears);
    }
    // A quoted item becomes a string with its quotes removed. A bare number reads as a double (1 →
    // 1.0). An empty item reads as monostate.
    const SettingsRead quoted = ParseSettings(seven + "1\r\n0\r\n\"365\",0,1,,1,1,0,1,1,0,0\r\n");
    EXPECT_EQ((*quoted.graphChoices)[0], Item(std::string("365")));
    EXPECT_EQ((*quoted.graphChoices)[2], Item(1.0));
    EXPECT_EQ((*quoted.graphChoices)[3], Item(std::monostate{}));
}

TEST(SettingsFile, FailureKeepsWhatWasReadBeforeIt) {
    // A missing file fails with nothing read.
    const SettingsRead none = ParseSettings(std::nullopt);
    EXPECT_TRUE(none.failed);
    EXPECT_FALSE(none.reservedField);

    // An hour index outside 0..23 is never taken over.
    const SettingsRead hour =
        ParseSettings(std::string("0\r\nBoise\r\nc:\\fc\r\n45\r\n1,0,1,0,1,0,1\r\n24\r\n15\r\n"));
    // Lines before the bad hour are kept, while the hour and the minutes stay unset.
    EXPECT_TRUE(hour.failed);
    EXPECT_EQ(hour.siteName, "Boise");
    EXPECT_EQ(hour.period, 45);
    EXPECT_EQ(hour.days.size(), 7u);
    EXPECT_FALSE(hour.hour);
    EXPECT_FALSE(hour.minutes);

    const struct {
        std::string bytes;
        std::size_t days;
        bool minutes;
    } cases[] = {
        {"0\r\nBoise\r\n", 0, false},                                        // ends before line 4
        {"0\r\nBoise\r\nc:\\fc\r\nabc\r\n", 0, false},                       // malformed period
        {"0\r\nB\r\nc\r\n45\r\n1,1,2,1,1,1,1\r\n3\r\n5\r\n", 2, false},      // box state 2
        {"0\r\nB\r\nc\r\n45\r\n1,1,1\r\n3\r\n5\r\n", 3, false},              // items missing
        {"0\r\nB\r\nc\r\n45\r\n1,1,1,1,1,1,1\r\n23.5\r\n5\r\n", 7, false},   // hour 24
        {"0\r\nB\r\nc\r\n45\r\n1,1,1,1,1,1,1\r\n2\r\n5\r\n7\r\n", 7, true},  // SchedulerOn 7
        {"0\r\nB\r\nc\r\n45\r\n1,1,1,1,1,1,1\r\n2\r\n5\r\n0\r\n0\r\n180,1\r\n", 7, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        const SettingsRead r = ParseSettings(c.bytes);
        EXPECT_TRUE(r.failed);
        EXPECT_EQ(r.days.size(), c.days);
        EXPECT_EQ(r.minutes.has_value(), c.minutes);
    }
    // Line 10 with two items: those two are taken over the defaults, then reading stops.
    const SettingsRead partial =
        ParseSettings(std::string("0\r\nB\r\nc\r\n45\r\n1,1,1,1,1,1,1\r\n2\r\n5\r\n0\r\n0\r\n"
                                  "90,0\r\n1\r\n"));
    ASSERT_TRUE(partial.graphChoices);
    EXPECT_EQ((*partial.graphChoices)[0], Item(90.0));
    EXPECT_EQ((*partial.graphChoices)[1], Item(0.0));
    EXPECT_EQ((*partial.graphChoices)[4], Item(1.0));
    EXPECT_FALSE(partial.includePriorYears.has_value());
}

// Double quotes around an item are removed when it is read, so a number written in quotes reads
// as that number wherever a number is stored.
TEST(SettingsFile, QuotedNumbersReadAsNumbers) {
    // Quotes are stripped before a number is parsed. The spaces inside " 1 " are trimmed the same
    // way as unquoted spaces.
    const SettingsRead r = ParseSettings(std::string(
        "\"5\"\r\nBoise\r\nc:\\fc\r\n\"60\"\r\n\"1\",0,\" 1 \",0,1,0,\"1\"\r\n\"17\"\r\n"
        "\"15.5\"\r\n\"1\"\r\n\"1\"\r\n\"365\",1,0,0,1,1,0,1,1,0,0\r\n\"1\"\r\n"));
    ASSERT_FALSE(r.failed);
    EXPECT_EQ(r.reservedField, 5);
    EXPECT_EQ(r.period, 60);
    EXPECT_EQ(r.days, (std::vector<bool>{true, false, true, false, true, false, true}));
    EXPECT_EQ(r.hour, 17);
    EXPECT_EQ(r.minutes, 15.5);
    EXPECT_EQ(r.schedulerOn, true);
    EXPECT_EQ(r.closeAfterRun, true);
    EXPECT_EQ(r.includePriorYears, true);
    // The graph window stores the text of its days box in quotes: it stays a text.
    EXPECT_EQ((*r.graphChoices)[0], Item(std::string("365")));

    // Quotes around something that is not a number still fail, and so does a quoted hour 24.
    for (const char* bad : {"\"\"", "\"sixty\"", "\"6 0\"", "\"60 days\""}) {
        const SettingsRead p =
            ParseSettings("0\r\nB\r\nc\r\n" + std::string(bad) + "\r\n1,1,1,1,1,1,1\r\n2\r\n5\r\n");
        EXPECT_TRUE(p.failed) << bad;
        EXPECT_FALSE(p.period) << bad;
    }
    EXPECT_TRUE(
        ParseSettings(std::string("0\r\nB\r\nc\r\n45\r\n1,1,1,1,1,1,1\r\n\"24\"\r\n5\r\n")).failed);
    // The request code file strips quotes too.
    EXPECT_EQ(ParseRequestCode(std::string("\"20\"\r\n")), 20);
}

// Line 9 is a flag that checks the close-after-run box when it is 1: any stored number reads (as
// a whole number, halves to even, within the 16-bit range) and is no failure. The check boxes of
// lines 5 and 11 still take nothing but 0 and 1.
TEST(SettingsFile, CloseAfterRunFlagTakesAnyNumber) {
    const std::string head = kSevenLines + std::string("1\r\n");
    const struct {
        const char* line9;
        bool checked;
    } cases[] = {
        {"0", false},    {"1", true},     {"2", false},   {"-1", false},
        {"0.5", false},  {"1.5", false},  {"1.4", true},  {"0.6", true},
        {"7.25", false}, {"\"1\"", true}, {"1e9", false}, {"-1e300", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line9);
        const SettingsRead r =
            ParseSettings(head + c.line9 + "\r\n180,1,0,0,1,1,0,1,1,0,0\r\n1\r\n");
        EXPECT_FALSE(r.failed);
        EXPECT_EQ(r.closeAfterRun, c.checked);
        EXPECT_EQ(r.includePriorYears, true);  // reading went on to the end
    }
    EXPECT_TRUE(ParseSettings(head + "yes\r\n").failed);  // still a number

    const std::string box = "0\r\nB\r\nc\r\n45\r\n";
    EXPECT_TRUE(ParseSettings(box + "1,1,1,2,1,1,1\r\n2\r\n5\r\n").failed);
    EXPECT_TRUE(ParseSettings(box + "1,1,1,0.5,1,1,1\r\n2\r\n5\r\n").failed);
    const SettingsRead priorYears = ParseSettings(head + "0\r\n,,,,,,,,,,\r\n2\r\n");
    EXPECT_TRUE(priorYears.failed);
    EXPECT_FALSE(priorYears.includePriorYears.has_value());
}

// The separator argument sets the decimal mark, so "61,5" with ',' is 61.5, which rounds to 62.
// 60.5 rounds to 60, the even neighbour. The result must fit in -32768..32767, so 32768 gives
// nullopt.
TEST(SettingsFile, PeriodIsAWholeSixteenBitNumberWithHalvesToEven) {
    const struct {
        const char* text;
        char separator;
        std::optional<int> value;
    } cases[] = {
        {"60", '.', 60},
        {" 60 ", '.', 60},
        {"60.5", '.', 60},
        {"61.5", '.', 62},
        {"61,5", ',', 62},
        {"32767", '.', 32767},
        {"-32768", '.', -32768},
        {"32768", '.', std::nullopt},
        {"abc", '.', std::nullopt},
        {"", '.', std::nullopt},
        {"60 days", '.', std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PeriodForSettings(c.text, c.separator), c.value);
    }
}

// An unparsable, empty or missing request file gives 0. Spaces around the number are trimmed.
TEST(RequestAndMarkerFiles, Bytes) {
    EXPECT_EQ(ParseRequestCode(std::string("20\r\n")), 20);
    EXPECT_EQ(ParseRequestCode(std::string(" 21 \r\n")), 21);
    EXPECT_EQ(ParseRequestCode(std::string("twenty\r\n")), 0);
    EXPECT_EQ(ParseRequestCode(std::string("")), 0);
    EXPECT_EQ(ParseRequestCode(std::nullopt), 0);
    EXPECT_EQ(RequestAcknowledgement(), " 21 \r\n");
    EXPECT_EQ(MarkerContent(true), "1\r\n");
    EXPECT_EQ(MarkerContent(false), "0\r\n");
}

}  // namespace
}  // namespace corvane
