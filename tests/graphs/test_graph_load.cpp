// The graph window's load step on the history's first record, and the saved choices.
#include <gtest/gtest.h>

#include <string>

#include "graphs/graph_load.h"
#include "graphs/plot.h"
#include "support/correc_lines.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

using testkit::History;
using testkit::HistoryLine;

const std::string kMissing =
    " does not exist yet.  You must first make at least one analysis run with corvane.exe to "
    "create it.";

TEST(GraphLoad, UnitOfTheFirstRecordByTheLoadStepsOwnSplitting) {
    struct Case {
        const char* what;
        std::string firstLine;
        bool fahrenheit;
    };
    const std::string f = HistoryLine(5880, 5890, {{19, "F"}});
    std::string h24 = f;
    h24.replace(h24.find("2:30:00  PM"), 11, "14:05:00");
    const std::string upToF = f.substr(0, f.find("  F  ") + 3);  // fields 1 to 19
    const auto widen = [&](std::string line, const std::string& blanks) {
        const std::size_t at = line.find("  30  ");  // between fields 7 and 8
        return line.replace(at, 2, blanks);
    };
    const Case cases[] = {
        {"F in field 19", f, true},
        {"24-hour time, F as 18th token", h24, true},
        {"C", HistoryLine(5880, 5890, {{19, "C"}}), false},
        {"lower-case f", HistoryLine(5880, 5890, {{19, "f"}}), false},
        {"empty field 19", HistoryLine(5880, 5890, {{19, ""}}), false},
        {"fields 1 to 19 only", upToF, true},
        {"three blanks: one separator", widen(upToF, "   "), true},
        {"four blanks: an empty field moves F to field 20", widen(upToF, "    "), false},
        {"leading blank: empty field 1, F moves on", " " + upToF, false},
        // Ruling of the load step: a first line beyond the limits keeps Fahrenheit quietly.
        {"leading blank on a full line: beyond the limits", " " + HistoryLine(5880, 5890), true},
        {"only the first record counts", HistoryLine(5880, 5890), false},
    };
    testkit::ScopedWorkDir dir;
    for (const Case& c : cases) {
        dir.Write("correc.txt", History({c.firstLine, f}));
        const LoadOutcome out = LoadHistoryUnit("correc.txt");
        EXPECT_EQ(out.fahrenheit, c.fahrenheit) << c.what;
        EXPECT_TRUE(out.message.empty()) << c.what;
        EXPECT_TRUE(out.plotEnabled) << c.what;
        EXPECT_TRUE(out.drawMarks) << c.what;
    }
}

TEST(GraphLoad, MissingHistoryDisablesPlotButALineBeyondTheLimitsDoesNot) {
    const std::string data = CORVANE_TEST_DATA "/graphs/";
    for (const std::string name : {"absent.txt", "no_header.txt", "header_only.txt"}) {
        const LoadOutcome out = LoadHistoryUnit(data + name);
        EXPECT_EQ(out.message, data + name + kMissing);
        EXPECT_FALSE(out.plotEnabled) << name;
        EXPECT_TRUE(out.fahrenheit) << name;
        EXPECT_FALSE(out.drawMarks) << name;
    }
    // Six blanks between fields: more than 24 fields for the load step, which keeps Fahrenheit,
    // the marks and Plot and says nothing; the plot itself reads the file well.
    const LoadOutcome wide = LoadHistoryUnit(data + "wide_blanks.txt");
    EXPECT_TRUE(wide.message.empty());
    EXPECT_TRUE(wide.plotEnabled);
    EXPECT_TRUE(wide.fahrenheit);
    EXPECT_TRUE(wide.drawMarks);
    PlotInputs in;
    in.historyPath = data + "wide_blanks.txt";
    in.numDaysText = "180";
    in.monthText = "1";
    in.dayText = "1";
    in.yearText = "2099";
    const PlotResult plot = ComputePlot(in);
    EXPECT_TRUE(plot.failure.empty()) << plot.failure;
    EXPECT_EQ(plot.recordsShown, 2u);
    EXPECT_EQ(plot.captions[0], " 2.00");

    const LoadOutcome h24 = LoadHistoryUnit(data + "fahrenheit_24h.txt");
    EXPECT_TRUE(h24.fahrenheit);
}

TEST(GraphLoad, SavedChoicesToBoxesAndBack) {
    EXPECT_EQ(NumDaysText(Item{180.0}), "180");
    EXPECT_EQ(NumDaysText(Item{7.5}), "7.5");
    EXPECT_EQ(NumDaysText(Item{std::string("abc")}), "abc");
    EXPECT_EQ(NumDaysText(Item{}), "");

    EXPECT_TRUE(CheckedState(Item{1.0}));
    EXPECT_TRUE(CheckedState(Item{2.0}));
    EXPECT_FALSE(CheckedState(Item{0.0}));
    EXPECT_FALSE(CheckedState(Item{}));
    EXPECT_TRUE(CheckedState(Item{std::string("1")}));
    EXPECT_FALSE(CheckedState(Item{std::string("yes")}));

    // A day count is kept as a number only when its text is that number's plain form, so that
    // every text comes back exactly as it was typed.
    EXPECT_EQ(NumDaysItem("180"), Item{180.0});
    EXPECT_EQ(NumDaysItem("7.5"), Item{7.5});
    for (const std::string text : {"abc", " 180", "180.0", "1e2", "7,5", "-"}) {
        EXPECT_EQ(NumDaysItem(text), Item{text}) << text;
        EXPECT_EQ(NumDaysText(NumDaysItem(text)), text);
    }
    EXPECT_EQ(NumDaysItem(""), Item{});
    EXPECT_EQ(CheckedItem(true), Item{1.0});
    EXPECT_EQ(CheckedItem(false), Item{0.0});
}

}  // namespace
}  // namespace corvane
