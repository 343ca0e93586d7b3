#pragma once
// The three line forms of the program's small files (item line, text line, number line) and the
// item reader. Every line ends with CR LF.
#include <optional>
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

// Lines of a small file: CR LF, LF and CR each end a line, and a final line end opens no further
// line.
std::vector<std::string> SplitLines(std::string_view content);

// Reads a small file item by item: items end at a comma or at the end of a line, leading blanks
// are skipped and double quotes around an item are removed. Lines end with CR LF, LF or CR.
class ItemReader {
  public:
    explicit ItemReader(std::string content);
    // True when nothing but blanks and line ends is left, so no further line holds an item
    // (a comma just read still promises one more item).
    bool AtEnd() const;
    // Next item, or empty at the end of the content.
    std::optional<std::string> NextItem();
    // The rest of the current line as a whole (for lines that are texts), or empty at the end.
    std::optional<std::string> NextLine();

  private:
    std::string content_;
    std::size_t pos_ = 0;
    std::size_t contentEnd_ = 0;  // one past the last byte that is not a blank or line end
    bool itemPromised_ = false;   // the last item ended at a comma
};

}  // namespace corvane
