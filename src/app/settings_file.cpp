#include "app/settings_file.h"

#include <cmath>

#include "core/line_forms.h"
#include "core/numbers.h"

namespace corvane {

namespace {

bool Blank(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

class LineSource {
  public:
    explicit LineSource(const std::string& content) : lines_(SplitLines(content)) {}

    // The file has ended when nothing but blank lines is left.
    bool Ended() const {
        for (std::size_t i = next_; i < lines_.size(); ++i) {
            if (!Blank(lines_[i])) return false;
        }
        return true;
    }
    std::optional<std::string> Line() {
        if (next_ >= lines_.size()) return std::nullopt;
        return lines_[next_++];
    }
    // The first item of the next line as a number.
    std::optional<double> Number() {
        const std::optional<std::string> line = Line();
        if (!line) return std::nullopt;
        return ItemNumber(SplitItems(*line).front());
    }
    // An item as a number; double quotes around it were removed when it was read, so "60"
    // is 60 as well.
    static std::optional<double> ItemNumber(const ReadItem& item) {
        const std::optional<double> value = StrictNumber(item.text, '.');
        // Also refused: numbers whose written form (15 digits) would overflow when read back.
        if (!value || !(std::fabs(*value) <= 1.79769313486231e308)) return std::nullopt;
        return value;
    }

  private:
    std::vector<std::string> lines_;
    std::size_t next_ = 0;
};

// A check box state: 0 or 1, nothing else.
std::optional<bool> OffOrOn(std::optional<double> value) {
    if (!value || (*value != 0 && *value != 1)) return std::nullopt;
    return *value == 1;
}

// A number stored into a small whole-number variable: halves to the even neighbour, held within
// the 16-bit range.
std::optional<int> SmallWholeNumber(std::optional<double> value) {
    if (!value) return std::nullopt;
    if (const std::optional<int> whole = ToInt16HalfEven(*value)) return whole;
    return *value < 0 ? -32768 : 32767;
}

}  // namespace

SettingsRead ParseSettings(const std::optional<std::string>& content) {
    SettingsRead read;
    read.failed = true;
    if (!content) return read;
    LineSource src(*content);

    if (!(read.reservedField = src.Number())) return read;
    if (!(read.siteName = src.Line())) return read;
    if (!(read.folder = src.Line())) return read;
    if (!(read.period = src.Number())) return read;

    const std::optional<std::string> dayLine = src.Line();
    if (!dayLine) return read;
    const std::vector<ReadItem> dayItems = SplitItems(*dayLine);
    for (std::size_t i = 0; i < 7; ++i) {
        if (i >= dayItems.size()) return read;
        const std::optional<bool> state = OffOrOn(LineSource::ItemNumber(dayItems[i]));
        if (!state) return read;
        read.days.push_back(*state);
    }

    // The hour index is a small whole number like line 9's flag ("17.4" is 17, "2.5" is 2);
    // one outside 0..23 after rounding is never taken over.
    const std::optional<int> hour = SmallWholeNumber(src.Number());
    if (!hour || *hour < 0 || *hour > 23) return read;
    read.hour = *hour;
    if (!(read.minutes = src.Number())) return read;

    if (!src.Ended()) {
        if (!(read.schedulerOn = OffOrOn(src.Number()))) return read;
        if (!src.Ended()) {
            // Line 9 is a flag, not the box's state: any number reads; 1 checks the box.
            const std::optional<int> flag = SmallWholeNumber(src.Number());
            if (!flag) return read;
            read.closeAfterRun = *flag == 1;
        }
    }
    if (!src.Ended()) {
        read.graphChoices = DefaultGraphChoices();
        const std::vector<ReadItem> items = SplitItems(*src.Line());
        for (std::size_t i = 0; i < read.graphChoices->size(); ++i) {
            if (i >= items.size()) return read;
            const ReadItem& item = items[i];
            Item& choice = (*read.graphChoices)[i];
            if (item.quoted) {
                choice = item.text;
            } else if (item.text.empty()) {
                choice = std::monostate{};
            } else if (const std::optional<double> value = LineSource::ItemNumber(item)) {
                choice = *value;
            } else {
                return read;
            }
        }
        if (!src.Ended()) {
            if (!(read.includePriorYears = OffOrOn(src.Number()))) return read;
            // Lines 12 and 13, the catch-up and wake-up choices: on when 1, anything else off.
            if (!src.Ended()) read.catchUp = src.Number().value_or(0) == 1;
            if (!src.Ended()) read.wakeForRuns = src.Number().value_or(0) == 1;
        }
    }
    read.failed = false;
    return read;
}

namespace {

std::string NumberItemLine(double value) { return ItemLine({Item{value}}); }

// A check box or switch as the file holds it.
double OnOff(bool on) { return on ? 1 : 0; }

}  // namespace

std::string FormatSettings(const Settings& v) {
    std::string out = NumberItemLine(v.reservedField);
    out += TextLine(LineBreaksToBlanks(v.siteName));
    out += TextLine(LineBreaksToBlanks(v.folder));
    out += NumberItemLine(v.period);
    std::vector<Item> days;
    for (bool on : v.days) days.emplace_back(OnOff(on));
    out += ItemLine(days);
    out += NumberItemLine(v.hour);
    out += NumberItemLine(v.minutes);
    out += NumberItemLine(OnOff(v.schedulerOn));
    out += NumberItemLine(OnOff(v.closeAfterRun));
    std::vector<Item> choices;
    for (const Item& item : v.graphChoices) {
        if (const std::string* text = std::get_if<std::string>(&item)) {
            choices.emplace_back(LineBreaksToBlanks(*text));
        } else {
            choices.push_back(item);
        }
    }
    out += ItemLine(choices);
    out += NumberItemLine(OnOff(v.includePriorYears));
    if (v.catchUp || v.wakeForRuns) out += NumberItemLine(OnOff(v.catchUp));
    if (v.wakeForRuns) out += NumberItemLine(1);
    return out;
}

std::optional<int> PeriodForSettings(std::string_view text, char separator) {
    const std::optional<double> value = StrictNumber(text, separator);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return ToInt16HalfEven(*value);
}

std::string NumberText(double value) { return PlainNumber(value); }

double ParseRequestCode(const std::optional<std::string>& content) {
    if (!content) return 0;
    LineSource src(*content);
    return src.Number().value_or(0);
}

std::string MarkerContent(bool running) { return ItemLine({Item{running ? 1.0 : 0.0}}); }

std::string RequestAcknowledgement() { return NumberLine(kImmediateRunDone); }

}  // namespace corvane
