// The built program started more than once: one copy per NUBRA folder. A later start in the
// folder of a running copy hands itself over and ends without writing anything; the request it
// finds is run once, by the copy that runs there; a copy in another folder runs on its own; and a
// lock left behind by a copy that was killed, or by a power failure, never keeps the next start
// from running. Every program here runs on Qt's offscreen platform, with the stand-in as
// rovix.exe.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QThread>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/single_instance.h"
#include "support/settings_text.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using Dir = testkit::ScopedWorkDir;

constexpr int kDeadlineMs = 60000;  // generous: under wine a start takes seconds

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Write(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// Every file of a folder with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(folder)) {
        files[e.path().filename().string()] = Read(e.path());
    }
    return files;
}

// Polls `condition` until it holds or the deadline passes; true when it holds.
bool WaitFor(const std::function<bool()>& condition, int limitMs = kDeadlineMs) {
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > limitMs) return false;
        QThread::msleep(20);
    }
    return true;
}

// How often `part` occurs in `text`.
int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

// The lines the stand-in added to correc.txt, one per run (after its preamble).
int AnalysisLines(const fs::path& folder) { return Count(Read(folder / "correc.txt"), ".nbf"); }

// A NUBRA folder with the stand-in as rovix.exe and ordinary settings (scheduler OFF).
fs::path MakeFolder(const fs::path& path) {
    fs::create_directories(path);
    fs::copy_file(CORVANE_STANDIN_PATH, path / "rovix.exe");
    Write(path / "cvrtinit.txt", testkit::SettingsText{.hour = "0"}.Bytes());
    return path;
}

// One start of the program in a folder; killed with the test if it still runs.
class Copy {
  public:
    explicit Copy(const fs::path& folder) {
        process_.setWorkingDirectory(QString::fromStdString(folder.string()));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        process_.setProcessEnvironment(env);
        // Nothing waits on a pipe that the test does not read: the program's warnings go to the
        // test's own output, its chatter and the stand-in's nowhere.
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(CORVANE_PROGRAM_PATH, {});
        EXPECT_TRUE(process_.waitForStarted(kDeadlineMs)) << process_.errorString().toStdString();
    }
    ~Copy() { Kill(); }
    Copy(const Copy&) = delete;
    Copy& operator=(const Copy&) = delete;

    // True when it ended by itself within the deadline, with exit code 0.
    ::testing::AssertionResult Ends(int limitMs = kDeadlineMs) {
        if (!process_.waitForFinished(limitMs)) {
            return ::testing::AssertionFailure() << "still running after " << limitMs << " ms";
        }
        if (process_.exitStatus() != QProcess::NormalExit || process_.exitCode() != 0) {
            return ::testing::AssertionFailure() << "ended with exit code " << process_.exitCode();
        }
        return ::testing::AssertionSuccess();
    }
    bool Running() { return process_.state() == QProcess::Running && !process_.waitForFinished(0); }
    qint64 Process() const { return process_.processId(); }
    // SIGKILL on Linux, TerminateProcess on Windows: nothing of the program runs after it.
    void Kill() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.kill();
        process_.waitForFinished(kDeadlineMs);
    }

  private:
    QProcess process_;
};

// The copy is ready: it answers a later start, which it does only once its start-up is over.
// (Its marker file says "1" before it has read imcode.txt: a request written then would be run
// by its start-up, which then ends the program.) The test speaks as a later start would.
bool Answers(const fs::path& folder) {
    const QString server =
        SingleInstance::ServerName(QString::fromStdU16String(fs::absolute(folder).u16string()));
    return WaitFor([&] {
        QLocalSocket socket;
        socket.connectToServer(server);
        if (!socket.waitForConnected(1000)) return false;
        socket.write("corvane-nb start\n");
        QElapsedTimer waited;
        waited.start();
        while (!socket.canReadLine() && socket.state() == QLocalSocket::ConnectedState &&
               waited.elapsed() < kDeadlineMs) {
            socket.waitForReadyRead(100);
        }
        return socket.canReadLine() && socket.readLine() == "taken\n";
    });
}

class SingleInstanceProcess : public ::testing::Test {
  protected:
    Dir dir;
    fs::path nubra = MakeFolder(dir.path() / "nubra");
};

// The fault: two copies in one folder ran every window twice, and the one closed first wrote 0
// into the marker while the other ran. The later start now ends at once and leaves every file of
// the folder as it was (nor does the running copy write anything for it), and the first runs on.
TEST_F(SingleInstanceProcess, SecondStartEndsWithoutWritingAndTheFirstRunsOn) {
    Copy first(nubra);
    ASSERT_TRUE(Answers(nubra)) << "the first did not start";
    Write(nubra / "corvaneopen.txt", "written by nobody else");
    const auto before = Snapshot(nubra);
    for (int start = 0; start < 2; ++start) {
        Copy second(nubra);
        EXPECT_TRUE(second.Ends());
    }
    EXPECT_EQ(Snapshot(nubra), before);
    EXPECT_TRUE(first.Running());
}

