#pragma once
// What became of correc.txt during a run that ended with exit code 0: rovix.exe appends one line
// per analysis, so a run that leaves the file as it was has found no correction factors, even
// though it says it finished. The texts here complete the run's end line in the run log and
// its status line.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

inline constexpr const char* kCorrectionFile = "correc.txt";

struct CorrecChange {
    enum class Kind {
        Gained,      // at least one line was added
        NoLine,      // the file is as it was (or gained only blank lines)
        Shorter,     // the file is shorter than when the run began
        Missing,     // there is no correc.txt
        Unreadable,  // correc.txt could not be read, before the run or after it
    };
    Kind kind = Kind::Gained;
    std::int64_t lines = 0;  // Gained: how many lines
    // Gained: the last line added, briefly ("analysis 2026-10-13 to 2026-12-11, 412
    // forecasts"); empty when it does not read as a data line.
    std::string added;

    bool operator==(const CorrecChange&) const = default;
};

// Nothing to tell the user: lines were added.
inline bool IsCorrecProblem(const CorrecChange& change) {
    return change.kind != CorrecChange::Kind::Gained;
}

// What follows "... finished with exit code 0 after 14 min 2 s" on the run log line:
// ", correc.txt gained 1 line (analysis 2026-10-13 to 2026-12-11, 412 forecasts)",
// ", but correc.txt gained no line", ", but correc.txt is shorter than when the run began",
// ", but correc.txt is missing", ", but correc.txt could not be read".
std::string CorrecLogText(const CorrecChange& change);
// The text CorrecLogText wrote, read back; empty when it is not one of its forms.
std::optional<CorrecChange> ParseCorrecLogText(std::string_view text);

// After "rovix.exe finished (exit code 0)" in the status line: ", but correc.txt gained no
// line" and so on; empty when lines were added.
std::string CorrecProblemText(const CorrecChange& change);

}  // namespace corvane
