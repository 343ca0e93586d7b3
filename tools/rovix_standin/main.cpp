// rovix-standin: behaves like NUBRA's retrieval program as far as Corvane-NB can see it. Started
// in the working directory, it reads the instruction file cvrt.txt and the trigger file
// rovixjob.txt, decodes the analysis period and appends one analysis line to correc.txt (making
// the file, with a short preamble and its "  date" header, when there is none yet).
//
// With the environment variable ROVIX_STANDIN_NO_LINE set to 1 it reads its job as usual but
// adds nothing and still exits with 0: a run that says it finished without finding anything.
// With ROVIX_STANDIN_SLEEP set to a number of seconds it first waits that long: a run that takes
// its time, or hangs.
//
// Exit status 0 after a line was added; 2, with a message on standard error, when an instruction
// file is missing or malformed (nothing is written then); 3 when correc.txt cannot be written.
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/file_io.h"
#include "core/line_forms.h"
#include "core/numbers.h"

namespace {

using corvane::SplitLines;

constexpr const char* kInstructionFile = "cvrt.txt";
constexpr const char* kTriggerFile = "rovixjob.txt";
constexpr const char* kHistoryFile = "correc.txt";
constexpr const char* kCrLf = "\r\n";

// What one run was asked to do.
struct Job {
    std::string folder;
    std::string site;
    std::int64_t startDay = 0;
    std::int64_t endDay = 0;
    bool hasPrior = false;
    std::array<double, 5> prior{};  // tpcor, rgcor, tncor, dpcor (1e-5 units), nbl (tenths)
};

struct Refusal {
    std::string message;
};

// A whole number written in an item or number line, within a sane range.
std::optional<std::int64_t> WholeNumber(const std::string& text) {
    const std::optional<double> value = corvane::StrictNumber(text);
    if (!value || std::floor(*value) != *value || std::fabs(*value) > 1e12) return std::nullopt;
    return static_cast<std::int64_t>(*value);
}

std::optional<Refusal> ReadTrigger() {
    const std::optional<std::string> bytes = corvane::ReadWholeFile(kTriggerFile);
    if (!bytes) return Refusal{std::string(kTriggerFile) + " is missing or cannot be read."};
    std::vector<std::string> lines = SplitLines(*bytes);
    while (!lines.empty() && lines.back().find_first_not_of(' ') == std::string::npos) {
        lines.pop_back();
    }
    if (lines.size() != 1 || WholeNumber(lines[0]) != 2) {
        return Refusal{std::string(kTriggerFile) +
                       " does not ask for an automatic run (it must hold the single line 2)."};
    }
    return std::nullopt;
}

std::optional<Refusal> ReadJob(Job& job) {
    const std::string file = kInstructionFile;
    const std::optional<std::string> bytes = corvane::ReadWholeFile(file);
    if (!bytes) return Refusal{file + " is missing or cannot be read."};
    const std::vector<std::string> lines = SplitLines(*bytes);
    if (lines.size() != 4 && lines.size() != 9) {
        return Refusal{file + " has " + std::to_string(lines.size()) +
                       " lines; it must have 4, or 9 with the prior-years averages."};
    }
    job.folder = lines[0];
    job.site = lines[1];
    if (job.site.find_first_not_of(' ') == std::string::npos) {
        return Refusal{file + " line 2: the site name is empty."};
    }

    const std::optional<std::int64_t> encodedStart = WholeNumber(lines[2]);
    if (!encodedStart || (*encodedStart + 7452) % 3 != 0) {
        return Refusal{file + " line 3: \"" + lines[2] + "\" is not an encoded start day."};
    }
    job.startDay = (*encodedStart + 7452) / 3;

    const std::optional<std::int64_t> encodedLength = WholeNumber(lines[3]);
    std::int64_t span = -1;
    if (encodedLength && *encodedLength >= 3312) {
        const auto square = *encodedLength - 3312;
        span = static_cast<std::int64_t>(std::llround(std::sqrt(static_cast<double>(square))));
        if (span * span != square) span = -1;
    }
    if (span < 0) {
        return Refusal{file + " line 4: \"" + lines[3] + "\" is not an encoded period length."};
    }
    job.endDay = job.startDay + span;

    job.hasPrior = lines.size() == 9;
    for (std::size_t k = 0; job.hasPrior && k < 5; ++k) {
        const std::optional<std::int64_t> value = WholeNumber(lines[4 + k]);
        if (!value) {
            return Refusal{file + " line " + std::to_string(5 + k) + ": \"" + lines[4 + k] +
                           "\" is not a whole number."};
        }
        job.prior[k] = static_cast<double>(*value);
    }
    return std::nullopt;
}

// A small deterministic source of plausible numbers for one job.
class Dice {
  public:
    explicit Dice(std::uint64_t seed) : state_(seed) {}
    double Between(double lo, double hi) {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return lo + (hi - lo) * (static_cast<double>(z >> 11) * 0x1.0p-53);
    }

  private:
    std::uint64_t state_;
};

std::uint64_t Seed(const Job& job, const std::tm& now) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : job.site) h = (h ^ c) * 1099511628211ull;
    h ^= static_cast<std::uint64_t>(job.startDay) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(now.tm_yday * 86400 + now.tm_hour * 3600 + now.tm_sec);
    return h;
}

std::string Fixed(double value, int decimals) { return corvane::FormatFixed(value, 0, decimals); }

