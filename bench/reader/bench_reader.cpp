// Reads a generated 1,000,000-line correction history with the full readers' rules and reads
// fields 5, 7, 9, 12, 13, 15 and 24 of every record as numbers.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/correction_history.h"
#include "core/file_io.h"
#include "history_generator.h"

namespace {

constexpr std::size_t kLines = 1'000'000;

// The history file, written once per process.
const std::string& HistoryFile() {
    // The static initialiser writes the file on the first call only; later calls, including the
    // cleanup in main, get the same path without regenerating.
    static const std::string path = [] {
        corvane::HistoryOptions options;
        options.seed = 20160220;
        options.lines = kLines;
        options.endYear = 2026;
        options.endMonth = 12;
        options.endDay = 11;
        const std::string bytes = corvane::GenerateHistory(options);
        const std::string file =
            (std::filesystem::temp_directory_path() / "corvane-bench-correc.txt").string();
        std::string error;
        if (!corvane::WriteFileAtomically(file, bytes, error)) {
            std::fprintf(stderr, "cannot write %s: %s\n", file.c_str(), error.c_str());
            // Without the file no benchmark can run, so the whole process ends with 1.
            std::exit(1);
        }
        return file;
    }();
    return path;
}

void BM_ReadHistory(benchmark::State& state) {
    const std::string& file = HistoryFile();
    const auto size = static_cast<std::int64_t>(std::filesystem::file_size(file));
    std::size_t records = 0;
    for (auto _ : state) {
        corvane::ReadFailure failure;
        // Each iteration opens a fresh reader, so every pass reads the file from its start.
        corvane::CorrectionReader reader(file, corvane::ReaderRules::Full(), failure);
        if (failure) {
            state.SkipWithError(failure.Message().c_str());
            return;
        }
        corvane::CorrectionRecord record;
        double sum = 0;
        // Reset on each pass so the counter reports one pass's records rather than a running sum.
        records = 0;
        while (!reader.AtEnd()) {
            if (!reader.NextRecord(record, failure)) {
                state.SkipWithError(failure.Message().c_str());
                return;
            }
            // Summing the numbers and handing the sum to DoNotOptimize keeps the conversions from
            // being optimised away.
            sum += record.Number(5) + record.Number(7) + record.Number(9) + record.Number(12) +
                   record.Number(13) + record.Number(15) + record.Number(24);
            ++records;
        }
        reader.Close();
        benchmark::DoNotOptimize(sum);
    }
    // Setting the bytes processed makes the library report a bytes_per_second counter, which
    // SpeedReporter picks up.
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["records"] = static_cast<double>(records);
}
BENCHMARK(BM_ReadHistory)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

// The usual console table, then one plain line with the reading speed.
class SpeedReporter : public benchmark::ConsoleReporter {
  public:
    SpeedReporter() : ConsoleReporter(OO_Tabular) {}
    // The speed is taken from the last run that carries the counter.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto it = run.counters.find("bytes_per_second");
            if (it != run.counters.end()) bytesPerSecond_ = it->second.value;
        }
    }
    double MegabytesPerSecond() const { return bytesPerSecond_ / 1e6; }

  private:
    double bytesPerSecond_ = 0;
};

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Writes the history before any benchmark starts, so the file is ready when the table begins.
    HistoryFile();
    SpeedReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The exit code stays 0 whichever way this comparison goes.
    std::printf("history reader: %.1f MB/s (%s 300 MB/s)\n", reporter.MegabytesPerSecond(),
                reporter.MegabytesPerSecond() >= 300 ? "at least" : "BELOW");
    benchmark::Shutdown();
    std::error_code ec;
    // The error_code overload reports a failed removal in ec instead of throwing.
    std::filesystem::remove(HistoryFile(), ec);
    return 0;
}
