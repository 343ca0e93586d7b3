#pragma once
// The three line forms of the program's small files (item line, text line, number line) and
// their reading. Every line written ends with CR LF.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace corvane {

// One item of an item line: unset, a number, or a text (written in double quotes).
using Item = std::variant<std::monostate, double, std::string>;

// "180,1,\"abc\",,2\r\n": numbers in plain form with a point, texts quoted, unset as nothing.
std::string ItemLine(const std::vector<Item>& items);
// The text exactly as it is, then CR LF.
std::string TextLine(std::string_view text);
// " 21 \r\n", "-5 \r\n": the print form of the number, then CR LF.
std::string NumberLine(double value);
// Plain form of a number in an item line: shortest decimal form, point separator, no blanks.
std::string PlainNumber(double value);

// The text with each CR and LF turned into a blank, so that it stays one line in a file.
std::string LineBreaksToBlanks(std::string_view text);

// Lines of a small file: CR LF, LF and CR each end a line, and a final line end opens no further
// line.
std::vector<std::string> SplitLines(std::string_view content);

// One item of an item line as read: its text, and whether it stood in double quotes.
struct ReadItem {
    std::string text;
    bool quoted = false;
};

// The items of one line: they end at a comma, leading blanks and tabs are skipped, and the double
// quotes around a text are removed (a comma inside them belongs to the text, a doubled quote
// stands for one). An unquoted item loses its trailing blanks and tabs; what follows a closing
// quote up to the comma is passed over. Always at least one item.
std::vector<ReadItem> SplitItems(std::string_view line);

}  // namespace corvane
