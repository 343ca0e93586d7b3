// The history reader against files that are no history at all: lines without end, FIFOs,
// devices and folders. It ends with a message naming the file (and line), holds at most about two
// line limits of the file in memory and never waits for bytes that may never come.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/correction_history.h"
#include "support/odd_files.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using Dir = testkit::ScopedWorkDir;

const std::string kLine = "5/17/2014  2:30:05  PM  Atlanta.nbf  5200  to  5289  87";

// What one reading gives: the opening's failure, then for each NextRecord up to NoRecord the
// record's line number or the failure with its line ("L3", "too long 4", "limits 5").
struct Steps {
    ReadFailure opening;
    std::vector<std::string> steps;
};

Steps Take(CorrectionReader& reader, const ReadFailure& opening) {
    Steps s;
    s.opening = opening;
    if (opening) return s;
    CorrectionRecord r;
    for (int n = 0; n < 1000; ++n) {
        ReadFailure f;
        if (reader.NextRecord(r, f)) {
            s.steps.push_back("L" + std::to_string(r.lineNumber));
            continue;
        }
        if (f.kind == ReadFailure::Kind::NoRecord) break;
        const bool tooLong = f.kind == ReadFailure::Kind::LineTooLong;
        s.steps.push_back((tooLong ? "too long " : "failure ") + std::to_string(f.line));
    }
    return s;
}

Steps FromMemory(const std::string& content, std::size_t limit) {
    ReadFailure opening;
    CorrectionReader reader(content, "correc.txt", ReaderRules::Full(), opening, limit);
    return Take(reader, opening);
}

Steps FromFile(const std::string& content, std::size_t chunk, std::size_t limit) {
    std::ofstream("correc.txt", std::ios::binary | std::ios::trunc) << content;
    ReadFailure opening;
    CorrectionReader reader("correc.txt", ReaderRules::Full(), opening, chunk, limit);
    return Take(reader, opening);
}

// The line limit in the small: lines of exactly the limit read, one byte more fails with the
// line's number, before the header as after it, and reading goes on after a long data line.
// A file read a few bytes at a time gives the same as the bytes in memory.
TEST(HistoryLineLimit, LongestLineReadsOneByteMoreFails) {
    const std::size_t limit = 12;
    const std::string fits(limit, 'x');
    const std::string over(limit + 1, 'x');
    struct Case {
        std::string content;
        ReadFailure::Kind opening;
        std::size_t openingLine;
        std::vector<std::string> steps;
    };
    const std::string head = "  date\r\n";
    const Case cases[] = {
        {head + "a\r\n" + fits + "\r\nb\r\n", ReadFailure::Kind::None, 0, {"L2", "L3", "L4"}},
        {head + "a\r\n" + over + "\r\nb\r\n",
         ReadFailure::Kind::None,
         0,
         {"L2", "too long 3", "L4"}},
        {head + over + "\r" + over + "\n" + "b",
         ReadFailure::Kind::None,
         0,
         {"too long 2", "too long 3", "L4"}},
        {head + "a\r\n" + over, ReadFailure::Kind::None, 0, {"L2", "too long 3"}},
        {head + over + "\r\n\r\n", ReadFailure::Kind::None, 0, {"too long 2", "L3"}},
        {fits + "\r\n" + head + "a", ReadFailure::Kind::None, 0, {"L3"}},
        {over + "\r\n" + head + "a", ReadFailure::Kind::LineTooLong, 1, {}},
        {"x\n  date" + fits + "\na", ReadFailure::Kind::LineTooLong, 2, {}},
        {over, ReadFailure::Kind::LineTooLong, 1, {}},
        {fits, ReadFailure::Kind::NoHeader, 0, {}},
    };
    Dir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        const Steps memory = FromMemory(c.content, limit);
        EXPECT_EQ(memory.opening.kind, c.opening);
        EXPECT_EQ(memory.opening.line, c.openingLine);
        EXPECT_EQ(memory.steps, c.steps);
        for (std::size_t chunk = 1; chunk <= c.content.size() + 1; ++chunk) {
            const Steps file = FromFile(c.content, chunk, limit);
            ASSERT_EQ(file.opening.kind, c.opening) << "chunk " << chunk;
            ASSERT_EQ(file.opening.line, c.openingLine) << "chunk " << chunk;
            ASSERT_EQ(file.steps, c.steps) << "chunk " << chunk;
        }
    }
}

