#pragma once
// Realistic correction histories (correc.txt as the retrieval program writes it) for the demo,
// tests and benchmarks: a few preamble lines, the "  date" header and one line per day.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace corvane {

struct HistoryOptions {
    std::uint64_t seed = 1;
    std::size_t lines = 1095;  // data lines, one per day
    int endYear = 2016;        // date of the last line
    int endMonth = 5;
    int endDay = 17;
    std::string site = "Atlanta";
    bool preamble = true;  // the preamble and the header line
};

// The values of one data line, in the field order of the file.
struct HistoryLineValues {
    int year = 2014, month = 5, day = 17;  // field 1, written as 5/17/2014
    int hour = 14, minute = 30, second = 5;
    bool twentyFourHour = false;  // true: "14:30:05" and no AM/PM field
    std::string forecastFile = "Atlanta.nbf";
    int firstDay = 5200;
    int lastDay = 5289;
    int forecastCount = 87;
    double tpcor = 0.13624;
    double tempIntercept = -0.41;
    double rangeFactor = 1.0213;
    double tncor = 0.0821;
    double slope = 0.9934;
    double dpcor = -0.0412;
    double dewPointOffset = 0.35;
    double mae = 3.21;
    bool fahrenheit = true;  // field 19 "F", else "C"
    double predictedMae = 3.05;
    double rawMae = 4.4;
    double nblWeight = 62;
    std::vector<int> gaps = {2};  // blank runs between fields, used in turn
    int trailingBlanks = 0;
};

// One data line without its line end.
std::string HistoryLine(const HistoryLineValues& values);

// The header line (starts with two blanks and "date"), without its line end.
std::string HistoryHeaderLine();

// A whole history, every line ended by CR LF. The same options give the same bytes.
std::string GenerateHistory(const HistoryOptions& options);

}  // namespace corvane
