// Text in Windows' code pages: the tables, the round trip of every byte, what is refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/code_page.h"

namespace corvane {
namespace {

// Bytes 0x80 to 0xFF as the code charts show them (Unicode.org's mapping files of Microsoft's
// tables), one row of 16 bytes per line; the undefined bytes as the control character of their
// own number, as Windows reads them.
constexpr std::u16string_view kUpper1252 =
    u"€\u0081‚ƒ„…†‡ˆ‰Š‹Œ\u008DŽ\u008F"
    u"\u0090‘’“”•–—˜™š›œ\u009DžŸ"
    u"\u00A0¡¢£¤¥¦§¨©ª«¬\u00AD®¯"
    u"°±²³´µ¶·¸¹º»¼½¾¿"
    u"ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏ"
    u"ÐÑÒÓÔÕÖ×ØÙÚÛÜÝÞß"
    u"àáâãäåæçèéêëìíîï"
    u"ðñòóôõö÷øùúûüýþÿ";
constexpr std::u16string_view kUpper1250 =
    u"€\u0081‚\u0083„…†‡\u0088‰Š‹ŚŤŽŹ"
    u"\u0090‘’“”•–—\u0098™š›śťžź"
    u"\u00A0ˇ˘Ł¤Ą¦§¨©Ş«¬\u00AD®Ż"
    u"°±˛ł´µ¶·¸ąş»Ľ˝ľż"
    u"ŔÁÂĂÄĹĆÇČÉĘËĚÍÎĎ"
    u"ĐŃŇÓÔŐÖ×ŘŮÚŰÜÝŢß"
    u"ŕáâăäĺćçčéęëěíîď"
    u"đńňóôőö÷řůúűüýţ˙";

// Every code page with a table, and UTF-8.
constexpr int kCodePages[] = {874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 65001};

std::string AllBytes() {
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    return bytes;
}

std::string Upper(const std::string& bytes) { return bytes.substr(0x80); }

char32_t At(int codePage, int byte) {
    return DecodeCodePage(std::string(1, static_cast<char>(byte)), codePage).at(0);
}

TEST(CodePage, UpperHalvesOf1250And1252AreThoseOfTheCodeCharts) {
    ASSERT_EQ(kUpper1252.size(), 128u);
    ASSERT_EQ(kUpper1250.size(), 128u);
    EXPECT_EQ(DecodeCodePage(Upper(AllBytes()), 1252), kUpper1252);
    EXPECT_EQ(DecodeCodePage(Upper(AllBytes()), 1250), kUpper1250);
}

TEST(CodePage, HandCheckedBytes) {
    const struct {
        int codePage;
        int byte;
        char32_t character;
    } anchors[] = {
        {1252, 0x80, 0x20AC},  // €
        {1252, 0x8A, 0x0160},  // Š
        {1252, 0x92, 0x2019},  // ’
        {1252, 0x9F, 0x0178},  // Ÿ
        {1252, 0xA3, 0x00A3},  // £
        {1252, 0xE9, 0x00E9},  // é
        {1252, 0x81, 0x0081},  // undefined: its own control character
        {1252, 0x8D, 0x008D}, {1252, 0x8F, 0x008F}, {1252, 0x90, 0x0090}, {1252, 0x9D, 0x009D},  //
        {1250, 0x80, 0x20AC},  // €
        {1250, 0xA3, 0x0141},  // Ł
        {1250, 0x8A, 0x0160},  // Š
        {1250, 0x9F, 0x017A},  // ź
        {1250, 0xF3, 0x00F3},  // ó
        {1250, 0xB3, 0x0142},  // ł
        {1250, 0x83, 0x0083},  // undefined
        {1251, 0xC0, 0x0410},  // А
        {1251, 0x98, 0x0098},  // undefined
        {1253, 0xC1, 0x0391},  // Α
        {1253, 0xAA, 0xF8F9},  // undefined: the private-use character Windows reads it as
        {1255, 0xCA, 0x05BA},  // defined by Microsoft after glibc's table
        {874, 0xA1, 0x0E01},   // ก
        {1257, 0xA5, 0xF8FD},  // undefined
        {1258, 0xD2, 0x0309},  // a combining tone mark
    };
    for (const auto& a : anchors) {
        SCOPED_TRACE(std::to_string(a.codePage) + " byte " + std::to_string(a.byte));
        EXPECT_EQ(At(a.codePage, a.byte), a.character);
    }
}

TEST(CodePage, EveryByteComesBackUnchanged) {
    const std::string bytes = AllBytes();
    for (int codePage : kCodePages) {
        SCOPED_TRACE(codePage);
        const std::u16string text = DecodeCodePage(bytes, codePage);
        EXPECT_TRUE(CharactersOutsideCodePage(text, codePage).empty());
        EXPECT_EQ(EncodeCodePage(text, codePage), bytes);
        if (codePage == kUtf8CodePage) continue;
        // One character per byte, each its own, ASCII below 0x80.
        ASSERT_EQ(text.size(), 256u);
        for (int b = 0; b < 256; ++b) {
            if (b < 0x80) {
                EXPECT_EQ(text[b], b);
            }
            for (int other = 0; other < b; ++other) EXPECT_NE(text[b], text[other]) << b;
        }
    }
}

// Byte strings of every kind, also UTF-8 sequences cut short, overlong or of surrogates.
TEST(CodePage, AnyByteStringComesBackUnchanged) {
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 24;
    };
    std::vector<std::string> strings = {
        "",
        "\xC3",
        "\xC3\xA9",
        "\xC0\x80",
        "\xE0\x80\x80",
        "\xED\xA0\x80",
        "\xED\x9F\xBF",
        "\xF4\x90\x80\x80",
        "\xF0\x9F\x98",
        "\xF0\x9F\x98\x80",
        "\xEF\xBB\xBFx",
        "\xFF\xFE",
        "a\xC3(b",
    };
    for (int i = 0; i < 2000; ++i) {
        std::string s;
        const std::uint32_t length = next() % 12;
        for (std::uint32_t k = 0; k < length; ++k) {
            // Mostly bytes that start or continue UTF-8 sequences.
            const std::uint32_t b = next();
            s += static_cast<char>(b < 64 ? b : 0x80 | (b & 0x7F));
        }
        strings.push_back(s);
    }
    for (int codePage : {1250, 1252, 1255, 65001, 932}) {
        for (const std::string& s : strings) {
            EXPECT_EQ(EncodeCodePage(DecodeCodePage(s, codePage), codePage), s)
                << codePage << " " << s;
        }
    }
}

TEST(CodePage, Utf8IsReadAsUtf8AndOtherBytesAsThemselves) {
    EXPECT_EQ(DecodeCodePage("\xC5\x81\xC3\xB3\x64\xC5\xBA \xF0\x9F\x98\x80", kUtf8CodePage),
              u"Łódź 😀");
    EXPECT_EQ(EncodeCodePage(u"Łódź 😀", kUtf8CodePage),
              "\xC5\x81\xC3\xB3\x64\xC5\xBA \xF0\x9F\x98\x80");
    // A byte of no well-formed sequence: a lone surrogate of its own number.
    EXPECT_EQ(DecodeCodePage("\xA3\xF3\x64\x9F", kUtf8CodePage), u"\xDCA3\xDCF3\x64\xDC9F");
    EXPECT_EQ(DecodeCodePage("\xC0\x80", kUtf8CodePage), u"\xDCC0\xDC80");
    EXPECT_EQ(DecodeCodePage("\xED\xA0\x80", kUtf8CodePage), u"\xDCED\xDCA0\xDC80");
    EXPECT_EQ(DecodeCodePage("\xC3", kUtf8CodePage), u"\xDCC3");
}

TEST(CodePage, OnlyWhatTheCodePageCannotHoldIsRefused) {
    const struct {
        int codePage;
        std::u16string_view text;
        std::vector<std::u16string> refused;
    } cases[] = {
        {1252, u"Łódź", {u"Ł", u"ź"}},
        {1252, u"€ Šibenik O’Hare œuvre Zürich", {}},
        {1250, u"€ Łódź Šibenik Wrocław", {}},
        {1250, u"Ñuñoa Łódź", {u"Ñ", u"ñ"}},
        {1251, u"Москва", {}},
        {1251, u"Łódź Kraków", {u"Ł", u"ó", u"ź"}},
        {1252, u"Oslo 😀😀", {u"😀"}},
        {1252,
         u"a\xD800"
         u"b",
         {u"\xD800"}},                   // a lone surrogate
        {1253, u"ª", {u"ª"}},            // 0xAA is undefined in 1253
        {1253, u"\xF8F9", {}},           // and read as U+F8F9
        {1252, u"\u0081\u008D", {}},     // undefined bytes, read
        {1252, u"\u0080", {u"\u0080"}},  // not a byte of 1252
        {65001, u"Łódź 😀", {}},
        {65001, u"\xDCA3", {}},  // the byte A3
        {65001, u"\xDC7F\xD800", {u"\xDC7F", u"\xD800"}},
        {932, u"Łódź", {u"Ł", u"ź"}},  // read and written as 1252
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codePage);
        EXPECT_EQ(CharactersOutsideCodePage(c.text, c.codePage), c.refused);
    }
    EXPECT_EQ(EncodeCodePage(u"Łódź 😀", 1252), "?\xF3\x64? ?");
}

// ASCII and the printable Latin-1 characters are written under 1252 as the program always wrote
// them (one byte of their own number).
TEST(CodePage, AsciiAndPrintableLatin1AreTheirOwnBytesIn1252) {
    for (char16_t c = 0; c < 0x100; ++c) {
        if (c >= 0x80 && c < 0xA0) continue;
        const std::u16string text(1, c);
        EXPECT_EQ(EncodeCodePage(text, 1252), std::string(1, static_cast<char>(c))) << int(c);
        EXPECT_EQ(DecodeCodePage(std::string(1, static_cast<char>(c)), 1252), text) << int(c);
    }
}

TEST(CodePage, CodePagesWithoutATableAre1252) {
    for (int codePage : kCodePages) EXPECT_EQ(CodePageInUse(codePage), codePage);
    for (int codePage : {0, -1, 437, 850, 932, 936, 949, 950, 1200, 1259, 20127, 28591}) {
        EXPECT_EQ(CodePageInUse(codePage), 1252) << codePage;
    }
    EXPECT_EQ(DecodeCodePage(Upper(AllBytes()), 932), kUpper1252);
}

}  // namespace
}  // namespace corvane
