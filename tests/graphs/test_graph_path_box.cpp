// The graph window's path box may name anything. Whatever it holds is read through the history
// reader: a folder, a FIFO or a device is refused at once, a line without end is cut off after
// 1 MiB, and the plot shows the reader's message naming the file (and line).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "graphs/graph_load.h"
#include "graphs/plot.h"
#include "support/correc_lines.h"
#include "support/odd_files.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using Dir = testkit::ScopedWorkDir;

PlotInputs Inputs(const std::string& path) {
    PlotInputs in;
    in.historyPath = path;
    in.numDaysText = "180";
    in.monthText = "12";
    in.dayText = "31";
    in.yearText = "2099";
    in.checked.fill(true);
    return in;
}

TEST(GraphPathBox, PlotShowsTheReadersMessage) {
    Dir dir;
    fs::create_directory("folder");
    std::ofstream("long.txt", std::ios::binary)
        << testkit::History({testkit::HistoryLine(5880, 5890), std::string(3 << 20, 'x')});
    struct Case {
        std::string path;
        std::string message;
        bool loadRefused = true;  // the load step reads only the first record
    };
    std::vector<Case> cases = {
        {"folder", "The file folder is not a regular file (it is a folder) and cannot be read."},
        {"long.txt",
         "Line 4 of long.txt is longer than 1 MiB (1,048,576 bytes) and cannot be read.", false},
    };
#ifndef _WIN32
    ASSERT_TRUE(testkit::MakeFifo("fifo.txt"));
    fs::create_symlink("/dev/zero", "zero.txt");
    cases.push_back(
        {"fifo.txt", "The file fifo.txt is not a regular file (it is a pipe) and cannot be read."});
    cases.push_back(
        {"zero.txt",
         "The file zero.txt is not a regular file (it is a device) and cannot be read."});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto plot = [&] { return ComputePlot(Inputs(c.path)); };
        const auto load = [&] { return LoadHistoryUnit(c.path); };
#ifndef _WIN32
        const std::optional<PlotResult> result = testkit::WithoutWaiting(plot, "fifo.txt");
        ASSERT_TRUE(result.has_value()) << "still waiting after 5 s";
        const std::optional<LoadOutcome> loaded = testkit::WithoutWaiting(load, "fifo.txt");
        ASSERT_TRUE(loaded.has_value()) << "still waiting after 5 s";
#else
        const std::optional<PlotResult> result = plot();
        const std::optional<LoadOutcome> loaded = load();
#endif
        EXPECT_EQ(result->failure, c.message);
        EXPECT_TRUE(result->ops.empty());
        // The load step has its own message for a history it cannot open, and disables Plot.
        EXPECT_EQ(loaded->message.empty(), !c.loadRefused);
        EXPECT_EQ(loaded->plotEnabled, !c.loadRefused);
    }
}

}  // namespace
}  // namespace corvane
