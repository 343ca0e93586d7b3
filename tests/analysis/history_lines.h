#pragma once
// Small builders of correction history content for the seasonal tests.
#include <string>
#include <vector>

namespace corvane::testkit {

// One history line with an AM/PM field, fields two blanks apart. Numbers go in as texts so that
// a test controls exactly what the file holds.
struct HistoryRow {
    std::string date = "5/1/2013";
    std::string first = "4870";
    std::string last = "4871";
    std::string tp = "0.1", rg = "1", tn = "0.05", dp = "-0.2", w = "0";
};

inline std::string HistoryLine(const HistoryRow& r) {
    const std::vector<std::string> fields = {
        r.date, "2:30:00", "AM", "fc.nbf", r.first, "90",  r.last, "88",  r.tp, "0.5", "x", r.rg,
        r.tn,   "-0.01",   r.dp, "0.3",    "x",     "2.1", "F",    "1.9", "x",  "2.4", "x", r.w};
    std::string line;
    for (const std::string& f : fields) {
        if (!line.empty()) line += "  ";
        line += f;
    }
    return line;
}

inline std::string HistoryContent(const std::vector<HistoryRow>& rows) {
    std::string content = "NUBRA correction history\r\n  date      time\r\n";
    for (const HistoryRow& r : rows) content += HistoryLine(r) + "\r\n";
    return content;
}

// A row with the given first and last day and otherwise the defaults.
inline HistoryRow Days(double first, double last) {
    HistoryRow r;
    auto text = [](double v) {
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') s.pop_back();
        return s;
    };
    r.first = text(first);
    r.last = text(last);
    return r;
}

}  // namespace corvane::testkit