// The forecast file of a site: its name without blanks, which would split the field.
std::string ForecastFile(const std::string& site) {
    std::string name;
    for (char c : site) {
        if (c == ' ' || c == '\t') {
            if (!name.empty() && name.back() != '_') name += '_';
        } else {
            name += c;
        }
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name + ".nbf";
}

// One data line in the history's field layout, fields two blanks apart.
std::string AnalysisLine(const Job& job, const std::tm& now) {
    Dice dice(Seed(job, now));
    const auto days = job.endDay - job.startDay + 1;
    const auto missing = static_cast<std::int64_t>(dice.Between(0.0, 4.0));
    const std::int64_t forecasts = days - missing > 1 ? days - missing : 1;

    double tpcor = dice.Between(-0.25, 0.25);
    double rgcor = dice.Between(0.9, 1.1);
    double tncor = dice.Between(-0.2, 0.2);
    double dpcor = dice.Between(-0.3, 0.3);
    if (job.hasPrior) {
        // The prior-years averages are averaged with the recent analysis.
        tpcor = (tpcor + job.prior[0] / 100000.0) / 2.0;
        rgcor = (rgcor + job.prior[1] / 100000.0) / 2.0;
        tncor = (tncor + job.prior[2] / 100000.0) / 2.0;
        dpcor = (dpcor + job.prior[3] / 100000.0) / 2.0;
    }
    const double mae = dice.Between(2.4, 4.6);

    char date[32];
    char time[32];
    std::snprintf(date, sizeof date, "%d/%d/%d", now.tm_mon + 1, now.tm_mday, now.tm_year + 1900);
    const int hour12 = now.tm_hour % 12 == 0 ? 12 : now.tm_hour % 12;
    std::snprintf(time, sizeof time, "%d:%02d:%02d", hour12, now.tm_min, now.tm_sec);

    const std::vector<std::string> fields = {
        date,                                    // 1 analysisDate
        time,                                    // 2 analysisTime
        now.tm_hour < 12 ? "AM" : "PM",          // 3 amPm
        ForecastFile(job.site),                  // 4 forecastFile
        std::to_string(job.startDay),            // 5 firstDay
        "-",                                     // 6
        std::to_string(job.endDay),              // 7 lastDay
        std::to_string(forecasts),               // 8 forecastCount
        Fixed(tpcor, 5),                         // 9 tpcor
        Fixed(dice.Between(-2.0, 2.0), 2),       // 10 tempIntercept
        "/",                                     // 11
        Fixed(rgcor, 5),                         // 12 rgcor
        Fixed(tncor, 5),                         // 13 tncor
        Fixed(dice.Between(0.0, 0.3), 5),        // 14 slope
        Fixed(dpcor, 5),                         // 15 dpcor
        Fixed(dice.Between(-2.5, 2.5), 2),       // 16 dewPointOffset
        "/",                                     // 17
        Fixed(mae, 2),                           // 18 mae
        "F",                                     // 19 unitFlag
        Fixed(mae - dice.Between(0.1, 0.5), 2),  // 20 predictedMae
        "/",                                     // 21
        Fixed(mae + dice.Between(0.5, 1.5), 2),  // 22 rawMae
        "/",                                     // 23
        "0",                                     // 24 nblWeight
    };
    std::string line;
    for (const std::string& f : fields) {
        if (!line.empty()) line += "  ";
        line += f;
    }
    return line;
}

std::string NewHistory(const Job& job) {
    std::string text;
    text += std::string("NUBRA learned bias correction history") + kCrLf;
    text += "Site: " + job.site + kCrLf;
    text += std::string("One line per analysis run, oldest first.") + kCrLf;
    text += kCrLf;
    text += std::string(
                "  date  time  am/pm  file  first  -  last  n  tpcor  tint  /  rgcor  "
                "tncor  slope  dpcor  dpoff  /  mae  unit  pmae  /  rawmae  /  nbl") +
            kCrLf;
    return text;
}

}  // namespace

int main() {
    if (const char* sleep = std::getenv("ROVIX_STANDIN_SLEEP")) {
        const double seconds = std::atof(sleep);
        if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    }
    Job job;
    std::optional<Refusal> refusal = ReadTrigger();
    if (!refusal) refusal = ReadJob(job);
    if (refusal) {
        std::cerr << "rovix-standin: " << refusal->message << " Nothing was analysed.\n";
        return 2;
    }

    if (const char* noLine = std::getenv("ROVIX_STANDIN_NO_LINE");
        noLine && std::string_view(noLine) == "1") {
        std::cout << "rovix-standin: analysed nothing, as asked\n";
        return 0;
    }

    std::string history;
    std::error_code ec;
    if (std::filesystem::exists(kHistoryFile, ec)) {
        const std::optional<std::string> old = corvane::ReadWholeFile(kHistoryFile);
        if (!old) {
            std::cerr << "rovix-standin: " << kHistoryFile << " exists but cannot be read.\n";
            return 3;
        }
        history = *old;
        if (!history.empty() && history.back() != '\n' && history.back() != '\r') {
            history += kCrLf;
        }
    } else {
        history = NewHistory(job);
    }

#ifdef _WIN32
    // The Windows C runtime reads TZ in a form of its own ("CET-1CEST") and misreads a zone name
    // such as Europe/Warsaw, which wine hands down from Linux: the local time is the system's
    // zone, as for NUBRA's rovix.exe, whatever TZ says.
    _putenv("TZ=");
    _tzset();
#endif
    const std::time_t clock = std::time(nullptr);
    const std::tm now = *std::localtime(&clock);
    const std::string line = AnalysisLine(job, now);
    history += line + kCrLf;

    std::string error;
    if (!corvane::WriteFileAtomically(kHistoryFile, history, error)) {
        std::cerr << "rovix-standin: cannot write " << kHistoryFile << ": " << error << "\n";
        return 3;
    }
    std::cout << "rovix-standin: analysed days " << job.startDay << " to " << job.endDay << " for "
              << job.site << "; added to " << kHistoryFile << ":\n"
              << line << "\n";
    return 0;
}
