#include <gtest/gtest.h>

#include <optional>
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
    EXPECT_EQ(ItemLine({180.0, 1.0, std::string("abc"), Item{}, 2.0}), "180,1,\"abc\",,2\r\n");
    EXPECT_EQ(ItemLine(std::vector<Item>(11)), ",,,,,,,,,,\r\n");
    EXPECT_EQ(ItemLine({std::string("say \"hi\", ok")}), "\"say \"\"hi\"\", ok\"\r\n");
}

std::vector<std::string> AllItems(const std::string& content) {
    ItemReader reader(content);
    std::vector<std::string> items;
    while (auto item = reader.NextItem()) items.push_back(*item);
    EXPECT_TRUE(reader.AtEnd());
    return items;
}

TEST(ItemReader, SplitsAtCommasAndLineEnds) {
    struct Case {
        std::string content;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {"180,1,0,0,1,1,0,1,1,0,0\r\n", {"180", "1", "0", "0", "1", "1", "0", "1", "1", "0", "0"}},
        {",,,,,,,,,,\r\n", std::vector<std::string>(11)},
        {"\"180\",1\r\n", {"180", "1"}},
        {"  12 ,  \"a, b\" , c\r\n", {"12", "a, b", "c"}},
        {"1\n2\r3\r\n4", {"1", "2", "3", "4"}},
        {"\"say \"\"hi\"\"\"\r\n", {"say \"hi\""}},
        {"\"unclosed, still one line\r\n5\r\n", {"unclosed, still one line", "5"}},
        {"\"ab\"junk,7\r\n", {"ab", "7"}},
        {"1,\r\n2\r\n", {"1", "", "2"}},
        {"1,", {"1", ""}},
        {"1,,  \r\n", {"1", "", ""}},
        {"", {}},
        {"\r\n\r\n  \r\n", {}},
        {std::string("a\0b,c", 5), {std::string("a\0b", 3), "c"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AllItems(c.content), c.items) << c.content;
    }
}

TEST(ItemReader, AtEndAfterLastItemAndWholeLines) {
    ItemReader reader("0\r\nAtlanta, GA \"x\"\r\nc:\\nubra\r\n90\r\n1\r\n");
    EXPECT_FALSE(reader.AtEnd());
    EXPECT_EQ(reader.NextItem(), "0");
    EXPECT_EQ(reader.NextLine(), "Atlanta, GA \"x\"");
    EXPECT_EQ(reader.NextLine(), "c:\\nubra");
    EXPECT_EQ(reader.NextItem(), "90");
    EXPECT_FALSE(reader.AtEnd());
    EXPECT_EQ(reader.NextItem(), "1");
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(reader.NextItem(), std::nullopt);
    EXPECT_EQ(reader.NextLine(), std::nullopt);

    // A last line without its line end, and an empty text line in the middle.
    ItemReader other("1\r\n\r\n7");
    EXPECT_EQ(other.NextItem(), "1");
    EXPECT_EQ(other.NextLine(), "");
    EXPECT_FALSE(other.AtEnd());
    EXPECT_EQ(other.NextItem(), "7");
    EXPECT_TRUE(other.AtEnd());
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
    for (const auto& c : cases) EXPECT_EQ(SplitLines(c.content), c.lines) << c.content;
}

TEST(ItemReader, RoundTripOfItemLine) {
    const std::vector<Item> items = {std::string("365"),     1.0,    0.0,
                                     std::string("a,\"b\""), Item{}, -2.5};
    ItemReader reader(ItemLine(items) + ItemLine({7.0}));
    const std::vector<std::string> expected = {"365", "1", "0", "a,\"b\"", "", "-2.5", "7"};
    for (const std::string& e : expected) EXPECT_EQ(reader.NextItem(), e);
    EXPECT_TRUE(reader.AtEnd());
}

// Random bytes, NULs, long quoted runs and huge inputs end in time and never read past the end.
TEST(ItemReader, SurvivesArbitraryBytes) {
    std::mt19937 rng(7);
    const std::string alphabet = std::string("ab1,\" \r\n\t\0\xff", 12);
    for (int round = 0; round < 300; ++round) {
        std::string content;
        const int length = static_cast<int>(rng() % 200);
        for (int i = 0; i < length; ++i) content.push_back(alphabet[rng() % alphabet.size()]);
        ItemReader reader(content);
        std::size_t steps = 0;
        while (!reader.AtEnd()) {
            if (rng() % 2) {
                reader.NextItem();
            } else {
                reader.NextLine();
            }
            ASSERT_LE(++steps, 2 * content.size() + 2);
        }
    }
    std::string huge(2'000'000, '\n');
    huge += "x";
    ItemReader big(huge);
    std::size_t items = 0;
    while (big.NextItem()) ++items;
    EXPECT_EQ(items, 2'000'001u);
}

}  // namespace
}  // namespace corvane
