#pragma once
// correc.txt for the tests: data lines of its 24 fields, two blanks apart, and the file around
// them. Fields are numbered from 1 as the file's layout counts them and go in as texts, so that
// a test controls exactly what the file holds.
//
//   testkit::HistoryLine(5880, 5890, {{19, "F"}})  an analysis of days 5880 to 5890, in Fahrenheit
//   testkit::History({line, line})                 the file: a line before the header, the
//                                                  header, the lines, each ended by CR LF
//
// The seasonal analysis names the fields it reads: HistoryRow, HistoryContent.
#include <map>
#include <string>
#include <vector>

#include "core/line_forms.h"

namespace corvane::testkit {

using HistoryFields = std::map<int, std::string>;

// An analysis made at 2:30 PM on 17 May 2013 of days 5880 to 5890 (4 to 14 February 2016): 30
// forecasts, in Celsius, its values 1 (the intercept, the slope and the light-edition weight 0).
inline const HistoryFields& DefaultHistoryFields() {
    static const HistoryFields fields = {
        {1, "5/17/2013"}, {2, "2:30:00"}, {3, "PM"}, {4, "site.nbf"}, {5, "5880"}, {6, "-"},
        {7, "5890"},      {8, "30"},      {9, "1"},  {10, "0"},       {11, "-"},   {12, "1"},
        {13, "1"},        {14, "1"},      {15, "1"}, {16, "0"},       {17, "-"},   {18, "1"},
        {19, "C"},        {20, "1"},      {21, "-"}, {22, "1"},       {23, "-"},   {24, "0"}};
    return fields;
}

// One data line: the default fields with `fields` in place of theirs.
inline std::string HistoryLine(const HistoryFields& fields) {
    HistoryFields f = DefaultHistoryFields();
    for (const auto& [n, text] : fields) f[n] = text;
    std::string line;
    for (int n = 1; n <= 24; ++n) {
        if (n > 1) line += "  ";
        line += f[n];
    }
    return line;
}

// An analysis of `firstDay` to `lastDay` (fields 5 and 7).
inline std::string HistoryLine(double firstDay, double lastDay, HistoryFields fields = {}) {
    fields.emplace(5, PlainNumber(firstDay));
    fields.emplace(7, PlainNumber(lastDay));
    return HistoryLine(fields);
}

inline std::string History(const std::vector<std::string>& lines) {
    std::string text = "NUBRA correction record 12 34\r\n  date      time   file\r\n";
    for (const std::string& l : lines) text += l + "\r\n";
    return text;
}

// The fields the seasonal analysis reads, by name; the others as its tests had them: an AM
// analysis of 90 forecasts in Fahrenheit.
struct HistoryRow {
    std::string date = "5/1/2013";
    std::string first = "4870";
    std::string last = "4871";
    std::string tp = "0.1", rg = "1", tn = "0.05", dp = "-0.2", w = "0";
};

inline std::string HistoryLine(const HistoryRow& r) {
    return HistoryLine({{1, r.date}, {3, "AM"},   {4, "fc.nbf"}, {5, r.first}, {6, "90"},
                        {7, r.last}, {8, "88"},   {9, r.tp},     {10, "0.5"},  {11, "x"},
                        {12, r.rg},  {13, r.tn},  {14, "-0.01"}, {15, r.dp},   {16, "0.3"},
                        {17, "x"},   {18, "2.1"}, {19, "F"},     {20, "1.9"},  {21, "x"},
                        {22, "2.4"}, {23, "x"},   {24, r.w}});
}

inline std::string HistoryContent(const std::vector<HistoryRow>& rows) {
    std::vector<std::string> lines;
    for (const HistoryRow& r : rows) lines.push_back(HistoryLine(r));
    return History(lines);
}

// A row with the given first and last day and otherwise the defaults.
inline HistoryRow Days(double first, double last) {
    HistoryRow r;
    r.first = PlainNumber(first);
    r.last = PlainNumber(last);
    return r;
}

}  // namespace corvane::testkit
