/*
 * Builds the CR LF-ended lines of the small files and takes them apart again. ItemLine writes
 * numbers through PlainNumber and puts texts in quotes, doubling any quote inside. SplitLines and
 * then SplitItems read such a file back into items per line, undoing the doubling.
 * LineBreaksToBlanks makes a text safe for TextLine to write as a single line.
 */
#include "core/line_forms.h"

#include <utility>

#include "core/numbers.h"

namespace corvane {

// PrintForm leaves a blank where a minus would stand and one blank after, so " 50 " becomes "50",
// "-.2875 " stays "-.2875", and " Inf " becomes "Inf"; no zero is put before the point.
std::string PlainNumber(double value) {
    std::string text = PrintForm(value, '.');
    // Drop the blank in front (kept for a minus sign) and the blank after.
    if (!text.empty() && text.front() == ' ') text.erase(0, 1);
    if (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::string ItemLine(const std::vector<Item>& items) {
    std::string line;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) line.push_back(',');
        const Item& item = items[i];
        // An unset item matches neither branch and adds nothing between its commas, so {180,
        // unset, 2} gives "180,,2".
        if (const double* number = std::get_if<double>(&item)) {
            line += PlainNumber(*number);
        } else if (const std::string* text = std::get_if<std::string>(&item)) {
            // A double quote inside the text is written twice so that it reads back intact.
            line.push_back('"');
            // The text a"b is written as "a""b", which SplitItems reads back as a"b.
            for (char c : *text) {
                if (c == '"') line.push_back('"');
                line.push_back(c);
            }
            line.push_back('"');
        }
    }
    line += "\r\n";
    return line;
}

std::string TextLine(std::string_view text) {
    std::string line(text);
    line += "\r\n";
    return line;
}

std::string NumberLine(double value) { return PrintForm(value, '.') + "\r\n"; }

std::vector<std::string> SplitLines(std::string_view content) {
    std::vector<std::string> lines;
    std::string current;
    bool open = false;
    for (std::size_t i = 0; i < content.size(); ++i) {
        const char c = content[i];
        if (c == '\r' || c == '\n') {
            // A CR directly followed by LF is consumed as one line end; a lone CR or LF each end a
            // line, so "a\n\r" gives the two lines "a" and "".
            if (c == '\r' && i + 1 < content.size() && content[i + 1] == '\n') ++i;
            lines.push_back(current);
            current.clear();
            open = false;
        } else {
            current += c;
            open = true;
        }
    }
    // `open` only says whether characters follow the last line end, so empty content gives no
    // lines and "a\n" gives just "a".
    if (open) lines.push_back(current);
    return lines;
}

std::string LineBreaksToBlanks(std::string_view text) {
    std::string line(text);
    for (char& c : line) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    return line;
}

std::vector<ReadItem> SplitItems(std::string_view line) {
    std::vector<ReadItem> items;
    std::size_t i = 0;
    while (true) {
        // Each pass reads one item starting at `i`, which is either 0 or just past a comma.
        ReadItem item;
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i < line.size() && line[i] == '"') {
            item.quoted = true;
            // Up to the closing quote; a doubled quote inside stands for one, as written.
            ++i;
            while (i < line.size()) {
                if (line[i] != '"') {
                    item.text += line[i++];
                } else if (i + 1 < line.size() && line[i + 1] == '"') {
                    item.text += '"';
                    i += 2;
                } else {
                    break;
                }
            }
            while (i < line.size() && line[i] != ',') ++i;
        } else {
            const std::size_t comma = line.find(',', i);
            const std::size_t end = comma == std::string_view::npos ? line.size() : comma;
            item.text = std::string(line.substr(i, end - i));
            while (!item.text.empty() && (item.text.back() == ' ' || item.text.back() == '\t')) {
                item.text.pop_back();
            }
            i = end;
        }
        items.push_back(std::move(item));
        // The loop ends only after an item has been pushed at the end of the line, so "" gives one
        // empty item and "a," gives "a" and an empty last item.
        if (i >= line.size()) break;
        ++i;  // the comma
    }
    return items;
}

}  // namespace corvane
