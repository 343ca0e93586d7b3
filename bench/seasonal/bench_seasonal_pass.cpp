// One seasonal pass over the correc.txt of the working directory, as the Test button performs it,
// timed from the start of the pass to the report on disk.
//
//   bench_seasonal_pass [YEAR MONTH DAY]   the pass as of that date (default: the day after the
//                                          last analysed day of the file's last line)
//
// The history comes from corvane-genhistory (see seasonal_vs_mawk.sh).
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "analysis/seasonal_pass.h"
#include "core/correction_history.h"
#include "core/day_number.h"

namespace {

using namespace corvane;

// The day after the last analysed day of the file's last line, so that the pass reads the whole
// file and its seasons fall inside the history. Reads only the file's tail.
SeasonalInput DayAfterHistory(const char* path) {
    SeasonalInput input{"2099", "12", "31", true, '.'};
    std::ifstream in(path, std::ios::binary);
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size <= 0) return input;
    const std::streamoff from = size > 4096 ? size - 4096 : 0;
    std::string tail(static_cast<std::size_t>(size - from), '\0');
    in.seekg(from);
    in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
    while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r')) tail.pop_back();
    const std::size_t start = tail.find_last_of("\r\n");
    const std::string line = tail.substr(start == std::string::npos ? 0 : start + 1);
    CorrectionRecord record;
    if (!SplitLine(line, ReaderRules::Full(), record)) return input;
    if (const auto date = DateOfDayNumber(record.Number(7) + 1)) {
        input.yearText = std::to_string(date->year);
        input.monthText = std::to_string(date->month);
        input.dayText = std::to_string(date->day);
    }
    return input;
}

}  // namespace

int main(int argc, char** argv) {
    SeasonalInput input = DayAfterHistory("correc.txt");
    if (argc == 4) {
        input = {argv[1], argv[2], argv[3], true, '.'};
    } else if (argc != 1) {
        std::cerr << "usage: bench_seasonal_pass [YEAR MONTH DAY]\n";
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const SeasonalPassOutcome outcome = RunSeasonalPass(input);
    const SeasonalResult& r = outcome.result;
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::cerr << "as of " << input.yearText << "-" << input.monthText << "-" << input.dayText
              << ": selected " << r.count << " (" << r.correctedCount << " corrected), pass "
              << took.count() << " s\n";
    if (!outcome.message.empty()) std::cerr << "message: " << outcome.message << "\n";
    const SeasonalAverages a = outcome.averages.value_or(SeasonalAverages{});
    std::cout << a.tpcor << " " << a.rgcor << " " << a.tncor << " " << a.dpcor << " " << a.nblWeight
              << "\n";
    return r.failure ? 1 : 0;
}
