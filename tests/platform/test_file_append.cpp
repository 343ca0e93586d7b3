// The run log's append on POSIX, asked directly: whatever answer a check made before it gave, a
// link under the name is refused by the open itself and nothing is written where it points.
// (Windows: test_windows_links.cpp.)
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/file_append.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using Dir = testkit::ScopedWorkDir;

TEST(AppendOnOwnLine, ALinkIsRefusedByTheOpenItself) {
    struct Case {
        const char* name;
        const char* target;  // what the link points to
        void (*make)();      // makes the target, if anything
    };
    const Case cases[] = {
        {"to a file", "outside.txt", [] { Dir::Write("outside.txt", "kept\r\n"); }},
        {"to a file not there yet", "missing.txt", [] {}},
        {"to a folder", "folder", [] { fs::create_directory("folder"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dir dir;
        c.make();
        std::error_code ec;
        fs::create_symlink(c.target, "corvanelog.txt", ec);
        if (ec) GTEST_SKIP() << "links cannot be made here: " << ec.message();
        const bool targetWasThere = fs::exists(c.target);
        std::string error;
        EXPECT_FALSE(AppendOnOwnLine("corvanelog.txt", "line\r\n", error));
        EXPECT_EQ(error, "it is a link, which is not followed");
        EXPECT_TRUE(fs::is_symlink("corvanelog.txt"));
        EXPECT_EQ(fs::exists(c.target), targetWasThere) << "nothing made through the link";
        if (fs::is_regular_file(c.target)) {
            EXPECT_EQ(Dir::Read(c.target), "kept\r\n");
        }
    }
}

}  // namespace
}  // namespace corvane