TEST(HistoryLineLimit, RandomFilesAtRandomChunkSizesAndLimits) {
    Dir dir;
    std::mt19937 rng(31);
    const std::string pieces[] = {"  date",
                                  " ",
                                  "x.nbf",
                                  "PM",
                                  "\r",
                                  "\n",
                                  "\r\n",
                                  std::string(7, 'w'),
                                  std::string(30, 'w')};
    for (int round = 0; round < 400; ++round) {
        std::string content;
        const int count = static_cast<int>(rng() % 60);
        for (int i = 0; i < count; ++i) content += pieces[rng() % std::size(pieces)];
        const std::size_t limit = rng() % 40;
        const std::size_t chunk = 1 + rng() % 50;
        const Steps memory = FromMemory(content, limit);
        const Steps file = FromFile(content, chunk, limit);
        ASSERT_EQ(file.opening.kind, memory.opening.kind) << content;
        ASSERT_EQ(file.opening.line, memory.opening.line) << content;
        ASSERT_EQ(file.steps, memory.steps)
            << "chunk " << chunk << " limit " << limit << ": " << content;
    }
}

// Files without any line end, as a broken copy or a disk error leaves them: reading stops after
// the first MiB with a message naming the line, instead of taking the whole file into memory.
TEST(HistoryLineLimit, FilesWithoutLineEnds) {
    Dir dir;
    std::ofstream("correc.txt", std::ios::binary).close();
    fs::resize_file("correc.txt", std::uintmax_t{64} << 20);  // 64 MiB of NUL bytes
    ReadFailure failure;
    CorrectionReader zeros("correc.txt", ReaderRules::Full(), failure);
    EXPECT_EQ(failure.kind, ReadFailure::Kind::LineTooLong);
    EXPECT_EQ(failure.Message(),
              "Line 1 of correc.txt is longer than 1 MiB (1,048,576 bytes) and cannot be read.");
    CorrectionRecord r;
    ReadFailure next;
    EXPECT_FALSE(zeros.NextRecord(r, next));

    std::ofstream("history.txt", std::ios::binary)
        << "NUBRA\r\n  date\r\n" + kLine + "\r\n" + std::string(3 << 20, '7');
    ReadFailure opening;
    CorrectionReader reader("history.txt", ReaderRules::Full(), opening);
    ASSERT_FALSE(opening) << opening.Message();
    ASSERT_TRUE(reader.NextRecord(r, next));
    EXPECT_FALSE(reader.NextRecord(r, next));
    EXPECT_EQ(next.kind, ReadFailure::Kind::LineTooLong);
    EXPECT_EQ(next.Message(),
              "Line 4 of history.txt is longer than 1 MiB (1,048,576 bytes) and cannot be read.");
    EXPECT_FALSE(reader.NextRecord(r, next));
    EXPECT_EQ(next.kind, ReadFailure::Kind::NoRecord);
    EXPECT_TRUE(reader.AtEnd());
}

// A folder, a FIFO or a device given as the history is refused at once, before it is opened:
// a FIFO would hold the program up until some other program wrote to it, /dev/zero would fill
// the memory and /dev/urandom keep the reader busy for ever.
TEST(HistoryReader, OnlyRegularFilesAreOpened) {
    Dir dir;
    fs::create_directory("folder");
    struct Case {
        std::string path;
        const char* kind;
    };
    std::vector<Case> cases = {{"folder", "a folder"}};
#ifndef _WIN32
    fs::create_directory("fifo");
    ASSERT_TRUE(testkit::MakeFifo("fifo/correc.txt"));
    fs::create_directory("zero");
    fs::create_symlink("/dev/zero", "zero/correc.txt");
    fs::create_directory("random");
    fs::create_symlink("/dev/urandom", "random/correc.txt");
    cases.push_back({"fifo/correc.txt", "a pipe"});
    cases.push_back({"zero/correc.txt", "a device"});
    cases.push_back({"random/correc.txt", "a device"});
#endif
    for (const Case& c : cases) {
        for (const ReaderRules& rules : {ReaderRules::Full(), ReaderRules::LoadStep()}) {
            SCOPED_TRACE(c.path);
            const auto open = [&] {
                ReadFailure failure;
                CorrectionReader reader(c.path, rules, failure);
                CorrectionRecord r;
                ReadFailure next;
                const bool read = reader.NextRecord(r, next);
                reader.Close();
                return read ? ReadFailure{} : failure;
            };
#ifndef _WIN32
            const std::optional<ReadFailure> failure = testkit::WithoutWaiting(open, c.path);
            ASSERT_TRUE(failure.has_value()) << "still waiting after 5 s";
#else
            const std::optional<ReadFailure> failure = open();
#endif
            EXPECT_EQ(failure->kind, ReadFailure::Kind::NotRegularFile);
            EXPECT_EQ(failure->Message(), "The file " + c.path + " is not a regular file (it is " +
                                              c.kind + ") and cannot be read.");
        }
    }
}

}  // namespace
}  // namespace corvane