// A later start with a request in imcode.txt: the running copy takes it (21 written back) and
// makes its one run before the later start ends; the running copy goes on, its marker and
// settings untouched.
TEST_F(SingleInstanceProcess, SecondStartsRequestIsRunOnceByTheRunningCopy) {
    Copy first(nubra);
    ASSERT_TRUE(Answers(nubra)) << "the first did not start";
    Write(nubra / "corvaneopen.txt", "written by nobody else");
    const std::string settings = Read(nubra / "cvrtinit.txt");
    Write(nubra / "imcode.txt", "20\r\n");
    {
        Copy second(nubra);
        EXPECT_TRUE(second.Ends());
    }
    EXPECT_EQ(Read(nubra / "imcode.txt"), " 21 \r\n");
    // The stand-in runs on its own: wait for the run's end line in the log.
    ASSERT_TRUE(WaitFor([&] {
        return Read(nubra / "corvanelog.txt").find("finished") != std::string::npos;
    })) << Read(nubra / "corvanelog.txt");
    {
        Copy third(nubra);  // finds 21: nothing more is run
        EXPECT_TRUE(third.Ends());
    }
    const std::string log = Read(nubra / "corvanelog.txt");
    EXPECT_EQ(Count(log, "request run started"), 1) << log;
    EXPECT_EQ(Count(log, "finished with exit code 0"), 1) << log;
    EXPECT_EQ(AnalysisLines(nubra), 1) << Read(nubra / "correc.txt");
    EXPECT_EQ(Read(nubra / "corvaneopen.txt"), "written by nobody else");
    EXPECT_EQ(Read(nubra / "cvrtinit.txt"), settings);
    EXPECT_TRUE(first.Running());
}

// Two starts at the same moment with a request, as a start at log-in and one from the menu:
// whichever takes the folder makes the one run and ends; the other then opens as a second start
// after it would, finding 21.
TEST_F(SingleInstanceProcess, TwoStartsAtOnceMakeOneRun) {
    Write(nubra / "imcode.txt", "20\r\n");
    Copy a(nubra);
    Copy b(nubra);
    ASSERT_TRUE(WaitFor([&] { return !a.Running() || !b.Running(); })) << "neither ended";
    // The copy that made the run ended before the stand-in did: wait for its line.
    ASSERT_TRUE(WaitFor([&] { return AnalysisLines(nubra) > 0; }));
    EXPECT_EQ(Read(nubra / "imcode.txt"), " 21 \r\n");
    EXPECT_NE(a.Running(), b.Running()) << "one copy opens after the run";
    const std::string log = Read(nubra / "corvanelog.txt");
    EXPECT_EQ(Count(log, "request run started"), 1) << log;
    EXPECT_EQ(AnalysisLines(nubra), 1) << Read(nubra / "correc.txt");
}

// A copy in another folder is not affected: a start there with a request runs it there itself
// and ends, and the first folder stays as it was.
TEST_F(SingleInstanceProcess, CopyInAnotherFolderRunsOnItsOwn) {
    Copy first(nubra);
    ASSERT_TRUE(Answers(nubra)) << "the first did not start";
    const auto before = Snapshot(nubra);
    const fs::path other = MakeFolder(dir.path() / "other");
    Write(other / "imcode.txt", "20\r\n");
    {
        Copy second(other);
        EXPECT_TRUE(second.Ends());
    }
    EXPECT_EQ(Read(other / "imcode.txt"), " 21 \r\n");
    EXPECT_TRUE(WaitFor([&] { return AnalysisLines(other) == 1; }));
    EXPECT_EQ(Snapshot(nubra), before);
    EXPECT_TRUE(first.Running());
}

// Locks left behind never block: the next start takes the folder (its marker says it runs) and
// then answers a later start itself.
TEST_F(SingleInstanceProcess, LockLeftBehindDoesNotBlockTheNextStart) {
    const fs::path lock = nubra / "corvane.lock";
    std::unique_ptr<Copy> elsewhere;  // a copy running in another folder
    const struct {
        const char* name;
        std::function<void()> leave;
    } cases[] = {
        {"a copy killed while it ran",
         [&] {
             Copy killed(nubra);
             ASSERT_TRUE(Answers(nubra));
             killed.Kill();
             ASSERT_TRUE(fs::exists(lock)) << "the killed copy left no lock";
         }},
        {"an empty lock: the power failed as it was written", [&] { Write(lock, ""); }},
        {"a lock naming a process number that a copy in another folder has now",
         [&] {
             const fs::path other = MakeFolder(dir.path() / "other");
             elsewhere = std::make_unique<Copy>(other);
             ASSERT_TRUE(Answers(other));
             Write(lock, std::to_string(elsewhere->Process()) + "\ncorvane\n\n");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.leave();
        if (::testing::Test::HasFatalFailure()) return;
        Write(nubra / "corvaneopen.txt", "0\r\n");
        Copy next(nubra);
        ASSERT_TRUE(Answers(nubra)) << "the next start waits";
        Copy later(nubra);
        EXPECT_TRUE(later.Ends());
        EXPECT_TRUE(next.Running());
        next.Kill();
    }
    EXPECT_TRUE(elsewhere->Running());
}

}  // namespace
}  // namespace corvane
