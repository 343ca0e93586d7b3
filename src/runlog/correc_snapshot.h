#pragma once
// correc.txt looked at when a run starts rovix.exe and again when rovix.exe has ended: its size
// and line count are enough to tell whether the run added a line, and only the part added
// since is read.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "runlog/correc_change.h"

namespace corvane {

struct CorrecSnapshot {
    enum class State { Read, Missing, Unreadable };
    State state = State::Missing;
    std::uintmax_t size = 0;
    std::uintmax_t lines = 0;  // a last line without its line end counts too
    char lastByte = '\n';      // the file's last byte; '\n' for an empty file
};

// The file at `path` as it is now. A folder, pipe or device in its place is Unreadable, never
// opened.
CorrecSnapshot TakeCorrecSnapshot(const std::filesystem::path& path = kCorrectionFile);

// What became of the file since `before`: the lines added (the last one described by its
// analysis period and number of forecasts), none, or why that cannot be told. Reads at most the
// last `maxTail` bytes of what was added; blank lines do not count.
CorrecChange CompareCorrec(const CorrecSnapshot& before,
                           const std::filesystem::path& path = kCorrectionFile,
                           std::size_t maxTail = std::size_t{1} << 20);

}  // namespace corvane
