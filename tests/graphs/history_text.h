#pragma once
// Builds small correction histories for the graph tests.
#include <map>
#include <string>
#include <vector>

#include "core/line_forms.h"

namespace corvane::testkit {

// One data line with two blanks between fields; `fields` overrides the defaults by number.
inline std::string HistoryLine(double firstDay, double lastDay,
                               const std::map<int, std::string>& fields = {}) {
    std::map<int, std::string> f = {
        {1, "5/17/2013"}, {2, "2:30:00"}, {3, "PM"}, {4, "site.nbf"}, {6, "-"},  {8, "30"},
        {9, "1"},         {10, "0"},      {11, "-"}, {12, "1"},       {13, "1"}, {14, "1"},
        {15, "1"},        {16, "0"},      {17, "-"}, {18, "1"},       {19, "C"}, {20, "1"},
        {21, "-"},        {22, "1"},      {23, "-"}, {24, "0"}};
    f[5] = PlainNumber(firstDay);
    f[7] = PlainNumber(lastDay);
    for (const auto& [n, text] : fields) f[n] = text;
    std::string line;
    for (int n = 1; n <= 24; ++n) {
        if (n > 1) line += "  ";
        line += f[n];
    }
    return line;
}

// A file with a line before the header, the header and the given data lines.
inline std::string History(const std::vector<std::string>& lines) {
    std::string text = "NUBRA correction record 12 34\r\n  date      time   file\r\n";
    for (const std::string& l : lines) text += l + "\r\n";
    return text;
}

}  // namespace corvane::testkit
