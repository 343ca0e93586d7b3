#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "core/file_io.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

using Dir = testing::ScopedWorkDir;
namespace fs = std::filesystem;

TEST(WriteFileAtomically, ReplacesTheWholeFile) {
    Dir dir;
    std::string error;
    ASSERT_TRUE(WriteFileAtomically("cvrt.txt", "a long first content\r\n", error)) << error;
    ASSERT_TRUE(WriteFileAtomically("cvrt.txt", "short\r\n", error)) << error;
    EXPECT_EQ(ReadWholeFile("cvrt.txt"), std::optional<std::string>("short\r\n"));
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

TEST(WriteFileAtomically, FailureNamesAReasonAndLeavesNothing) {
    Dir dir;
    std::string error;
    EXPECT_FALSE(WriteFileAtomically("no-such-folder/cvrt.txt", "x", error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find(".tmp"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists("no-such-folder"));
}

TEST(WriteFileAtomically, RemovesOnlyOldLeftoversOfTheSameFile) {
    Dir dir;
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    const char* oldNames[] = {"cvrtinit.txt.tmp123", "cvrtinit.txt.tmp9"};
    const char* keptNames[] = {"cvrtinit.txt.tmp12a", "cvrtinit.txt.tmp", "cvrt.txt.tmp77",
                               "cvrtinit.txt.tmp555"};
    for (const char* name : oldNames) Dir::Write(name, "half");
    for (const char* name : keptNames) Dir::Write(name, "other");
    for (const char* name : oldNames) fs::last_write_time(name, old);
    for (int i = 0; i < 3; ++i) fs::last_write_time(keptNames[i], old);
    // "cvrtinit.txt.tmp555" is fresh: it may belong to a write in progress elsewhere.
    std::string error;
    ASSERT_TRUE(WriteFileAtomically("cvrtinit.txt", "new\r\n", error)) << error;
    for (const char* name : oldNames) EXPECT_FALSE(fs::exists(name)) << name;
    for (const char* name : keptNames) EXPECT_TRUE(fs::exists(name)) << name;
}

TEST(ReadWholeFile, MissingFileOrFolderGivesNothing) {
    Dir dir;
    fs::create_directory("correc.txt");
    EXPECT_FALSE(ReadWholeFile("correc.txt").has_value());
    EXPECT_FALSE(ReadWholeFile("absent.txt").has_value());
    Dir::Write("empty.txt", "");
    EXPECT_EQ(ReadWholeFile("empty.txt"), std::optional<std::string>(""));
}

TEST(ReadFileStart, TakesOnlyTheBeginning) {
    Dir dir;
    Dir::Write("imcode.txt", "20\r\n" + std::string(100000, '7'));
    EXPECT_EQ(ReadFileStart("imcode.txt", 6), std::optional<std::string>("20\r\n77"));
    Dir::Write("short.txt", "21");
    EXPECT_EQ(ReadFileStart("short.txt", 4096), std::optional<std::string>("21"));
    EXPECT_FALSE(ReadFileStart("absent.txt", 4096).has_value());
}

}  // namespace
}  // namespace corvane
