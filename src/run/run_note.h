#pragma once
// The program's note of each rovix.exe it started whose end it has not seen yet, corvanerun.txt:
// one CR LF line per run, written when rovix.exe starts and taken out when its end is seen. A
// run whose line is still there at the next start-up ended (or runs on) while no Corvane-NB was
// watching; the line holds what is needed to tell what became of it: the task number, the start
// stamp and correc.txt as it was before rovix.exe began.
//   2026-12-14 02:30:00  task 4242  correc.txt 12345 bytes 56 lines last byte 10
//   2026-12-14 02:30:00  task 4242  correc.txt missing
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runlog/correc_snapshot.h"
#include "schedule/wall_time.h"

namespace corvane {

inline constexpr const char* kRunNoteFile = "corvanerun.txt";

struct NotedRun {
    std::int64_t task = 0;
    WallTime started;
    CorrecSnapshot correc;  // before rovix.exe began
};

// The note's text for `runs`.
std::string RunNoteText(const std::vector<NotedRun>& runs);
// The runs of a note's text; lines it does not know are passed over.
std::vector<NotedRun> ParseRunNote(std::string_view text);
// One line of the note (without its line end); empty when it is not one.
std::optional<NotedRun> ParseRunNoteLine(std::string_view line);

}  // namespace corvane
