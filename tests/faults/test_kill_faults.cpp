// SIGKILL in the middle of the program's writes, many times over. After every kill each file is
// one of the complete contents it may hold (the old file or a new one), never a torn mixture.
// Rounds: CORVANE_KILL_ROUNDS (default 200 for the write loop, half of it for the program).
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "faults/quiet_spawn.h"
#include "support/settings_text.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using Dir = testkit::ScopedWorkDir;
using testkit::SpawnQuiet;
using Clock = std::chrono::steady_clock;

int Rounds(int defaultRounds) {
    const char* text = std::getenv("CORVANE_KILL_ROUNDS");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : defaultRounds;
}

int WaitExit(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

bool WaitForFile(const char* name, std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    while (!fs::exists(name)) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// Replaces a file in one step, so that the test's own resets never look torn.
void Put(const std::string& name, const std::string& bytes) {
    Dir::Write(name + ".reset", bytes);
    fs::rename(name + ".reset", name);
}

// The complete contents each file may hold, and how often each was found.
class Outcomes {
  public:
    void Allow(const std::string& file, const std::string& label, const std::string& bytes) {
        allowed_[file][bytes] = label;
    }
    // Checks every file after round `round`; a missing file counts as the content "".
    void Check(int round) {
        for (const auto& [file, contents] : allowed_) {
            const std::string bytes = fs::exists(file) ? Dir::Read(file) : std::string();
            const auto found = contents.find(bytes);
            if (found == contents.end()) {
                ADD_FAILURE() << file << " is torn after round " << round << ": \"" << bytes
                              << "\"";
            } else {
                ++seen_[file + " " + found->second];
            }
        }
    }
    std::string Summary() const {
        std::string s;
        for (const auto& [what, n] : seen_) s += "  " + what + ": " + std::to_string(n) + "\n";
        return s;
    }

  private:
    std::map<std::string, std::map<std::string, std::string>> allowed_;
    std::map<std::string, int> seen_;
};

// Temporary files left by writes that were killed before their rename.
std::vector<std::string> Leftovers() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(fs::current_path())) {
        const std::string name = e.path().filename().string();
        if (name.find(".tmp") != std::string::npos) names.push_back(name);
    }
    return names;
}

// An older settings file with LF line ends: any rewrite by the program differs from it.
const std::string kOldSettings =
    testkit::SettingsText{.site = "Boise", .period = "45", .closeAfterRun = "1"}.Bytes(12, "\n");
const std::map<std::string, std::string> kOldFiles = {
    {"cvrtinit.txt", kOldSettings},
    {"cvrt.txt", "c:\\old\nBoise\n15000\n6000\n"},
    {"rovixjob.txt", "2\n"},
    {"corvaneopen.txt", "0\n"},
};

// What one uninterrupted process leaves in a fresh folder seeded with the old files.
std::map<std::string, std::string> Reference(const std::string& program,
                                             const std::vector<std::string>& arguments,
                                             const std::map<std::string, std::string>& seed,
                                             std::chrono::milliseconds* took = nullptr) {
    Dir dir;
    if (fs::exists(CORVANE_STANDIN_PATH)) fs::copy_file(CORVANE_STANDIN_PATH, "rovix.exe");
    for (const auto& [name, bytes] : seed) Dir::Write(name, bytes);
    const auto start = Clock::now();
    const pid_t pid = SpawnQuiet(program, arguments);
    EXPECT_NE(pid, 0) << program;
    const int status = WaitExit(pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << program;
    if (took) {
        *took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    }
    std::map<std::string, std::string> out;
    for (const auto& entry : seed) out[entry.first] = Dir::Read(entry.first);
    return out;
}

TEST(KilledWhileWriting, WriteLoopLeavesOnlyCompleteFiles) {
    const auto ref60 = Reference(CORVANE_KILL_DRIVER_PATH, {"60"}, kOldFiles);
    const auto ref61 = Reference(CORVANE_KILL_DRIVER_PATH, {"61"}, kOldFiles);
    ASSERT_NE(ref60.at("cvrtinit.txt"), ref61.at("cvrtinit.txt"));
    ASSERT_NE(ref60.at("cvrt.txt"), ref61.at("cvrt.txt"));

    Dir dir;
    Outcomes outcomes;
    for (const auto& [name, bytes] : kOldFiles) {
        Dir::Write(name, bytes);
        outcomes.Allow(name, "old", bytes);
        outcomes.Allow(name, "60 days", ref60.at(name));
        outcomes.Allow(name, "61 days", ref61.at(name));
    }
    outcomes.Allow("corvaneopen.txt", "1", "1\r\n");

    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delayUs(0, 20000);
    const int rounds = Rounds(200);
    for (int round = 0; round < rounds && !HasFailure(); ++round) {
        fs::remove("driver.ready");
        const pid_t pid = SpawnQuiet(CORVANE_KILL_DRIVER_PATH, {});
        ASSERT_NE(pid, 0);
        const bool ready = WaitForFile("driver.ready", std::chrono::seconds(20));
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(pid, SIGKILL);
        const int status = WaitExit(pid);
        ASSERT_TRUE(ready) << "the driver did not start";
        ASSERT_TRUE(WIFSIGNALED(status)) << "the driver ended by itself, status " << status;
        outcomes.Check(round);
    }
    const std::vector<std::string> left = Leftovers();
    std::cout << "after " << rounds << " kills:\n"
              << outcomes.Summary() << "  temporary files left: " << left.size() << "\n";
}

TEST(KilledWhileWriting, ImmediateRunWithCloseAfterExecution) {
    // imcode.txt asks for a run; Check1 (stored as 1) makes the run end with Close Program.
    std::map<std::string, std::string> seed = kOldFiles;
    seed["imcode.txt"] = "20\r\n";
    std::chrono::milliseconds took{};
    const auto ref = Reference(CORVANE_PROGRAM_PATH, {}, seed, &took);
    ASSERT_NE(ref.at("cvrtinit.txt"), kOldSettings);
    ASSERT_EQ(ref.at("imcode.txt"), " 21 \r\n");

    Dir dir;
    fs::copy_file(CORVANE_STANDIN_PATH, "rovix.exe");
    Outcomes outcomes;
    for (const auto& [name, bytes] : seed) {
        outcomes.Allow(name, "old", bytes);
        outcomes.Allow(name, "new", ref.at(name));
    }
    outcomes.Allow("corvaneopen.txt", "1", "1\r\n");

    std::mt19937 random(54321);
    std::uniform_int_distribution<long> delayUs(0, took.count() * 1300);
    const int rounds = std::max(1, Rounds(200) / 2);
    for (int round = 0; round < rounds && !HasFailure(); ++round) {
        for (const auto& [name, bytes] : seed) Put(name, bytes);
        const pid_t pid = SpawnQuiet(CORVANE_PROGRAM_PATH, {});
        ASSERT_NE(pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(pid, SIGKILL);
        WaitExit(pid);
        outcomes.Check(round);
    }
    const std::vector<std::string> left = Leftovers();
    std::cout << "after " << rounds << " kills (one run takes " << took.count() << " ms):\n"
              << outcomes.Summary() << "  temporary files left: " << left.size() << "\n";
}

}  // namespace
}  // namespace corvane
#endif
