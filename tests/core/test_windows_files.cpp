// Windows: files that another program holds open. Notepad or rovix.exe may have cvrtinit.txt or
// correc.txt open; such a file is still read, and when it cannot be replaced the write fails
// with a reason, the old file intact and no temporary file left beside it.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>

#include "core/file_io.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using Dir = testkit::ScopedWorkDir;

// A handle on a file as another program would hold it, with that program's sharing.
class HeldFile {
  public:
    HeldFile(const wchar_t* name, DWORD access, DWORD share)
        : handle_(::CreateFileW(name, access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                nullptr)) {}
    ~HeldFile() {
        if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    bool held() const { return handle_ != INVALID_HANDLE_VALUE; }

  private:
    HANDLE handle_;
};

std::size_t EntriesInFolder() {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator("."), fs::directory_iterator()));
}

TEST(WindowsHeldFiles, AHeldFileIsReadAndNeverLost) {
    const struct {
        const char* holder;
        DWORD access;
        DWORD share;
        bool readable;
        std::optional<bool> replaceable;  // empty: either, as the Windows version decides
    } cases[] = {
        // Notepad's way: read, letting others read and write.
        {"reader sharing all but delete", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, true,
         false},
        // A program appending to the history while others may read it.
        {"writer sharing reading", GENERIC_WRITE, FILE_SHARE_READ, true, false},
        // A program that lets others do everything: replaced under it or not, never lost.
        {"reader sharing everything", GENERIC_READ,
         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, true, std::nullopt},
        // A program that shares nothing: not even reading is possible.
        {"exclusive", GENERIC_READ | GENERIC_WRITE, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.holder);
        Dir dir;
        Dir::Write("cvrtinit.txt", "old settings\r\n");
        std::string error;
        bool replaced = false;
        {
            HeldFile held(L"cvrtinit.txt", c.access, c.share);
            ASSERT_TRUE(held.held());
            const std::optional<std::string> read = ReadWholeFile("cvrtinit.txt");
            EXPECT_EQ(read.has_value(), c.readable);
            if (read) {
                EXPECT_EQ(*read, "old settings\r\n");
            }
            replaced = WriteFileAtomically("cvrtinit.txt", "new settings\r\n", error);
            if (c.replaceable) {
                EXPECT_EQ(replaced, *c.replaceable);
            }
            if (!replaced) {
                EXPECT_FALSE(error.empty()) << "a reason for the user";
            }
            EXPECT_EQ(EntriesInFolder(), 1u) << "no temporary file left beside it";
        }
        const std::string expected = replaced ? "new settings\r\n" : "old settings\r\n";
        EXPECT_EQ(Dir::Read("cvrtinit.txt"), expected) << "the old file intact";
        // Once the other program has let go, the file is written.
        ASSERT_TRUE(WriteFileAtomically("cvrtinit.txt", "later\r\n", error)) << error;
        EXPECT_EQ(Dir::Read("cvrtinit.txt"), "later\r\n");
    }
}

}  // namespace
}  // namespace corvane
