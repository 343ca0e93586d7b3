// The settings between cvrtinit.txt and the program: start-up's reading into the controls and
// the program-wide state, Close Program's writing back.
#include <gtest/gtest.h>

#include "app/settings_model.h"
#include "support/settings_text.h"

namespace corvane {
namespace {

using testkit::SettingsText;

// What Close Program writes after a start-up that read `bytes` (nothing read: no file) over the
// design's controls, when nothing was changed in between.
std::optional<std::string> WrittenBack(const std::optional<std::string>& bytes,
                                       char separator = '.', int codePage = 1252) {
    const SettingsRead read = ParseSettings(bytes);
    const std::optional<Settings> settings =
        SettingsFromControls(ControlsFromSettings(read, ControlValues{}, codePage),
                             StateFromSettings(read, ProgramState{}), separator, codePage);
    if (!settings) return std::nullopt;
    return FormatSettings(*settings);
}

// Every file that start-up reads completely comes back byte for byte.
TEST(SettingsModel, FilesReadWholeAreWrittenBackUnchanged) {
    const std::string files[] = {
        SettingsText{}.Bytes(),
        SettingsText{.folder = "c:\\nubra", .schedulerOn = true}.Bytes(),
        SettingsText{.reserved = "3.5",
                     .site = "St. Paul",
                     .folder = "d:\\x",
                     .period = "90",
                     .days = "0,1,0,1,0,1,0",
                     .hour = "23",
                     .minutes = "59.5",
                     .closeAfterRun = "1",
                     .graphChoices = "\"365\",1,1,,1,1,0,1,1,0,0",
                     .includePriorYears = true}
            .Bytes(),
        SettingsText{.reserved = "-2",
                     .site = "A",
                     .folder = "B",
                     .period = "15",
                     .days = "0,0,0,0,0,0,0",
                     .hour = "0",
                     .minutes = "0",
                     .graphChoices = ",,,,,,,,,,"}
            .Bytes(),
        // Commas, quotes, blanks and bytes above 127 in the names are the names' own.
        SettingsText{.site = "  St. \"Paul\", MN \xE9\x80", .folder = "\"c:\\nubra, old\""}.Bytes(),
        SettingsText{.period = "-32768", .hour = "17", .minutes = "-5"}.Bytes(),
        SettingsText{.schedulerOn = true, .catchUp = true}.Bytes(),
        SettingsText{.wakeForRuns = true}.Bytes(),
        SettingsText{.schedulerOn = true, .catchUp = true, .wakeForRuns = true}.Bytes(),
    };
    for (const std::string& bytes : files) {
        SCOPED_TRACE(bytes);
        for (int codePage : {1252, 1250, 1251, 1253, 874, 65001, 932}) {
            SCOPED_TRACE(codePage);
            EXPECT_EQ(WrittenBack(bytes, '.', codePage), bytes);
        }
    }
}

// The names are read in the system's code page: the same bytes are another text under another
// code page, and come back as they were under each.
TEST(SettingsModel, NamesAreReadAndWrittenInTheCodePage) {
    const std::string bytes =
        SettingsText{.site = "\xA3\xF3\x64\x9F", .folder = "d:\\\x8Aibenik"}.Bytes();
    const struct {
        int codePage;
        const char* site;  // UTF-8
        const char* folder;
    } cases[] = {
        {1250, "Łódź", "d:\\Šibenik"},
        {1252, "£ódŸ", "d:\\Šibenik"},
        {1251, "Јуdџ", "d:\\Љibenik"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codePage);
        const ControlValues read = ControlsFromSettings(ParseSettings(bytes), {}, c.codePage);
        EXPECT_EQ(read.siteName, QString::fromUtf8(c.site));
        EXPECT_EQ(read.folder, QString::fromUtf8(c.folder));
        EXPECT_EQ(WrittenBack(bytes, '.', c.codePage), bytes);
    }
}

// Where the file held something Close Program writes differently, the write-back is the
// program's own form of the same settings.
TEST(SettingsModel, OtherFilesAreWrittenBackInTheProgramsForm) {
    const SettingsText ordinary;
    const struct {
        std::string read;
        std::string written;
    } cases[] = {
        // Older files: the missing lines get the scheduler OFF, the box clear and the graph
        // window's defaults.
        {ordinary.Bytes(7), ordinary.Bytes()},
        {SettingsText{.schedulerOn = true}.Bytes(8), SettingsText{.schedulerOn = true}.Bytes()},
        {ordinary.Bytes(10), ordinary.Bytes()},
        // Line 9 checks the box only when it is 1 as a whole number, halves to even.
        {SettingsText{.closeAfterRun = "2"}.Bytes(), ordinary.Bytes()},
        {SettingsText{.closeAfterRun = "1.4"}.Bytes(), SettingsText{.closeAfterRun = "1"}.Bytes()},
        {SettingsText{.closeAfterRun = "0.5"}.Bytes(), ordinary.Bytes()},
        // Numbers in quotes, numbers with decimals: the period as a whole number, halves to even.
        {SettingsText{.reserved = "\"7\"", .period = "\"60\"", .hour = "\"2\""}.Bytes(),
         SettingsText{.reserved = "7"}.Bytes()},
        {SettingsText{.period = "30.5", .minutes = "15.50"}.Bytes(),
         SettingsText{.period = "30", .minutes = "15.5"}.Bytes()},
        {SettingsText{.period = "31.5"}.Bytes(), SettingsText{.period = "32"}.Bytes()},
        // A catch-up or wake-up line other than 1 is off and not written.
        {ordinary.Bytes() + "0\r\n", ordinary.Bytes()},
        {ordinary.Bytes() + "0\r\n0\r\n", ordinary.Bytes()},
        {ordinary.Bytes() + "1\r\nyes\r\n", SettingsText{.catchUp = true}.Bytes()},
        {ordinary.Bytes(12, "\n"), ordinary.Bytes()},
        // Reading stops at an hour of 24: what came before it stays, the rest is the design's,
        // and the graph window's choices stay unset.
        {SettingsText{.site = "Boise", .period = "45", .hour = "24"}.Bytes(),
         SettingsText{.site = "Boise", .period = "45", .hour = "0", .graphChoices = ",,,,,,,,,,"}
             .Bytes()},
        // Two items of line 10 read before it failed: they stand over the defaults.
        {SettingsText{.graphChoices = "90,0,x", .includePriorYears = true}.Bytes(),
         SettingsText{.graphChoices = "90,0,0,0,1,1,0,1,1,0,0"}.Bytes()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.read);
        EXPECT_EQ(WrittenBack(c.read), c.written);
    }
}

TEST(SettingsModel, NoFileLeavesTheDesignAndAnEmptyPeriodThatCannotBeSaved) {
    const SettingsRead none = ParseSettings(std::nullopt);
    ControlValues design;
    design.closeAfterRun = true;  // a failed reading leaves the box as it is
    design.catchUpMissedRuns = true;
    const ControlValues c = ControlsFromSettings(none, design, 1252);
    EXPECT_EQ(c.siteName, "Atlanta");
    EXPECT_EQ(c.folder, "c:\\nubra");
    EXPECT_EQ(c.periodText, "");
    EXPECT_EQ(c.dayChecked, (std::array<bool, 7>{true, true, true, true, true, true, true}));
    EXPECT_EQ(c.hour, 0);
    EXPECT_EQ(c.minutesText, "30");
    EXPECT_TRUE(c.closeAfterRun);
    EXPECT_FALSE(c.includePriorYears);
    EXPECT_FALSE(c.catchUpMissedRuns);

    ProgramState on;
    on.schedulerOn = true;
    const ProgramState s = StateFromSettings(none, on);
    EXPECT_FALSE(s.schedulerOn);
    for (const Item& choice : s.graphChoices) EXPECT_EQ(choice, Item(std::monostate{}));

    EXPECT_EQ(WrittenBack(std::nullopt), std::nullopt);
}

// A file read without failure sets the close-after-run box from line 9 alone, clearing it when
// the line is missing; a failure after line 9 leaves the box as it was.
TEST(SettingsModel, CloseAfterRunBoxFollowsLineNineOnlyWhenReadingSucceeds) {
    ControlValues checked;
    checked.closeAfterRun = true;
    const struct {
        std::string bytes;
        bool box;
    } cases[] = {
        {SettingsText{}.Bytes(8), false},
        {SettingsText{.closeAfterRun = "1"}.Bytes(), true},
        {SettingsText{.closeAfterRun = "0", .graphChoices = "180,x"}.Bytes(), true},
        {SettingsText{.closeAfterRun = "1", .includePriorYears = true}.Bytes(10), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(ControlsFromSettings(ParseSettings(c.bytes), checked, 1252).closeAfterRun, c.box);
    }
}

// What start-up makes of the hour line (6) and the minutes line (7) of a file that stores the
// scheduler ON. The hour is a whole number 0..23: any number reads, rounded as line 9's flag is
// (halves to even), and one outside 0..23 after rounding, or no number at all, ends the reading:
// the first-use message, the design's hour and the scheduler OFF. The minutes are a number as it
// stands, fractions being seconds and values past 59 running into the next hour; no number at
// all ends the reading likewise.
TEST(SettingsModel, HourAndMinutesLinesReadAsNumbers) {
    struct Case {
        const char* text;
        bool firstUse;
        int hour;             // the hour selected
        const char* minutes;  // the minutes box
    };
    const Case hourLine[] = {
        {" 3", false, 3, "30"},      {"+3", false, 3, "30"},    {"03", false, 3, "30"},
        {"3.0", false, 3, "30"},     {"17.4", false, 17, "30"}, {"2.5", false, 2, "30"},
        {"3.5", false, 4, "30"},     {"-0.4", false, 0, "30"},  {"23.4", false, 23, "30"},
        {"\"17\"", false, 17, "30"}, {"23.5", true, 0, "30"},   {"24", true, 0, "30"},
        {"-0.6", true, 0, "30"},     {"1e9", true, 0, "30"},    {"", true, 0, "30"},
        {"abc", true, 0, "30"},      {"17 h", true, 0, "30"},
    };
    const Case minutesLine[] = {
        {" 3", false, 2, "3"},     {"+3", false, 2, "3"},      {"03", false, 2, "3"},
        {"3.0", false, 2, "3"},    {"17.4", false, 2, "17.4"}, {"2.5", false, 2, "2.5"},
        {"-0.4", false, 2, "-.4"}, {"24", false, 2, "24"},     {"75", false, 2, "75"},
        {"", true, 2, "30"},       {"abc", true, 2, "30"},     {"30 min", true, 2, "30"},
    };
    const auto check = [](const std::string& bytes, const Case& c) {
        SCOPED_TRACE(bytes);
        const SettingsRead read = ParseSettings(bytes);
        const ControlValues controls = ControlsFromSettings(read, ControlValues{}, 1252);
        EXPECT_EQ(read.failed, c.firstUse);
        EXPECT_EQ(controls.hour, c.hour);
        EXPECT_EQ(controls.minutesText, QString::fromLatin1(c.minutes));
        EXPECT_EQ(StateFromSettings(read, ProgramState{}).schedulerOn, !c.firstUse);
    };
    for (const Case& c : hourLine) {
        check(SettingsText{.hour = c.text, .schedulerOn = true}.Bytes(), c);
    }
    for (const Case& c : minutesLine) {
        check(SettingsText{.minutes = c.text, .schedulerOn = true}.Bytes(), c);
    }
    // Close Program writes the hour that was selected.
    EXPECT_EQ(*WrittenBack(SettingsText{.hour = "17.4"}.Bytes()),
              SettingsText{.hour = "17"}.Bytes());
}

// The boxes are saved as Close Program reads them: the period strictly (with the user's decimal
// separator), the minutes by their leading number.
TEST(SettingsModel, BoxesAreSavedAsCloseProgramReadsThem) {
    ControlValues c;
    c.periodText = "61,5";
    c.minutesText = "45.5x";
    c.siteName = QString::fromUtf8("Z\xc3\xbcrich");
    const std::optional<Settings> s = SettingsFromControls(c, ProgramState{}, ',', 1252);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->period, 62);
    EXPECT_EQ(s->minutes, 45.5);
    EXPECT_EQ(s->siteName, "Z\xfcrich");
    for (const char* refused : {"61,5 days", "32768", ""}) {
        c.periodText = refused;
        EXPECT_FALSE(SettingsFromControls(c, ProgramState{}, ',', 1252)) << refused;
    }
}

}  // namespace
}  // namespace corvane
