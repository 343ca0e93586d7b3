#include "core/line_forms.h"

#include "core/numbers.h"

namespace corvane {

namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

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
        if (const double* number = std::get_if<double>(&item)) {
            line += PlainNumber(*number);
        } else if (const std::string* text = std::get_if<std::string>(&item)) {
            // A double quote inside the text is written twice so that it reads back intact.
            line.push_back('"');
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

ItemReader::ItemReader(std::string content) : content_(std::move(content)) {
    contentEnd_ = content_.size();
    while (contentEnd_ > 0 &&
           (content_[contentEnd_ - 1] == ' ' || IsLineEnd(content_[contentEnd_ - 1]))) {
        --contentEnd_;
    }
}

bool ItemReader::AtEnd() const {
    // A comma just read promises one more item, even an empty one at the end of the content.
    return !itemPromised_ && pos_ >= contentEnd_;
}

namespace {

// Steps over one line end (CR LF, LF or CR) at `pos`, if there is one.
std::size_t SkipLineEnd(const std::string& s, std::size_t pos) {
    if (pos < s.size() && s[pos] == '\r') {
        ++pos;
        if (pos < s.size() && s[pos] == '\n') ++pos;
    } else if (pos < s.size() && s[pos] == '\n') {
        ++pos;
    }
    return pos;
}

}  // namespace

std::optional<std::string> ItemReader::NextItem() {
    if (AtEnd()) return std::nullopt;
    const std::size_t size = content_.size();
    std::size_t pos = pos_;
    while (pos < size && content_[pos] == ' ') ++pos;
    std::string item;
    if (pos < size && content_[pos] == '"') {
        // Quoted: up to the closing quote (a doubled quote stands for one), commas included.
        ++pos;
        while (pos < size && !IsLineEnd(content_[pos])) {
            if (content_[pos] == '"') {
                if (pos + 1 < size && content_[pos + 1] == '"') {
                    item.push_back('"');
                    pos += 2;
                    continue;
                }
                ++pos;
                break;
            }
            item.push_back(content_[pos++]);
        }
        // Anything between the closing quote and the delimiter is passed over.
        while (pos < size && content_[pos] != ',' && !IsLineEnd(content_[pos])) ++pos;
    } else {
        const std::size_t start = pos;
        while (pos < size && content_[pos] != ',' && !IsLineEnd(content_[pos])) ++pos;
        std::size_t end = pos;
        while (end > start && content_[end - 1] == ' ') --end;
        item.assign(content_, start, end - start);
    }
    itemPromised_ = pos < size && content_[pos] == ',';
    pos_ = itemPromised_ ? pos + 1 : SkipLineEnd(content_, pos);
    return item;
}

std::optional<std::string> ItemReader::NextLine() {
    if (pos_ >= content_.size()) {
        if (!itemPromised_) return std::nullopt;
        itemPromised_ = false;
        return std::string();
    }
    const std::size_t start = pos_;
    std::size_t pos = pos_;
    while (pos < content_.size() && !IsLineEnd(content_[pos])) ++pos;
    std::string line = content_.substr(start, pos - start);
    pos_ = SkipLineEnd(content_, pos);
    itemPromised_ = false;
    return line;
}

std::vector<std::string> SplitLines(std::string_view content) {
    std::vector<std::string> lines;
    std::string current;
    bool open = false;
    for (std::size_t i = 0; i < content.size(); ++i) {
        const char c = content[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < content.size() && content[i + 1] == '\n') ++i;
            lines.push_back(current);
            current.clear();
            open = false;
        } else {
            current += c;
            open = true;
        }
    }
    if (open) lines.push_back(current);
    return lines;
}

}  // namespace corvane
