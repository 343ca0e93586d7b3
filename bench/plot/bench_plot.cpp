// A plot of 20,000 records with all ten series: computing the drawing operations, and painting
// them with pre-rendered circle stamps or with QPainter one operation at a time. The click is
// measured from reading the file to the finished picture. Before the timings it checks that both
// ways give the same pixels, also the same as the plot that keeps every marker whatever its
// pixel, and after them it prints both paint times, their ratio and the time from the click to
// the finished picture. Then it plots two histories of a million records in fresh processes and
// fails when one takes more than 0.5 s of processor time from the click to the picture or more
// than 200 MB of memory.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "graphs/plot.h"
#include "graphs/plot_render.h"
#include "million_records.h"

namespace corvane {
namespace {

constexpr int kRecords = 20000;
const QSize kPictureSize(922, 449);  // the inside of the plot area at 96 dpi

// Four analyses a day over 5000 days, every field filled.
std::string MakeHistory() {
    std::string text = "NUBRA correction record\r\n  date      time   file\r\n";
    char line[512];
    for (int i = 0; i < kRecords; ++i) {
        const double last = 1000 + i * 0.25;
        const double v = (i % 41) * 0.1 - 2.0;
        std::snprintf(line, sizeof line,
                      "5/17/2016  2:30:00  PM  site.nbf  %.2f  -  %.2f  %d  1.0  %.3f  -  %.3f  "
                      "1.0  %.3f  1.0  %.3f  -  %.3f  %s  %.3f  -  %.3f  -  %d\r\n",
                      last - 90, last, 100 + i % 800, v, 1 + v / 20, 1 - v / 25, v / 2, 2 + v / 2,
                      i % 2 ? "F" : "C", 2.2 + v / 3, 3 + v / 3, i % 100);
        text += line;
    }
    return text;
}

PlotInputs AllSeries() {
    PlotInputs in;
    in.numDaysText = "5000";
    in.monthText = "12";
    in.dayText = "31";
    in.yearText = "2099";
    in.checked.fill(true);
    for (int k = 0; k < kSeriesCount; ++k) in.colours[k] = SeriesTable()[k].colour;
    in.pixels = PixelSize{kPictureSize.width(), kPictureSize.height()};
    return in;
}

const std::string& History() {
    static const std::string text = MakeHistory();
    return text;
}

const PlotResult& Plot() {
    static const PlotResult plot = ComputePlotFromContent(AllSeries(), History(), "correc.txt");
    return plot;
}

double Milliseconds(void (*work)()) {
    double best = 1e300;
    for (int run = 0; run < 3; ++run) {
        const auto t0 = std::chrono::steady_clock::now();
        work();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    return best;
}

void Paint(RenderMode mode) {
    QImage image(kPictureSize, QImage::Format_RGB32);
    RenderPlot(image, Plot().ops, Plot().texts, GraphFont(96), mode);
    benchmark::DoNotOptimize(image.constBits());
}

// The history as a file, as the window reads it.
const std::string& HistoryFile() {
    static const std::string path = [] {
        const std::filesystem::path p =
            std::filesystem::temp_directory_path() / "corvane-bench-plot-correc.txt";
        std::ofstream(p, std::ios::binary) << History();
        return p.string();
    }();
    return path;
}

void ClickToPicture() {
    PlotInputs in = AllSeries();
    in.historyPath = HistoryFile();
    const PlotResult plot = ComputePlot(in);
    QImage image(kPictureSize, QImage::Format_RGB32);
    RenderPlot(image, plot.ops, plot.texts, GraphFont(96), RenderMode::Stamps);
    benchmark::DoNotOptimize(image.constBits());
}

void BM_ComputePlot(benchmark::State& state) {
    for (auto _ : state) {
        PlotResult plot = ComputePlotFromContent(AllSeries(), History(), "correc.txt");
        benchmark::DoNotOptimize(plot.ops.data());
    }
}
BENCHMARK(BM_ComputePlot)->Unit(benchmark::kMillisecond);

void BM_PaintStamps(benchmark::State& state) {
    for (auto _ : state) Paint(RenderMode::Stamps);
}
BENCHMARK(BM_PaintStamps)->Unit(benchmark::kMillisecond);

void BM_PaintOneByOne(benchmark::State& state) {
    for (auto _ : state) Paint(RenderMode::OneByOne);
}
BENCHMARK(BM_PaintOneByOne)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ClickToPicture(benchmark::State& state) {
    for (auto _ : state) ClickToPicture();
}
BENCHMARK(BM_ClickToPicture)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) {
    using namespace corvane;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (const int measured = RunMeasuredClick(argc, argv); measured >= 0) return measured;
    QGuiApplication app(argc, argv);
    const PlotResult& plot = Plot();
    if (!plot.failure.empty() || plot.recordsShown != kRecords) {
        std::fprintf(stderr, "the generated history did not plot: %s\n", plot.failure.c_str());
        return 1;
    }
    QImage fast(kPictureSize, QImage::Format_RGB32);
    QImage slow(kPictureSize, QImage::Format_RGB32);
    RenderPlot(fast, plot.ops, plot.texts, GraphFont(96), RenderMode::Stamps);
    RenderPlot(slow, plot.ops, plot.texts, GraphFont(96), RenderMode::OneByOne);
    // The same plot keeping every marker, whatever its pixel.
    PlotInputs everyMarker = AllSeries();
    everyMarker.keepEveryMarker = true;
    const PlotResult all = ComputePlotFromContent(everyMarker, History(), "correc.txt");
    QImage reference(kPictureSize, QImage::Format_RGB32);
    RenderPlot(reference, all.ops, all.texts, GraphFont(96), RenderMode::Stamps);
    const bool same = fast == slow && fast == reference;
    std::printf("%d records, %zu drawing operations (%zu with every marker); pixels %s\n", kRecords,
                plot.ops.size(), all.ops.size(), same ? "agree" : "DIFFER");

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double stamps = Milliseconds([] { Paint(RenderMode::Stamps); });
    const double oneByOne = Milliseconds([] { Paint(RenderMode::OneByOne); });
    const double click = Milliseconds(ClickToPicture);
    std::printf("paint with stamps: %.1f ms, one by one: %.1f ms, ratio %.1f\n", stamps, oneByOne,
                oneByOne / stamps);
    std::printf("click to picture (read, compute, paint): %.1f ms (limit 40 ms)\n", click);
    std::error_code ec;
    std::filesystem::remove(HistoryFile(), ec);
    const bool millionWithinGoals = MillionRecordPlotsWithinGoals();
    return same && millionWithinGoals ? 0 : 1;
}
