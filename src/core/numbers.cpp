/*
 * Writes and reads decimal numbers without any locale. Every output starts from a
 * 15-significant-digit decimal form built by ToDecimal15. From that form PrintForm lays out the
 * shortest positional text and FormatFixed rounds to a fixed count of decimals. ParseNumber reads
 * history fields tolerantly, either through an exact fast division or through an exact decimal
 * addition that ends in from_chars. LeadingNumber and StrictNumber share ScanNumber, which
 * normalizes sign, separator and exponent into a text that ReadClean hands to from_chars. Round5
 * is FormatFixed followed by ParseNumber, so it rounds on the same digits that are printed.
 */
#include "core/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

namespace corvane {

namespace {

// A finite value as its decimal form at 15 significant digits: value = 0.d1d2d3... x 10^(exponent
// + 1), that is d1 stands at the power `exponent`. Trailing zeros are removed; zero has no
// digits.
struct Decimal15 {
    bool negative = false;
    // Only the digits, without sign or point: 0.13624 gives digits "13624" with exponent -1.
    std::string digits;
    int exponent = 0;
};

Decimal15 ToDecimal15(double value) {
    Decimal15 d;
    d.negative = std::signbit(value);
    // Zero, -0.0 included, comes back unsigned with no digits, so no caller ever prints "-0" from
    // it.
    if (value == 0.0) {
        d.negative = false;
        return d;
    }
    char buf[64];
    // Scientific form with precision 14 gives 15 significant digits, e.g. "1.36240000000000e-01"
    // for 0.13624. Every digit before 'e' is kept (the point is skipped), then the exponent after
    // it is read.
    const auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
    const char* p = buf;
    for (; p < res.ptr && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') d.digits.push_back(*p);
    }
    if (p < res.ptr) {
        int exponent = 0;
        const char* q = p + 1;
        if (q < res.ptr && *q == '+') ++q;
        std::from_chars(q, res.ptr, exponent);
        d.exponent = exponent;
    }
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

// Digit of the decimal form at power p (0 outside the digits).
char DigitAt(const Decimal15& d, int power) {
    // Index 0 is the first digit, at power `exponent`. With digits "375" and exponent -3, power -3
    // gives '3', -5 gives '5', and -2 or -6 gives '0'.
    const long index = static_cast<long>(d.exponent) - power;
    if (index < 0 || index >= static_cast<long>(d.digits.size())) return '0';
    return d.digits[static_cast<std::size_t>(index)];
}

std::string NonFiniteText(double value) {
    if (std::isnan(value)) return "NaN";
    return value < 0 ? "-Inf" : "Inf";
}

// Shortest decimal form (15 significant digits), no exponent, no zero before the separator,
// no sign.
std::string Positional(const Decimal15& d, char separator) {
    // For 50 (digits "5", exponent 1), powers 1 and 0 give "50" and nothing follows. For 123.45
    // the result is "123" then ".45". For 0.00375 (exponent -3) the else branch writes the point,
    // two zeros, then "375".
    if (d.digits.empty()) return "0";
    std::string out;
    const int n = static_cast<int>(d.digits.size());
    if (d.exponent >= 0) {
        for (int p = d.exponent; p >= 0; --p) out.push_back(DigitAt(d, p));
        const int lowest = d.exponent - (n - 1);
        if (lowest < 0) {
            out.push_back(separator);
            for (int p = -1; p >= lowest; --p) out.push_back(DigitAt(d, p));
        }
    } else {
        out.push_back(separator);
        out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
        out += d.digits;
    }
    return out;
}

// Every power of ten up to 1e22 is exact in a double. So the fast path of ParseNumber divides an
// exact mantissa below 10^15 by an exact power, and the one rounding of that division gives the
// correctly rounded value.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Reads a plain decimal text "digits[.digits]" (no sign) exactly rounded. Too large gives
// infinity, too small gives 0.
double DecimalText(std::string_view text) {
    double value = 0.0;
    const auto res =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    // from_chars reports overflow and underflow alike as out of range, so the text itself decides;
    // a text with no nonzero digit gives 0.
    if (res.ec == std::errc::result_out_of_range) {
        for (char c : text) {
            if (c >= '1' && c <= '9') {
                // Nonzero: either overflow (digits before the point) or underflow.
                const std::size_t point = text.find('.');
                const std::size_t firstNonZero = text.find_first_of("123456789");
                if (point == std::string_view::npos || firstNonZero < point) {
                    return std::numeric_limits<double>::infinity();
                }
                return 0.0;
            }
        }
        return 0.0;
    }
    if (res.ec != std::errc()) return 0.0;
    return value;
}

// Slow path of ParseNumber: exact decimal sum I + F / 10^k with k <= F's length.
double ExactSum(std::string_view intDigits, std::string_view fracDigits, std::size_t k) {
    // The k digits after the last separator form the fraction. Fraction digits before them,
    // between the first and last separator, are added to the integer digits as a whole number.
    // With a single separator head is empty: "0.1234567890123456789" has k = 19 and reaches
    // DecimalText as "0.1234567890123456789".
    const std::string_view head = fracDigits.substr(0, fracDigits.size() - k);
    const std::string_view tail = fracDigits.substr(fracDigits.size() - k);
    // Decimal addition of intDigits and head.
    std::string sum;
    const std::size_t len = std::max(intDigits.size(), head.size());
    // One extra leading place holds the final carry, and the sum is built from the lowest digit
    // up: "95" plus "7" gives "102".
    sum.resize(len + 1, '0');
    int carry = 0;
    for (std::size_t i = 0; i < len; ++i) {
        int digit = carry;
        if (i < intDigits.size()) digit += intDigits[intDigits.size() - 1 - i] - '0';
        if (i < head.size()) digit += head[head.size() - 1 - i] - '0';
        carry = digit / 10;
        sum[len - i] = static_cast<char>('0' + digit % 10);
    }
    sum[0] = static_cast<char>('0' + carry);
    if (!tail.empty()) {
        sum.push_back('.');
        sum.append(tail);
    }
    return DecimalText(sum);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Scans sign, digits, point/separator, fraction and an exponent from `pos`; fills `clean` with
// a from_chars-readable text. Returns the position after the number, or npos when no digit.
std::size_t ScanNumber(std::string_view text, std::size_t pos, char separator, bool allowD,
                       std::string& clean) {
    clean.clear();
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        // A '+' is dropped and a '-' kept, and both '.' and `separator` become '.' in `clean`, so
        // "-3,5" with separator ',' gives "-3.5". A sign or point with no digit anywhere is no
        // number.
        if (text[pos] == '-') clean.push_back('-');
        ++pos;
    }
    bool anyDigit = false;
    while (pos < text.size() && IsDigit(text[pos])) {
        clean.push_back(text[pos++]);
        anyDigit = true;
    }
    if (pos < text.size() && (text[pos] == '.' || text[pos] == separator)) {
        ++pos;
        clean.push_back('.');
        while (pos < text.size() && IsDigit(text[pos])) {
            clean.push_back(text[pos++]);
            anyDigit = true;
        }
    }
    if (!anyDigit) return std::string_view::npos;
    if (pos < text.size()) {
        const char e = text[pos];
        // The exponent is taken only when a digit follows the letter and its optional sign;
        // otherwise the returned position stays at the letter, so "3e" reads as 3 and ends before
        // the 'e'. With allowD a 'd' or 'D' is also the letter, written into `clean` as 'e'.
        if (e == 'e' || e == 'E' || (allowD && (e == 'd' || e == 'D'))) {
            std::size_t q = pos + 1;
            std::string exponent = "e";
            if (q < text.size() && (text[q] == '+' || text[q] == '-')) {
                exponent.push_back(text[q]);
                ++q;
            }
            if (q < text.size() && IsDigit(text[q])) {
                while (q < text.size() && IsDigit(text[q])) exponent.push_back(text[q++]);
                clean += exponent;
                pos = q;
            }
        }
    }
    return pos;
}

// Reads a text made by ScanNumber. Overflow gives infinity with its sign, underflow 0.
std::optional<double> ReadClean(const std::string& clean) {
    double value = 0.0;
    const bool negative = !clean.empty() && clean[0] == '-';
    const std::size_t start = negative ? 1 : 0;
    // from_chars does not take a text that starts with the point.
    std::string text = clean.substr(start);
    if (!text.empty() && text[0] == '.') text.insert(text.begin(), '0');
    // The sign is applied after reading, so "-.5" is read as "0.5" and then negated; a trailing
    // point, as in "5.", is dropped. Out of range comes back empty here, and LeadingNumber turns
    // that into 0 or an infinity.
    if (!text.empty() && text.back() == '.') text.pop_back();
    const char* begin = text.data();
    const char* end = begin + text.size();
    const auto res = std::from_chars(begin, end, value, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) return std::nullopt;
    if (res.ec != std::errc() || res.ptr != end) return std::nullopt;
    return negative ? -value : value;
}

}  // namespace

std::string FormatFixed(double value, int width, int decimals, char separator) {
    std::string text;
    // A decimals count outside 0..5 skips all formatting and leaves the text empty; the padding
    // still applies, so a width of 4 then gives four blanks.
    if (decimals >= 0 && decimals <= 5) {
        if (!std::isfinite(value)) {
            text = NonFiniteText(value);
        } else {
            // Rounding works on the 15-digit form, not the binary value. 2.675 is stored slightly
            // below 2.675, but its form is "2675" with exponent 0, so at two decimals the digit at
            // power -3 is '5' and the result is "2.68".
            const Decimal15 d = ToDecimal15(value);
            // Digits from the highest power down to -decimals, then round on the next digit.
            const int top = std::max(d.exponent, 0);
            std::string digits;
            for (int p = top; p >= -decimals; --p) digits.push_back(DigitAt(d, p));
            if (DigitAt(d, -decimals - 1) >= '5') {
                // The carry runs through trailing nines: 9.996 at two decimals collects "999", the
                // next digit '6' turns every 9 into 0, and a '1' is put in front, giving "1000".
                std::size_t i = digits.size();
                while (i > 0) {
                    --i;
                    if (digits[i] == '9') {
                        digits[i] = '0';
                    } else {
                        ++digits[i];
                        break;
                    }
                    if (i == 0) digits.insert(digits.begin(), '1');
                }
            }
            // Because top is at least 0, `digits` always holds at least decimals + 1 entries.
            // Leading zeros of the integer part are dropped but one is kept: "1000" with two
            // decimals becomes "10.00", and 0.00375 collects "000" and becomes "0.00".
            const std::size_t intLength = digits.size() - static_cast<std::size_t>(decimals);
            std::size_t firstSignificant = 0;
            while (firstSignificant + 1 < intLength && digits[firstSignificant] == '0') {
                ++firstSignificant;
            }
            // A negative value keeps its sign even when it rounds to zero: -0.00375 is "-0.00".
            if (d.negative) text.push_back('-');
            text.append(digits, firstSignificant, intLength - firstSignificant);
            if (decimals > 0) {
                text.push_back(separator);
                text.append(digits, intLength, std::string::npos);
            }
        }
    }
    if (width > 0 && text.size() < static_cast<std::size_t>(width)) {
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    }
    return text;
}

double ParseNumber(std::string_view text) {
    // Fast path: at most one separator and 15 significant digits, read exactly.
    std::uint64_t mantissa = 0;
    int significant = 0;
    int separators = 0;
    int counter = 0;
    bool negative = false;
    // `counter` becomes 1 at each point or comma and grows by one with each later digit, so
    // counter - 1 is the count of digits after the last separator. Leading zeros are not
    // significant. For "-0.05" the mantissa is 5 and counter is 3, giving 5 / 100, which is then
    // negated.
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            if (counter > 0) ++counter;
            if (mantissa != 0 || c != '0') {
                // A sixteenth significant digit stops the scan with significant at 16, which
                // refuses the fast path.
                if (++significant > 15) break;
                mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
            }
        } else if (c == '.' || c == ',') {
            counter = 1;
            ++separators;
        } else if (c == '-') {
            negative = true;
        }
    }
    // counter <= 23 keeps the index within kPow10, whose last entry is 1e22.
    if (significant <= 15 && separators <= 1 && counter <= 23) {
        double value = static_cast<double>(mantissa);
        if (counter > 1) value /= kPow10[counter - 1];
        // Zero is returned as +0.0 even for "-0", here and at the end.
        if (value == 0.0) return 0.0;
        return negative ? -value : value;
    }

