#pragma once
// Text of the program's files in a Windows code page (the number GetACP names: 1252 in Western
// Europe, 1250 in Central Europe, 1251 Cyrillic, ...) and back. The code page is a parameter;
// which one the system uses is the platform seam's to say.
//
// Every byte string comes back unchanged from EncodeCodePage(DecodeCodePage(bytes, cp), cp), for
// every code page: a byte the page leaves undefined is read as the character Windows reads it as
// (0x81 in 1252 as the control character U+0081, 0xAA in 1253 as the private-use U+F8F9), and
// that character is written as that byte again.
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// Windows-1252: Western Europe, and the code page of the files everywhere else (see
// CodePageInUse).
inline constexpr int kWesternCodePage = 1252;
// UTF-8, the ANSI code page of a Windows with "Use Unicode UTF-8 for worldwide language support".
inline constexpr int kUtf8CodePage = 65001;

// The code page the conversions below use for `codePage`: itself when it is one of Windows'
// single-byte ANSI code pages (874, 1250 to 1258) or UTF-8 (65001); otherwise 1252. So the
// double-byte pages (932, 936, 949, 950) and numbers that name no code page read and write the
// files as 1252: every byte still comes back unchanged, and a typed character outside 1252 is
// refused rather than written in a form nobody checked.
int CodePageInUse(int codePage);

// The text of `bytes`. In UTF-8 a byte that does not belong to a well-formed sequence is read as
// the lone surrogate U+DC80 to U+DCFF of its value (as Python's "surrogateescape"), so that it is
// written back as it was.
std::u16string DecodeCodePage(std::string_view bytes, int codePage);

// The bytes of `text`; each character the code page cannot hold is written as '?' (refuse such
// a text first: CharactersOutsideCodePage).
std::string EncodeCodePage(std::u16string_view text, int codePage);

// The characters of `text` that the code page cannot hold, each once, in the order they first
// appear; a character is one code point (a surrogate pair is one character). Empty when the
// whole text can be written.
std::vector<std::u16string> CharactersOutsideCodePage(std::u16string_view text, int codePage);

}  // namespace corvane
