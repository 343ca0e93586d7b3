// One seasonal pass over the correc.txt of the working directory, as the Test button performs it,
// timed from the start of the pass to the report on disk.
//
//   bench_seasonal_pass [YEAR MONTH DAY]       the pass as of that date (default: the day after
//                                              the last analysed day of the file's last line)
//   bench_seasonal_pass --generate LINES FILE  writes a plausible history of LINES data lines
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "analysis/seasonal_pass.h"
#include "core/correction_history.h"
#include "core/day_number.h"

namespace {

using namespace corvane;

// The pass needs nothing from the system but messages, which end up on stderr here.
class ConsolePlatform : public Platform {
  public:
    ClockReading Now() override { return {}; }
    std::int64_t StartProgram(const std::string&, const std::vector<std::string>&,
                              ProgramEndHandler = {}) override {
        return 0;
    }
    std::string StartProblem(const std::string&) override { return {}; }
    bool HasScriptHost() override { return false; }
    void ShowMessage(const std::string& text) override { std::cerr << "message: " << text << "\n"; }
    bool OpenTextFile(const std::string&) override { return false; }
    void BlockingWait(double) override {}
    char DecimalSeparator() override { return '.'; }
};

// A history of daily-ish runs: several runs per day, 90-day analysis ranges, factors that drift
// with the season, light-edition use in the early years. Fields are two blanks apart, a few lines
// use 24-hour times (no AM/PM field), as the host writes them.
int Generate(long lines, const char* path) {
    std::ofstream out(path, std::ios::binary);
    if (!out) {
        std::cerr << "cannot write " << path << "\n";
        return 1;
    }
    out << "NUBRA learned bias correction history\r\n"
        << "  date        time      file                first   days  last   n   tpcor   ti    "
           "x   rgcor  tncor  slope  dpcor  dpo  x  mae  unit  pmae  x  raw  x  nbl\r\n";
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % 100000;
    };
    char buf[512];
    for (long i = 0; i < lines; ++i) {
        const long last = 1500 + i / 200;
        const long first = last - 89;
        const int month = static_cast<int>(last / 30 % 12) + 1;
        const int day = static_cast<int>(last % 28) + 1;
        const int year = 2010 + static_cast<int>(last / 365);
        const double tp = (static_cast<double>(next()) - 50000) / 250000;
        const double rg = 0.9 + static_cast<double>(next()) / 500000;
        const double tn = static_cast<double>(next()) / 1000000;
        const double dp = (static_cast<double>(next()) - 50000) / 200000;
        const int w = last < 5895 ? static_cast<int>(next() % 101) : 0;
        const char* time = i % 7 == 0 ? "14:30:00" : "2:30:00  PM";
        const int n = std::snprintf(
            buf, sizeof buf,
            "%d/%d/%d  %s  f%ld.nbf  %ld  90  %ld  %d  %.5f  %.3f  x  %.5f  %.5f  %.4f  %.5f  "
            "%.3f  x  %.3f  F  %.3f  x  %.3f  x  %d\r\n",
            month, day, year, time, i, first, last, 60 + static_cast<int>(next() % 30), tp, tp * 3,
            rg, tn, tn / 2, dp, dp * 2, 2 + tp, 1.9 + tn, 2.5 + dp, w);
        out.write(buf, n);
    }
    return out ? 0 : 1;
}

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
    if (argc == 4 && std::string(argv[1]) == "--generate") {
        return Generate(std::atol(argv[2]), argv[3]);
    }
    SeasonalInput input = DayAfterHistory("correc.txt");
    if (argc == 4) {
        input = {argv[1], argv[2], argv[3], true, '.'};
    } else if (argc != 1) {
        std::cerr << "usage: bench_seasonal_pass [YEAR MONTH DAY] | --generate LINES FILE\n";
        return 2;
    }
    ConsolePlatform platform;
    ProgramState state;
    const auto start = std::chrono::steady_clock::now();
    const SeasonalResult r = PerformSeasonalPass(platform, state, input);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::cerr << "as of " << input.yearText << "-" << input.monthText << "-" << input.dayText
              << ": selected " << r.count << " (" << r.correctedCount << " corrected), pass "
              << took.count() << " s\n";
    std::cout << state.seasonalAverages.tpcor << " " << state.seasonalAverages.rgcor << " "
              << state.seasonalAverages.tncor << " " << state.seasonalAverages.dpcor << " "
              << state.seasonalAverages.nblWeight << "\n";
    return r.failure ? 1 : 0;
}
