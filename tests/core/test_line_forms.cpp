/*
 * Checks the line forms the program writes and reads: NumberLine, TextLine and ItemLine build
 * CRLF-ended lines, SplitLines cuts text into lines, and SplitItems cuts a line at commas. Items
 * flattens SplitItems' result into strings, so whole cases compare as vectors. One case feeds
 * ItemLine's output back through both splitters, and a seeded random run checks SplitItems on
 * arbitrary bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/line_forms.h"

namespace corvane {
namespace {

TEST(LineForms, Writers) {
    EXPECT_EQ(NumberLine(21), " 21 \r\n");
    EXPECT_EQ(NumberLine(-5), "-5 \r\n");
    EXPECT_EQ(NumberLine(0.5), " .5 \r\n");
    EXPECT_EQ(TextLine("c:\\nubra, site \"x\""), "c:\\nubra, site \"x\"\r\n");
    EXPECT_EQ(TextLine(""), "\r\n");
    EXPECT_EQ(PlainNumber(180), "180");
    EXPECT_EQ(PlainNumber(-0.25), "-.25");
    EXPECT_EQ(PlainNumber(1.5), "1.5");
    // Strings are quoted, numbers are written as PlainNumber, and an empty Item writes nothing, so
    // eleven empty items give ten commas.
    EXPECT_EQ(ItemLine({180.0, 1.0, std::string("abc"), Item{}, 2.0}), "180,1,\"abc\",,2\r\n");
    EXPECT_EQ(ItemLine(std::vector<Item>(11)), ",,,,,,,,,,\r\n");
    // A quote inside a string is doubled.
    EXPECT_EQ(ItemLine({std::string("say \"hi\", ok")}), "\"say \"\"hi\"\", ok\"\r\n");
}

// The items' texts, with a leading quote mark for each item that stood in quotes.
std::vector<std::string> Items(std::string_view line) {
    std::vector<std::string> texts;
    for (const ReadItem& item : SplitItems(line)) {
        texts.push_back(item.quoted ? "\"" + item.text : item.text);
    }
    return texts;
}

TEST(SplitItems, SplitsAtCommasAndTakesQuotesOff) {
    struct Case {
        std::string line;
        std::vector<std::string> items;  // a leading " marks a quoted item
    };
    // Blanks and tabs around an item are dropped but stay inside quotes; a doubled quote reads as
    // one; an unclosed quote runs to the line's end; text after a closing quote is dropped up to
    // the next comma; a trailing comma adds an empty item, and an empty line is one empty item.
    const Case cases[] = {
        {"180,1,0,0,1,1,0,1,1,0,0", {"180", "1", "0", "0", "1", "1", "0", "1", "1", "0", "0"}},
        {",,,,,,,,,,", std::vector<std::string>(11)},
        {"\"180\",1", {"\"180", "1"}},
        {"  12 ,  \"a, b\" , c", {"12", "\"a, b", "c"}},
        {"\t7\t,\tx", {"7", "x"}},
        {"\"say \"\"hi\"\"\"", {"\"say \"hi\""}},
        {"\"unclosed, still one item", {"\"unclosed, still one item"}},
        {"\"ab\"junk,7", {"\"ab", "7"}},
        {"\"\",", {"\"", ""}},
        {"1,", {"1", ""}},
        {"1,,  ", {"1", "", ""}},
        {"", {""}},
        {std::string("a\0b,c", 5), {std::string("a\0b", 3), "c"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Items(c.line), c.items) << c.line;
    }
}

TEST(SplitLines, EveryLineEndAndNoLineAfterTheLast) {
    const struct {
        const char* content;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\r\n", {"a"}},
        {"\r\n\r\n", {"", ""}},
        {"a\n\rb", {"a", "", "b"}},  // LF then CR is two line ends
    };
    // CRLF, a lone CR and a lone LF each end a line; a final line end adds no empty line after it.
    for (const auto& c : cases) EXPECT_EQ(SplitLines(c.content), c.lines) << c.content;
}

TEST(SplitItems, ReadsBackWhatItemLineWrote) {
    const std::vector<Item> items = {std::string("365"),     1.0,    0.0,
                                     std::string("a,\"b\""), Item{}, -2.5};
    const std::vector<std::string> lines = SplitLines(ItemLine(items));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(Items(lines[0]),
              (std::vector<std::string>{"\"365", "1", "0", "\"a,\"b\"", "", "-2.5"}));
}

// Random bytes, NULs and long quoted runs are split without reading past the end; a huge line of
// commas ends in time.
TEST(SplitItems, SurvivesArbitraryBytes) {
    std::mt19937 rng(7);
    // The explicit length keeps the NUL inside the literal and the byte after it, which a plain C
    // string would cut off.
    const std::string alphabet = std::string("ab1,\" \t\0\xff", 10);
    for (int round = 0; round < 300; ++round) {
        std::string line;
        const int length = static_cast<int>(rng() % 200);
        for (int i = 0; i < length; ++i) line.push_back(alphabet[rng() % alphabet.size()]);
        const std::vector<ReadItem> items = SplitItems(line);
        ASSERT_GE(items.size(), 1u) << line;
        // Quoted commas don't split, so the items number at most the commas plus one.
        ASSERT_LE(items.size(),
                  static_cast<std::size_t>(std::count(line.begin(), line.end(), ',')) + 1)
            << line;
    }
    EXPECT_EQ(SplitItems(std::string(2'000'000, ',')).size(), 2'000'001u);
}

TEST(LineBreaksToBlanks, EachLineBreakBecomesOneBlank) {
    // CR and LF are each a break of their own, so a CRLF pair gives two blanks.
    EXPECT_EQ(LineBreaksToBlanks("a\r\nb\rc\nd"), "a  b c d");
    EXPECT_EQ(LineBreaksToBlanks("\ttabs\x01 and the rest stay "), "\ttabs\x01 and the rest stay ");
    EXPECT_EQ(LineBreaksToBlanks(""), "");
}

}  // namespace
}  // namespace corvane
