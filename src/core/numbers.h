#pragma once
// Number formatting and tolerant parsing shared by the report, the graph and the small files.
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// `value` with exactly `decimals` decimals (0..5; any other count gives an empty text), halves
// away from zero judged on the value's 15-significant-digit decimal form, at least one integer
// digit, a leading '-' for a negative value (also when it rounds to zero: -0.00375 with two
// decimals is "-0.00"), then left-padded with blanks to `width`. Nothing is cut.
std::string FormatFixed(double value, int width, int decimals, char separator = '.');

// Tolerant reading of a history field: digits before and after a point or comma, a minus
// anywhere makes it negative, everything else is passed over. Never fails.
double ParseNumber(std::string_view text);

// Rounds to five decimals, halves away from zero; the same whatever separator is in use.
double Round5(double value);

// The print form of numbers in the report and on the graph: a blank (or "-"), the shortest
// decimal form up to 15 significant digits without a zero before the separator and never in
// exponent form, then one blank. 0.13624 -> " .13624 ", -0.2875 -> "-.2875 ", 50 -> " 50 ".
std::string PrintForm(double value, char separator = '.');

// The leading numeric part of a box's text (blanks skipped, optional sign, digits, optional
// point and fraction, optional exponent); 0 when there is none. "30abc" -> 30, "abc" -> 0.
double LeadingNumber(std::string_view text);

// Strict reading of a whole text as a number under the platform's number rules: optional
// blanks and sign, digits, optional separator ('.' or `separator`) and fraction, optional
// exponent, optional trailing blanks. Empty when the text is not entirely such a number.
std::optional<double> StrictNumber(std::string_view text, char separator = '.');

// True when StrictNumber accepts the text.
bool IsNumericText(std::string_view text, char separator = '.');

// Whole number with halves to the even neighbour, when it fits a signed 16-bit integer.
std::optional<int> ToInt16HalfEven(double value);

}  // namespace corvane
