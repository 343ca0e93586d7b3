// Windows only: the program's code page tables (core/code_page_tables.h, made with glibc's iconv)
// against Windows' own conversions, MultiByteToWideChar and WideCharToMultiByte, for every code
// page that has a table: the same character for every byte, and the same characters held.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "core/code_page.h"

namespace corvane {
namespace {

constexpr int kTablePages[] = {874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258};

TEST(CodePageWindows, EveryByteIsReadAsWindowsReadsIt) {
    for (int codePage : kTablePages) {
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            wchar_t unit[4] = {};
            const int n = MultiByteToWideChar(static_cast<UINT>(codePage), 0, &byte, 1, unit, 4);
            ASSERT_EQ(n, 1) << codePage << " byte " << b;
            EXPECT_EQ(DecodeCodePage(std::string(1, byte), codePage),
                      std::u16string(1, static_cast<char16_t>(unit[0])))
                << codePage << " byte " << b;
        }
    }
}

// A character is held exactly when Windows writes it without its default character and
// without a best fit ("Ł" as "L"), and then as the same byte.
TEST(CodePageWindows, WhatIsHeldIsWhatWindowsWritesAsItself) {
    for (int codePage : kTablePages) {
        int heldByWindows = 0;
        for (int c = 1; c < 0x10000; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF) continue;
            const wchar_t unit = static_cast<wchar_t>(c);
            char bytes[8] = {};
            BOOL usedDefault = FALSE;
            const int n = WideCharToMultiByte(static_cast<UINT>(codePage), WC_NO_BEST_FIT_CHARS,
                                              &unit, 1, bytes, sizeof bytes, nullptr, &usedDefault);
            const bool windowsHolds = n == 1 && !usedDefault;
            const std::u16string text(1, static_cast<char16_t>(c));
            const bool held = CharactersOutsideCodePage(text, codePage).empty();
            EXPECT_EQ(held, windowsHolds) << codePage << " U+" << std::hex << c;
            if (held && windowsHolds) {
                EXPECT_EQ(EncodeCodePage(text, codePage), std::string(1, bytes[0]))
                    << codePage << " U+" << std::hex << c;
            }
            heldByWindows += windowsHolds ? 1 : 0;
        }
        EXPECT_EQ(heldByWindows, 255) << codePage;  // every byte but 0 is one character of its own
    }
}

}  // namespace
}  // namespace corvane
