/*
 * Measures one click, from reading a million-record history to the finished picture, in a separate
 * process, and checks it against a processor-time goal and a memory goal.
 * MillionRecordPlotsWithinGoals writes each case's history to a temporary file. It then starts
 * this same executable with the click flag and that file's path, and reads back one line of six
 * numbers. RunMeasuredClick, running in that child, plots the file three times with every series
 * checked over a 36,500-day span. It keeps the best clock and processor times and prints them with
 * the process's peak resident memory and the record and operation counts. Only processor time and
 * peak memory decide the verdict; clock time is printed alongside.
 */
#include "million_records.h"

#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/day_number.h"
#include "graphs/plot.h"
#include "graphs/plot_render.h"
#include "history_generator.h"

namespace corvane {
namespace {

constexpr std::size_t kRecords = 1'000'000;
constexpr double kGoalMilliseconds = 500;
constexpr double kGoalMegabytes = 200;
const QSize kPictureSize(922, 449);  // the inside of the plot area at 96 dpi
// RunMeasuredClick acts only when this is the first of exactly two arguments, the second being the
// history file.
constexpr const char* kClickFlag = "--measured-click";

// The whole history from the generator: one analysis a day for 2,700 years, of which the
// widest span (100 years) is in view.
std::string GeneratedHistory() {
    HistoryOptions options;
    options.seed = 20160220;
    options.lines = kRecords;
    options.endYear = 2026;
    options.endMonth = 12;
    options.endDay = 11;
    return GenerateHistory(options);
}

// Twenty-eight analyses a day for a hundred years, written by the generator's line writer with
// slowly wandering factors and scattered errors: every record is in view.
std::string CrowdedHistory() {
    std::mt19937_64 random(17);
    const auto uniform = [&](double low, double high) {
        // Keeps the top 53 bits of the 64-bit draw and scales them by 2^-53, giving a fraction in
        // [0, 1) that is mapped onto [low, high).
        return low + (high - low) * static_cast<double>(random() >> 11) * 0x1.0p-53;
    };
    std::string text = HistoryHeaderLine() + "\r\n";
    // Reserved up front so that appending a million lines does not keep reallocating.
    text.reserve(kRecords * 150);
    HistoryLineValues v;
    const int lastOfAll = static_cast<int>(DayNumber(12, 11, 2026));
    // 1,000,000 / 28 is 35,714 by integer division, so the records cover 35,714 days that end on
    // 11 December 2026.
    const int firstOfAll = lastOfAll - static_cast<int>(kRecords / 28);
    double rf = 1, slope = 1, tint = 0, dpo = 0, mae = 3.5;
    for (std::size_t i = 0; i < kRecords; ++i) {
        // Each 28 consecutive records share one last day; the first day lies 60 to 120 days
        // earlier, cycling with i % 61 (i = 0 gives 60, i = 60 gives 120).
        v.lastDay = firstOfAll + static_cast<int>(i / 28);
        v.firstDay = v.lastDay - 60 - static_cast<int>(i % 61);
        v.forecastCount = 40 + static_cast<int>(i % 50);
        // Each factor takes a small random step and is clamped to its range, so the values drift
        // instead of jumping from record to record.
        rf = std::clamp(rf + uniform(-0.005, 0.005), 0.85, 1.2);
        slope = std::clamp(slope + uniform(-0.005, 0.005), 0.85, 1.15);
        tint = std::clamp(tint + uniform(-0.05, 0.05), -2.0, 2.0);
        dpo = std::clamp(dpo + uniform(-0.05, 0.05), -2.5, 2.5);
        mae = std::clamp(mae + uniform(-0.1, 0.1), 2.0, 6.0);
        v.rangeFactor = rf;
        v.slope = slope;
        v.tempIntercept = tint;
        v.dewPointOffset = dpo;
        v.mae = mae;
        v.predictedMae = mae * uniform(0.85, 1.1);
        v.rawMae = mae + uniform(0.3, 2.0);
        // Whole weights from 0 to 99.
        v.nblWeight = std::floor(uniform(0, 100));
        text += HistoryLine(v);
        text += "\r\n";
    }
    return text;
}

struct Case {
    const char* name;
    std::string (*history)();
};

// The case name makes the file name, so the two cases never share a file.
std::filesystem::path CaseFile(const Case& c) {
    return std::filesystem::temp_directory_path() /
           (std::string("corvane-bench-plot-") + c.name + ".txt");
}

// Peak resident memory of this process so far, in kilobytes.
long PeakKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The line reads like "VmHWM:   123456 kB"; stol skips the blanks after the colon and
        // stops at the unit. The function returns -1 when the file or the line is missing, as off
        // Linux.
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

// Filled in the child and parsed in the parent in this field order; peakMegabytes comes from
// kilobytes divided by 1024.
struct Measurement {
    double milliseconds = 0;
    double cpuMilliseconds = 0;
    double peakMegabytes = 0;
    std::size_t read = 0;
    std::size_t shown = 0;
    std::size_t ops = 0;
};

}  // namespace

int RunMeasuredClick(int argc, char** argv) {
    // -1 lets main carry on with the ordinary benchmarks.
    if (argc != 3 || std::strcmp(argv[1], kClickFlag) != 0) return -1;
    // The font and the painting need a GUI application object in this child as well.
    QGuiApplication app(argc, argv);
    PlotInputs in;
    in.historyPath = argv[2];
    in.numDaysText = "36500";
    in.monthText = "12";
    in.dayText = "31";
    in.yearText = "2099";
    in.checked.fill(true);
    for (int k = 0; k < kSeriesCount; ++k) in.colours[k] = SeriesTable()[k].colour;
    in.pixels = PixelSize{kPictureSize.width(), kPictureSize.height()};
    const QFont font = GraphFont(96);
    Measurement best;  // the best of three clicks, on the clock and in processor time
    best.milliseconds = 1e300;
    best.cpuMilliseconds = 1e300;
    for (int run = 0; run < 3; ++run) {
        // std::clock counts this process's processor time and steady_clock counts time on the
        // clock; both bracket reading the file, computing and painting.
        const std::clock_t c0 = std::clock();
        const auto t0 = std::chrono::steady_clock::now();
        const PlotResult plot = ComputePlot(in);
        QImage picture(kPictureSize, QImage::Format_RGB32);
        picture.fill(Qt::white);
        RenderPlot(picture, plot.ops, plot.texts, font, RenderMode::Stamps);
        const auto t1 = std::chrono::steady_clock::now();
        const std::clock_t c1 = std::clock();
        // A failed plot ends the child with 1, so the parent reports the printed failure line.
        if (!plot.failure.empty()) {
            std::printf("failure %s\n", plot.failure.c_str());
            return 1;
        }
        best.milliseconds =
            std::min(best.milliseconds, std::chrono::duration<double, std::milli>(t1 - t0).count());
        best.cpuMilliseconds =
            std::min(best.cpuMilliseconds, 1000.0 * static_cast<double>(c1 - c0) / CLOCKS_PER_SEC);
        best.read = plot.recordsRead;
        best.shown = plot.recordsShown;
        best.ops = plot.ops.size();
    }
    // This line's order must match the parent's sscanf format. The peak memory covers the whole
    // process, all three runs included.
    std::printf("%.1f %.1f %.1f %zu %zu %zu\n", best.milliseconds, best.cpuMilliseconds,
                PeakKilobytes() / 1024.0, best.read, best.shown, best.ops);
    return 0;
}

bool MillionRecordPlotsWithinGoals() {
    const Case cases[] = {{"generated", GeneratedHistory}, {"crowded", CrowdedHistory}};
    std::error_code ec;
    // /proc/self/exe names the running executable, so the child is this same program.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        std::fprintf(stderr, "cannot find this program: %s\n", ec.message().c_str());
        return false;
    }
    bool ok = true;
    for (const Case& c : cases) {
        const std::filesystem::path file = CaseFile(c);
        { std::ofstream(file, std::ios::binary) << c.history(); }
        // A fresh process, so that its peak memory is the click's own.
        const std::string command =
            "'" + self.string() + "' " + kClickFlag + " '" + file.string() + "'";
        Measurement m;
        char line[512] = {};
        // Only the first line of the child's output is read.
        FILE* child = popen(command.c_str(), "r");
        const bool read = child != nullptr && std::fgets(line, sizeof line, child) != nullptr;
        // pclose returns the child's exit status; any nonzero status counts as a failure below.
        const int status = child != nullptr ? pclose(child) : -1;
        // The file is removed before the result is checked, so it is removed on failure too.
        std::filesystem::remove(file, ec);
        // No output, a nonzero status or fewer than six numbers all count as a failed plot; the
        // child's line, possibly empty, is printed as the reason.
        if (!read || status != 0 ||
            std::sscanf(line, "%lf %lf %lf %zu %zu %zu", &m.milliseconds, &m.cpuMilliseconds,
                        &m.peakMegabytes, &m.read, &m.shown, &m.ops) != 6) {
            std::printf("%s history of %zu records: the plot failed: %s\n", c.name, kRecords, line);
            ok = false;
            continue;
        }
        // The time goal holds for the processor time: on a machine shared with other work the
        // time on the clock also counts the waits for a processor (both are printed).
        const bool within =
            m.cpuMilliseconds <= kGoalMilliseconds && m.peakMegabytes <= kGoalMegabytes;
        std::printf(
            "%s history, %zu records read, %zu in view, %zu drawing operations: click to picture "
            "%.0f ms (%.0f ms processor), peak memory %.0f MB (goal %.0f ms processor, %.0f "
            "MB)%s\n",
            c.name, m.read, m.shown, m.ops, m.milliseconds, m.cpuMilliseconds, m.peakMegabytes,
            kGoalMilliseconds, kGoalMegabytes, within ? "" : " OVER THE GOAL");
        // A failed case keeps the result false, but the loop goes on so that both cases are
        // printed.
        ok = ok && within;
    }
    return ok;
}

}  // namespace corvane
