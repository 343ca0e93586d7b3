// Every input kept under tests/data/fuzz-regressions/<target>/ goes through the same checks as
// the fuzz target that found it (a crash-* file from scripts/fuzz.sh goes there with a name that
// says what it shows).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "property.h"

namespace corvane::fuzz {
namespace {

namespace fs = std::filesystem;

const fs::path kRoot = fs::path(CORVANE_TEST_DATA) / "fuzz-regressions";

struct Target {
    const char* folder;
    std::string (*property)(std::string_view);
};

const std::vector<Target>& Targets() {
    static const std::vector<Target> targets = {
        {"history_full", HistoryFullProperty},
        {"history_loadstep", HistoryLoadStepProperty},
#ifdef CORVANE_TEST_SEASONAL
        {"seasonal", SeasonalProperty},
#endif
#ifdef CORVANE_TEST_PLOT
        {"plot", PlotProperty},
#endif
        {"settings", SettingsProperty},
        {"request", RequestProperty},
    };
    return targets;
}

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs every kept input below `base`; returns how many there were.
int RunAll(const fs::path& base) {
    int count = 0;
    for (const Target& target : Targets()) {
        const fs::path folder = base / target.folder;
        if (!fs::is_directory(folder)) continue;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            if (!entry.is_regular_file()) continue;
            ++count;
            EXPECT_EQ(target.property(Bytes(entry.path())), "") << entry.path();
        }
    }
    return count;
}

TEST(FuzzRegressions, KeptInputsPass) { EXPECT_GT(RunAll(kRoot), 0); }

// Sound inputs pass the checks, so a failure above points at the readers, not at the checks.
TEST(FuzzRegressions, ChecksAcceptSoundInputs) {
    const std::string history =
        "head\r\n  date\r\n5/17/2014 2:30:05 PM a.nbf 5200 to 5289\r\n\r\n"
        "5/18/2014 14:30:05 b.nbf 5201 to 5290      \r\n";
    EXPECT_EQ(HistoryFullProperty(history), "");
    EXPECT_EQ(HistoryLoadStepProperty(history), "");
    EXPECT_EQ(SettingsProperty("0\r\nA\r\nB\r\n60\r\n1,1,1,1,1,0,0\r\n2\r\n30\r\n"), "");
    // Quoted numbers, and a close-after-run flag other than 0 or 1 (written back as Check1's 0).
    EXPECT_EQ(
        SettingsProperty("\"0\"\r\nA\r\nB\r\n\"60\"\r\n\"1\",1,1,1,1,0,0\r\n\"2\"\r\n\"30\"\r\n"
                         "\"1\"\r\n2\r\n\"180\",1,0,0,1,1,0,1,1,0,0\r\n\"1\"\r\n"),
        "");
    EXPECT_EQ(RequestProperty(" 20 \r\n"), "");
}

}  // namespace
}  // namespace corvane::fuzz