    // General case: gather the digit texts exactly as the rule says and add them exactly.
    std::string intDigits;
    std::string fracDigits;
    counter = 0;
    negative = false;
    for (char c : text) {
        if (c == ',') c = '.';
        if (c == '-') {
            negative = true;
        } else if (c >= '0' && c <= '9') {
            if (counter == 0) {
                if (!intDigits.empty() || c != '0') intDigits.push_back(c);
            } else {
                fracDigits.push_back(c);
                ++counter;
            }
        } else if (c == '.') {
            counter = 1;
        }
    }
    const std::size_t k = counter > 0 ? static_cast<std::size_t>(counter - 1) : 0;
    const double value = ExactSum(intDigits, fracDigits, counter > 0 ? k : 0);
    if (value == 0.0) return 0.0;
    return negative ? -value : value;
}

double Round5(double value) {
    // Non-finite values return early because FormatFixed would write "Inf" or "NaN", which
    // ParseNumber reads as 0. ParseNumber takes the '.' written here whatever separator is shown,
    // and "-0.00000" reads back as +0.
    if (!std::isfinite(value)) return value;
    return ParseNumber(FormatFixed(value, 0, 5, '.'));
}

std::string PrintForm(double value, char separator) {
    // Non-finite values keep the blank-or-sign layout: " Inf ", "-Inf ", " NaN ". A value of -0.0
    // prints as " 0 " because ToDecimal15 drops the sign of zero.
    if (!std::isfinite(value)) {
        const std::string t = NonFiniteText(value);
        return (t[0] == '-' ? "" : " ") + t + " ";
    }
    const Decimal15 d = ToDecimal15(value);
    std::string out(1, d.negative ? '-' : ' ');
    out += Positional(d, separator);
    out.push_back(' ');
    return out;
}

