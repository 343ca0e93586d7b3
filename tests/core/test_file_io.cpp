#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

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

// The temporary names as the system's link query answers for them (on Windows no link can be
// made under wine): a name called a link gets nothing written into it and is left alone.
bool TmpOneIsALink(const std::string& path) { return path == "cvrtinit.txt.tmp1"; }
bool EveryNameIsALink(const std::string&) { return true; }

TEST(WriteFileThrough, PassesOverATemporaryTheLinkQueryCallsALink) {
    Dir dir;
    std::string error;
    ASSERT_TRUE(WriteFileThrough("cvrtinit.txt", "new\r\n",
                                 {"cvrtinit.txt.tmp1", "cvrtinit.txt.tmp2"}, error, TmpOneIsALink))
        << error;
    EXPECT_EQ(ReadWholeFile("cvrtinit.txt"), std::optional<std::string>("new\r\n"));
    EXPECT_EQ(ReadWholeFile("cvrtinit.txt.tmp1"), std::optional<std::string>(""));
    EXPECT_FALSE(fs::exists("cvrtinit.txt.tmp2"));

    // Every name a link: the write fails naming the link, the file stays as it was.
    EXPECT_FALSE(WriteFileThrough("cvrtinit.txt", "newer\r\n", {"cvrtinit.txt.tmp3"}, error,
                                  EveryNameIsALink));
    EXPECT_EQ(error, "cvrtinit.txt.tmp3 is a link to another file, which is not followed");
    EXPECT_EQ(ReadWholeFile("cvrtinit.txt"), std::optional<std::string>("new\r\n"));
    EXPECT_EQ(ReadWholeFile("cvrtinit.txt.tmp3"), std::optional<std::string>(""));

    // WriteFileAtomically asks the same question of its own names.
    EXPECT_FALSE(WriteFileAtomically("cvrtinit.txt", "newest\r\n", error, EveryNameIsALink));
    EXPECT_NE(error.find(" is a link to another file, which is not followed"), std::string::npos)
        << error;
    EXPECT_EQ(ReadWholeFile("cvrtinit.txt"), std::optional<std::string>("new\r\n"));
}

// The system's own answer. Under wine no link can be made (CreateSymbolicLinkW succeeds and
// makes nothing): there a plain file, a folder and nothing at all are asked about, through the
// Win32 attributes of the entry.
TEST(IsLinkEntry, PlainFilesFoldersAndNothingAreNoLinks) {
    Dir dir;
    Dir::Write("plain.txt", "x");
    fs::create_directory("folder");
    EXPECT_FALSE(IsLinkEntry("plain.txt"));
    EXPECT_FALSE(IsLinkEntry("folder"));
    EXPECT_FALSE(IsLinkEntry("absent.txt"));
    EXPECT_FALSE(IsLinkEntry("no such folder/absent.txt"));
    const std::u8string name = u8"Zo\u00eb \u0141ukasiewicz.txt";
    std::ofstream(fs::path(name), std::ios::binary) << "x";
    ASSERT_TRUE(fs::is_regular_file(fs::path(name)));
    EXPECT_FALSE(IsLinkEntry(std::string(name.begin(), name.end())));
}

#ifndef _WIN32
TEST(IsLinkEntry, SymbolicLinksAreLinksWhateverTheyPointAt) {
    Dir dir;
    Dir::Write("plain.txt", "x");
    fs::create_directory("folder");
    fs::create_symlink("plain.txt", "to-file");
    fs::create_directory_symlink("folder", "to-folder");
    fs::create_symlink("gone.txt", "dangling");
    for (const char* link : {"to-file", "to-folder", "dangling"}) {
        EXPECT_TRUE(IsLinkEntry(link)) << link;
    }
}
#endif

TEST(IsLinkReparseTag, NameSurrogatesAreLinksDataHoldersAreFiles) {
    EXPECT_TRUE(IsLinkReparseTag(0xA000000Cu));   // IO_REPARSE_TAG_SYMLINK
    EXPECT_TRUE(IsLinkReparseTag(0xA0000003u));   // IO_REPARSE_TAG_MOUNT_POINT (junction)
    EXPECT_TRUE(IsLinkReparseTag(0xA000001Du));   // IO_REPARSE_TAG_LX_SYMLINK
    EXPECT_FALSE(IsLinkReparseTag(0x9000001Au));  // IO_REPARSE_TAG_CLOUD (OneDrive)
    EXPECT_FALSE(IsLinkReparseTag(0x80000013u));  // IO_REPARSE_TAG_DEDUP
    EXPECT_FALSE(IsLinkReparseTag(0x8000001Bu));  // IO_REPARSE_TAG_APPEXECLINK
    EXPECT_FALSE(IsLinkReparseTag(0u));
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
