// One copy per folder, within one test process: the local server's name, the hand-over of a
// later start (also one that came before the running copy was ready), the folder taken over once
// the holder let it go, and a lock's name taken by something other than a file.
#include <gtest/gtest.h>

#include <QDir>
#include <QString>
#include <QTest>
#include <atomic>
#include <filesystem>
#include <future>
#include <string>

#include "platform/single_instance.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using Dir = testkit::ScopedWorkDir;

QString Q(const fs::path& path) { return QString::fromStdString(path.string()); }

TEST(SingleInstanceName, OnePerFolderWhateverItsSpelling) {
    Dir dir;
    fs::create_directories(dir.path() / "nubra" / "sub");
    fs::create_directories(dir.path() / "other");
    const QString name = SingleInstance::ServerName(Q(dir.path() / "nubra"));
    EXPECT_TRUE(name.startsWith("corvane-nb-")) << name.toStdString();
    EXPECT_LE(name.size(), 48);  // a local socket's path has room for about a hundred
    for (const fs::path& spelling :
         {dir.path() / "nubra" / ".", dir.path() / "nubra" / "sub" / "..", fs::path("nubra")}) {
        EXPECT_EQ(SingleInstance::ServerName(Q(spelling)), name) << spelling;
    }
#ifdef _WIN32
    EXPECT_EQ(SingleInstance::ServerName(Q(dir.path() / "NUBRA")), name);
#else
    fs::create_directory_symlink(dir.path() / "nubra", dir.path() / "link");
    EXPECT_EQ(SingleInstance::ServerName(Q(dir.path() / "link")), name);
#endif
    EXPECT_NE(SingleInstance::ServerName(Q(dir.path() / "other")), name);
}

// A later start, made on a thread of its own while this one runs the holder's event loop.
std::future<SingleInstance::Claim> LaterStart(const fs::path& folder) {
    return std::async(std::launch::async, [folder] {
        SingleInstance later(Q(folder));
        return later.ClaimFolder();
    });
}

bool Done(const std::future<SingleInstance::Claim>& claim) {
    return claim.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

TEST(SingleInstanceHandOver, LaterStartsAreToldOnceEachAndTheFolderPassesOnAfterRelease) {
    Dir dir;
    std::atomic<int> told{0};
    bool ending = false;
    {
        SingleInstance holder(Q(dir.path()));
        ASSERT_EQ(holder.ClaimFolder(), SingleInstance::Claim::Only);
        EXPECT_TRUE(fs::is_regular_file(dir.path() / SingleInstance::kLockFileName));

        // Before the holder is ready the later start waits for its answer.
        auto early = LaterStart(dir.path());
        EXPECT_FALSE(QTest::qWaitFor([&] { return Done(early); }, 300));
        holder.Serve([&] {
            ++told;
            return !ending;
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return Done(early); }, 20000));
        EXPECT_EQ(early.get(), SingleInstance::Claim::Told);
        EXPECT_EQ(told, 1);

        auto next = LaterStart(dir.path());
        ASSERT_TRUE(QTest::qWaitFor([&] { return Done(next); }, 20000));
        EXPECT_EQ(next.get(), SingleInstance::Claim::Told);
        EXPECT_EQ(told, 2);

        // An ending holder sends the later start on to wait for the folder, which it gets once
        // the holder let it go.
        ending = true;
        auto waiting = LaterStart(dir.path());
        ASSERT_TRUE(QTest::qWaitFor([&] { return told >= 3; }, 20000));
        EXPECT_FALSE(QTest::qWaitFor([&] { return Done(waiting); }, 200));
        holder.Release();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Done(waiting); }, 20000));
        EXPECT_EQ(waiting.get(), SingleInstance::Claim::Only);
    }
    EXPECT_FALSE(fs::exists(dir.path() / SingleInstance::kLockFileName));
}

// A folder under the lock's name is neither waited on nor removed: the program runs unguarded.
TEST(SingleInstanceHandOver, SomethingOtherThanAFileUnderTheLocksNameLeavesItUnguarded) {
    Dir dir;
    fs::create_directory(dir.path() / SingleInstance::kLockFileName);
    SingleInstance instance(Q(dir.path()));
    EXPECT_EQ(instance.ClaimFolder(), SingleInstance::Claim::Unguarded);
    EXPECT_TRUE(fs::is_directory(dir.path() / SingleInstance::kLockFileName));
}

}  // namespace
}  // namespace corvane