double LeadingNumber(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    std::string clean;
    if (ScanNumber(text, pos, '.', true, clean) == std::string_view::npos) return 0.0;
    if (auto v = ReadClean(clean)) return *v;
    // Out of range: an exponent too large or too small.
    const bool negative = clean[0] == '-';
    const std::size_t e = clean.find('e');
    const bool tiny = e != std::string::npos && e + 1 < clean.size() && clean[e + 1] == '-';
    if (tiny) return 0.0;
    return negative ? -std::numeric_limits<double>::infinity()
                    : std::numeric_limits<double>::infinity();
}

std::optional<double> StrictNumber(std::string_view text, char separator) {
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ') ++pos;
    std::string clean;
    pos = ScanNumber(text, pos, separator, false, clean);
    if (pos == std::string_view::npos) return std::nullopt;
    while (pos < text.size() && text[pos] == ' ') ++pos;
    if (pos != text.size()) return std::nullopt;
    return ReadClean(clean);
}

bool IsNumericText(std::string_view text, char separator) {
    return StrictNumber(text, separator).has_value();
}

std::optional<int> ToInt16HalfEven(double value) {
    // The negated comparison also sends NaN to empty, and the ±40000 bound keeps floor and the
    // later cast in range.
    if (!(value > -40000.0 && value < 40000.0)) return std::nullopt;
    double whole = std::floor(value);
    const double rest = value - whole;
    // `rest` lies in [0, 1), and a half goes up only from an odd floor: 2.5 stays 2, 3.5 becomes
    // 4, and -2.5 (floor -3, which is odd) becomes -2.
    if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
    // Rounding can still leave the 16-bit range: 32767.5 becomes 32768 and gives empty.
    if (whole < -32768.0 || whole > 32767.0) return std::nullopt;
    return static_cast<int>(whole);
}

}  // namespace corvane
