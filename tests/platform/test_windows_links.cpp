// Windows: the Win32 answer to "is this entry a link?" and the run log's append, which opens the
// entry itself (FILE_FLAG_OPEN_REPARSE_POINT) and reads its attribute tag from the handle.
// mingw-w64's std::filesystem sees no link (its lstat is stat), so none of this goes through it.
// Wine cannot make a link (CreateSymbolicLinkW succeeds and makes nothing): under wine the query
// is asked about plain files and folders, and the test with a real link runs only where one can
// be made (Windows with developer mode or the right to make links).
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "core/file_io.h"
#include "platform/file_append.h"
#include "runlog/run_log.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using Dir = testkit::ScopedWorkDir;

// A handle on the entry itself, as the writers open it.
class EntryHandle {
  public:
    explicit EntryHandle(const wchar_t* name)
        : handle_(::CreateFileW(
              name, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
              nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS,
              nullptr)) {}
    ~EntryHandle() {
        if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
    }
    EntryHandle(const EntryHandle&) = delete;
    EntryHandle& operator=(const EntryHandle&) = delete;
    HANDLE get() const { return handle_; }

  private:
    HANDLE handle_;
};

TEST(WindowsLinks, PlainFilesAndFoldersAreNoLinksByTheirAttributeTag) {
    Dir dir;
    Dir::Write("corvanelog.txt", "x\r\n");
    fs::create_directory("folder");
    for (const wchar_t* name : {L"corvanelog.txt", L"folder"}) {
        const EntryHandle entry(name);
        ASSERT_NE(entry.get(), INVALID_HANDLE_VALUE);
        FILE_ATTRIBUTE_TAG_INFO tag{};
        ASSERT_NE(
            ::GetFileInformationByHandleEx(entry.get(), FileAttributeTagInfo, &tag, sizeof tag), 0)
            << "the attribute tag is read from the handle";
        EXPECT_EQ(tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
        EXPECT_FALSE(IsLinkHandle(entry.get()));
    }
    EXPECT_FALSE(IsLinkEntry("corvanelog.txt"));
    EXPECT_FALSE(IsLinkEntry("folder"));
    EXPECT_FALSE(IsLinkEntry("absent.txt"));
}

// The append's own Win32 open: a new file, a file whose last line was torn, a file that Notepad
// holds open, a folder, and a file held by a program that lets nobody write.
TEST(WindowsLinks, TheAppendOpensPlainFilesAndRefusesWhatIsNone) {
    Dir dir;
    std::string error;
    ASSERT_TRUE(AppendOnOwnLine("corvanelog.txt", "first\r\n", error)) << error;
    EXPECT_EQ(Dir::Read("corvanelog.txt"), "first\r\n");
    Dir::Write("torn.txt", "half a line");
    ASSERT_TRUE(AppendOnOwnLine("torn.txt", "next\r\n", error)) << error;
    EXPECT_EQ(Dir::Read("torn.txt"), "half a line\r\nnext\r\n");
    {
        const HANDLE notepad =
            ::CreateFileW(L"corvanelog.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(notepad, INVALID_HANDLE_VALUE);
        EXPECT_TRUE(AppendOnOwnLine("corvanelog.txt", "second\r\n", error)) << error;
        ::CloseHandle(notepad);
    }
    EXPECT_EQ(Dir::Read("corvanelog.txt"), "first\r\nsecond\r\n");
    {
        const HANDLE exclusive =
            ::CreateFileW(L"corvanelog.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);
        EXPECT_FALSE(AppendOnOwnLine("corvanelog.txt", "third\r\n", error));
        EXPECT_EQ(error, "Permission denied");
        ::CloseHandle(exclusive);
    }
    EXPECT_EQ(Dir::Read("corvanelog.txt"), "first\r\nsecond\r\n");
    fs::create_directory("folder");
    EXPECT_FALSE(AppendOnOwnLine("folder", "line\r\n", error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(fs::is_directory("folder"));
    EXPECT_FALSE(AppendOnOwnLine("no such folder/corvanelog.txt", "line\r\n", error));
    EXPECT_EQ(error, "No such file or directory");
}

// Where a link can be made: the log, the old log and the note refuse it and its target keeps
// what it held. Under wine CreateSymbolicLinkW makes nothing and the test is skipped.
TEST(WindowsLinks, ARealLinkIsRefusedWhereOneCanBeMade) {
    Dir dir;
    Dir::Write("outside.txt", "kept\r\n");
    constexpr DWORD kUnprivileged = 0x2;  // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
    ::CreateSymbolicLinkW(L"corvanelog.txt", L"outside.txt", kUnprivileged);
    if (!IsLinkEntry("corvanelog.txt")) {
        GTEST_SKIP() << "no link can be made here (wine makes none)";
    }
    std::string error;
    EXPECT_FALSE(AppendOnOwnLine("corvanelog.txt", "line\r\n", error));
    EXPECT_EQ(error, "it is a link, which is not followed");
    const LogWriteResult r =
        RunLog(AppendOnOwnLine, "corvanelog.txt", "corvanelog.old.txt", 1).Append("line");
    EXPECT_FALSE(r.written);
    EXPECT_EQ(r.problem,
              "The run log cannot be written: corvanelog.txt is a link to another file, which the "
              "log does not follow.");
    ::CreateSymbolicLinkW(L"corvanewindow.txt", L"outside.txt", kUnprivileged);
    EXPECT_NE(RunLog(AppendOnOwnLine).RememberWindow(*ParseTimestamp("2026-12-15 02:30:00")), "");
    EXPECT_EQ(Dir::Read("outside.txt"), "kept\r\n");
}

}  // namespace
}  // namespace corvane
