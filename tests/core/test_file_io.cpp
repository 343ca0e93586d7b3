#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "core/file_io.h"
#include "support/odd_files.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

using Dir = testkit::ScopedWorkDir;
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

// A link planted under a temporary name, pointing out of the folder, is never written through:
// the name counts as taken and the next one is used. Links to an existing file and to nothing
// (a write through a dangling link would create its target).
TEST(WriteFileThrough, NeverFollowsALinkUnderATemporaryName) {
    Dir dir;
    fs::create_directory("nubra");
    Dir::Write("precious.txt", "keep me\r\n");
    std::error_code ec;
    fs::create_symlink("../precious.txt", "nubra/cvrtinit.txt.tmp1", ec);
    if (ec) GTEST_SKIP() << "no symbolic links here: " << ec.message();
    fs::create_symlink("../created.txt", "nubra/cvrtinit.txt.tmp2");
    const std::vector<std::string> planted = {"nubra/cvrtinit.txt.tmp1", "nubra/cvrtinit.txt.tmp2"};

    std::string error;
    EXPECT_TRUE(WriteFileThrough("nubra/cvrtinit.txt", "new\r\n",
                                 {planted[0], planted[1], "nubra/cvrtinit.txt.tmp3"}, error))
        << error;
    EXPECT_EQ(ReadWholeFile("nubra/cvrtinit.txt"), std::optional<std::string>("new\r\n"));
    EXPECT_EQ(ReadWholeFile("precious.txt"), std::optional<std::string>("keep me\r\n"));
    EXPECT_FALSE(fs::exists("created.txt"));
    for (const std::string& link : planted) EXPECT_TRUE(fs::is_symlink(link)) << link;
    EXPECT_FALSE(fs::exists("nubra/cvrtinit.txt.tmp3"));

    // Every name taken: the write fails with a reason, the old file and the links' targets stay.
    EXPECT_FALSE(WriteFileThrough("nubra/cvrtinit.txt", "newer\r\n", planted, error));
    EXPECT_NE(error.find("taken"), std::string::npos) << error;
    EXPECT_EQ(ReadWholeFile("nubra/cvrtinit.txt"), std::optional<std::string>("new\r\n"));
    EXPECT_EQ(ReadWholeFile("precious.txt"), std::optional<std::string>("keep me\r\n"));
    EXPECT_FALSE(fs::exists("created.txt"));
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

// Paths are UTF-8 text: a folder whose name lies outside any one code page is written to, read
// from and cleaned up under its own name (on Windows a narrow path would name another folder).
TEST(FileIoPaths, NamesOutsideTheCodePageAreUtf8) {
    Dir dir;
    const std::u8string folder = u8"Zo\u00eb \u0141ukasiewicz";
    fs::create_directory(fs::path(folder));
    const std::string utf8(folder.begin(), folder.end());
    const std::u8string absolute = (dir.path() / fs::path(folder) / "cvrt.txt").u8string();
    const std::string file(absolute.begin(), absolute.end());
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(utf8 + "/cortest.txt", "relative\r\n", error)) << error;
    ASSERT_TRUE(WriteFileAtomically(file, "absolute\r\n", error)) << error;
    EXPECT_TRUE(fs::is_regular_file(fs::path(folder) / "cortest.txt"));
    EXPECT_TRUE(fs::is_regular_file(fs::path(folder) / "cvrt.txt"));
    EXPECT_EQ(ReadWholeFile(file), std::optional<std::string>("absolute\r\n"));
    EXPECT_EQ(ReadFileStart(utf8 + "/cortest.txt", 4), std::optional<std::string>("rela"));
    EXPECT_EQ(SpecialFileKind(utf8), "a folder");
    EXPECT_TRUE(RemoveFile(file));
    EXPECT_FALSE(fs::exists(fs::path(folder) / "cvrt.txt"));
    // Nothing was written beside the folder under a garbled name.
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

#ifndef _WIN32
// Only regular files are read: a folder, a FIFO or a device under the name of a small file is no
// file at all, never waited on and never read without end.
TEST(ReadFileStart, SpecialFilesCountAsAbsent) {
    Dir dir;
    fs::create_directory("cvrtinit.txt");
    ASSERT_TRUE(testkit::MakeFifo("imcode.txt"));
    fs::create_symlink("/dev/zero", "zero.txt");
    fs::create_symlink("/dev/urandom", "random.txt");
    const struct {
        const char* name;
        const char* kind;
    } cases[] = {
        {"cvrtinit.txt", "a folder"},
        {"imcode.txt", "a pipe"},
        {"zero.txt", "a device"},
        {"random.txt", "a device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SpecialFileKind(c.name), c.kind);
        const auto start =
            testkit::WithoutWaiting([&] { return ReadFileStart(c.name, 4096); }, "imcode.txt");
        ASSERT_TRUE(start.has_value()) << "still waiting after 5 s";
        ASSERT_FALSE(start->has_value());
        const auto whole =
            testkit::WithoutWaiting([&] { return ReadWholeFile(c.name); }, "imcode.txt");
        ASSERT_TRUE(whole.has_value()) << "still waiting after 5 s";
        EXPECT_FALSE(whole->has_value());
    }
    // A link to a regular file is read through it.
    Dir::Write("real.txt", "20\r\n");
    fs::create_symlink("real.txt", "link.txt");
    EXPECT_EQ(SpecialFileKind("link.txt"), "");
    EXPECT_EQ(ReadFileStart("link.txt", 4096), std::optional<std::string>("20\r\n"));
    EXPECT_EQ(SpecialFileKind("absent.txt"), "");
}
#endif

}  // namespace
}  // namespace corvane
