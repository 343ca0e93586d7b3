// corvane-genhistory: writes a realistic correction history (correc.txt) for the demo, tests
// and benchmarks.
//
//   corvane-genhistory [--seed N] [--lines N] [--end-date YYYY-MM-DD] [--site NAME] [--out FILE]
//
// Without --end-date the history ends yesterday; without --out it goes to standard output.
#include <charconv>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

#include "core/file_io.h"
#include "history_generator.h"

namespace {

// The whole text must be consumed, so "12x" and the empty string fail. from_chars for an unsigned
// type also rejects a sign or leading blanks.
bool ParseCount(std::string_view text, std::uint64_t& value) {
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    return res.ec == std::errc() && res.ptr == text.data() + text.size();
}

// Accepts only YYYY-MM-DD with every part fully numeric. ok() rejects impossible dates such as
// 2015-02-29. The options change only on success.
bool ParseDate(std::string_view text, corvane::HistoryOptions& options) {
    int y = 0, m = 0, d = 0;
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    const char* p = text.data();
    if (std::from_chars(p, p + 4, y).ptr != p + 4) return false;
    if (std::from_chars(p + 5, p + 7, m).ptr != p + 7) return false;
    if (std::from_chars(p + 8, p + 10, d).ptr != p + 10) return false;
    const std::chrono::year_month_day ymd{std::chrono::year{y}, std::chrono::month{unsigned(m)},
                                          std::chrono::day{unsigned(d)}};
    if (!ymd.ok()) return false;
    options.endYear = y;
    options.endMonth = m;
    options.endDay = d;
    return true;
}

// Returns exit status 2 for every usage error. --help prints through here too, but main exits with
// 0.
int Usage(const std::string& problem) {
    std::cerr << "corvane-genhistory: " << problem << "\n"
              << "usage: corvane-genhistory [--seed N] [--lines N] [--end-date YYYY-MM-DD] "
                 "[--site NAME] [--out FILE]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    corvane::HistoryOptions options;
    {
        // Default end: yesterday (UTC calendar date).
        using namespace std::chrono;
        // Flooring system_clock to whole days gives the UTC calendar date, not the local one.
        const year_month_day yesterday{floor<days>(system_clock::now()) - days{1}};
        options.endYear = int(yesterday.year());
        options.endMonth = int(unsigned(yesterday.month()));
        options.endDay = int(unsigned(yesterday.day()));
    }
    std::string out;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            Usage("writes a generated correc.txt");
            return 0;
        }
        // Every option takes a value, so an option with nothing after it is an error before it is
        // even recognised.
        if (i + 1 >= argc) return Usage("missing value after " + std::string(arg));
        const std::string_view value = argv[++i];
        std::uint64_t number = 0;
        if (arg == "--seed") {
            if (!ParseCount(value, number)) return Usage("bad seed: " + std::string(value));
            options.seed = number;
        } else if (arg == "--lines") {
            // The line count is capped at 100 million.
            if (!ParseCount(value, number) || number > 100'000'000) {
                return Usage("bad line count: " + std::string(value));
            }
            options.lines = static_cast<std::size_t>(number);
        } else if (arg == "--end-date") {
            if (!ParseDate(value, options)) return Usage("bad date: " + std::string(value));
        } else if (arg == "--site") {
            // The site name becomes the forecast-file field. A blank in it would split that field
            // and shift every field after it.
            if (value.empty() || value.find_first_of(" \r\n") != std::string_view::npos) {
                return Usage("a site name must not be empty or hold blanks");
            }
            options.site = std::string(value);
        } else if (arg == "--out") {
            // An option given twice keeps its last value.
            out = std::string(value);
        } else {
            return Usage("unknown option " + std::string(arg));
        }
    }

    const std::string history = corvane::GenerateHistory(options);
    // With no --out the history goes to standard output, and the exit status is 1 if the flush
    // fails.
    if (out.empty()) {
        std::fwrite(history.data(), 1, history.size(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    std::string error;
    // On failure the error text filled in by the call is reported and the exit status is 1.
    if (!corvane::WriteFileAtomically(out, history, error)) {
        std::cerr << "corvane-genhistory: cannot write " << out << ": " << error << "\n";
        return 1;
    }
    return 0;
}
