/*
 * Converts between UTF-16 text and the bytes of UTF-8 or of a single-byte code page. Single-byte
 * pages keep bytes below 0x80 and look up the upper 128 in a per-page table, and an unknown page
 * falls back to the Western one. UTF-8 decoding keeps each byte of a malformed sequence as a unit
 * in DC80..DCFF, and encoding turns it back into that byte, so ill-formed bytes survive a read and
 * a write. Encoding writes '?' for characters the page cannot hold; CharactersOutsideCodePage
 * lists them so they can be refused first.
 */
#include "core/code_page.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "core/code_page_tables.h"

namespace corvane {

namespace {

using code_page_tables::kTables;

// A linear search of the tables. A null result marks a page without a table, which CodePageInUse
// relies on.
const char16_t* UpperHalf(int codePage) {
    for (const auto& table : kTables) {
        if (table.codePage == codePage) return table.upper.data();
    }
    return nullptr;
}

// UTF-8's stand-ins for bytes outside well-formed sequences.
constexpr char16_t kFirstEscape = 0xDC80;
constexpr char16_t kLastEscape = 0xDCFF;

bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// One character of `text` from `pos`: its length in units (1 or 2) and its code point.
struct Character {
    std::size_t length = 1;
    char32_t codePoint = 0;
};

Character CharacterAt(std::u16string_view text, std::size_t pos) {
    const char16_t u = text[pos];
    // A high surrogate followed by a low one forms one code point: D83D DE00 gives 0x10000 + (0x3D
    // << 10) + 0x200 = 0x1F600. An unpaired surrogate is returned alone as a one-unit character.
    if (IsHighSurrogate(u) && pos + 1 < text.size() && IsLowSurrogate(text[pos + 1])) {
        return {2, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) +
                       (static_cast<char32_t>(text[pos + 1]) - 0xDC00)};
    }
    return {1, u};
}

// The bytes of one character, or nothing when the code page cannot hold it.
std::optional<std::string> EncodeCharacter(char32_t c, int codePage) {
    if (c < 0x80) return std::string(1, static_cast<char>(c));
    if (codePage == kUtf8CodePage) {
        // An escaped byte is written back as itself: DC93 writes 0x93.
        if (c >= kFirstEscape && c <= kLastEscape) {
            return std::string(1, static_cast<char>(c - kFirstEscape + 0x80));
        }
        // Surrogates that reach this point are unpaired, because CharacterAt pairs the rest, and
        // UTF-8 cannot encode them.
        if (c >= 0xD800 && c <= 0xDFFF) return std::nullopt;  // a lone surrogate
        std::string out;
        // For example, é (U+00E9) becomes C3 A9: 0xC0 | 0x03, then 0x80 | 0x29.
        if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        }
        out += static_cast<char>(0x80 | (c & 0x3F));
        return out;
    }
    // The single-byte tables hold only BMP units, so anything above U+FFFF is refused before the
    // search.
    if (c > 0xFFFF) return std::nullopt;
    // Every caller passes a page already put through CodePageInUse, so a table exists here.
    const char16_t* upper = UpperHalf(codePage);
    const char16_t* end = upper + 128;
    const char16_t* found = std::find(upper, end, static_cast<char16_t>(c));
    if (found == end) return std::nullopt;
    // The byte is 0x80 plus the position in the table; if a table lists a character twice, the
    // first match wins.
    return std::string(1, static_cast<char>(0x80 + (found - upper)));
}

// The length of the well-formed UTF-8 sequence at the start of `bytes` and its code point;
// length 0 when there is none.
Character Utf8SequenceAt(std::string_view bytes) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    char32_t c = 0;
    // C0 and C1 are never leads because they could only form overlong encodings, and F5 or higher
    // would exceed U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
        if (lead == 0xF0) low = 0x90;   // no overlong forms
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return {0, 0};
    }
    // A sequence cut off by the end of the bytes counts as malformed, so each of its bytes is
    // escaped on its own.
    if (bytes.size() < length) return {0, 0};
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char b = byte(i);
        // Only the second byte has a narrowed range; later continuation bytes may be anything in
        // 80..BF.
        if (b < (i == 1 ? low : 0x80) || b > (i == 1 ? high : 0xBF)) return {0, 0};
        c = (c << 6) | (b & 0x3F);
    }
    return {length, c};
}

void AppendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        // For U+1F600, 0xF600 >> 10 = 0x3D gives D83D, and the low ten bits, 0x200, give DE00.
        out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
        out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
}

}  // namespace

int CodePageInUse(int codePage) {
    // Any other page without a table is treated as Western.
    if (codePage == kUtf8CodePage || UpperHalf(codePage) != nullptr) return codePage;
    return kWesternCodePage;
}

std::u16string DecodeCodePage(std::string_view bytes, int codePage) {
    codePage = CodePageInUse(codePage);
    std::u16string text;
    text.reserve(bytes.size());
    if (codePage == kUtf8CodePage) {
        for (std::size_t i = 0; i < bytes.size();) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            if (b < 0x80) {
                text += static_cast<char16_t>(b);
                ++i;
                continue;
            }
            const Character c = Utf8SequenceAt(bytes.substr(i));
            if (c.length == 0) {
                // A lone 0xFF becomes DCFF, and a truncated E2 82 gives DC62 and then DC02, one
                // unit for each byte.
                text += static_cast<char16_t>(kFirstEscape + (b - 0x80));
                ++i;
                continue;
            }
            AppendUtf16(text, c.codePoint);
            i += c.length;
        }
        return text;
    }
    const char16_t* upper = UpperHalf(codePage);
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        // Each byte yields exactly one UTF-16 unit, so the text has as many units as there are
        // bytes.
        text += b < 0x80 ? static_cast<char16_t>(b) : upper[b - 0x80];
    }
    return text;
}

std::string EncodeCodePage(std::u16string_view text, int codePage) {
    codePage = CodePageInUse(codePage);
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const Character c = CharacterAt(text, i);
        // An unpaired surrogate, a character absent from the table, or one above U+FFFF in a
        // single-byte page each become a single '?'.
        bytes += EncodeCharacter(c.codePoint, codePage).value_or("?");
        i += c.length;
    }
    return bytes;
}

std::vector<std::u16string> CharactersOutsideCodePage(std::u16string_view text, int codePage) {
    codePage = CodePageInUse(codePage);
    std::vector<std::u16string> found;
    for (std::size_t i = 0; i < text.size();) {
        const Character c = CharacterAt(text, i);
        if (!EncodeCharacter(c.codePoint, codePage)) {
            // Each offending character is listed once, in order of first appearance; a surrogate
            // pair stays as its two units.
            std::u16string character(text.substr(i, c.length));
            if (std::find(found.begin(), found.end(), character) == found.end()) {
                found.push_back(std::move(character));
            }
        }
        i += c.length;
    }
    return found;
}

}  // namespace corvane
