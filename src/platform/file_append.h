#pragma once
// Appending to a file that must never be reached through a link: the run log.
#include <string>

namespace corvane {

// Appends `bytes` to the regular file `path` (created when missing), on a line of its own: when
// the file does not end with a line feed (a line torn by a full disk or a crash), CR LF goes
// first, so that nothing is ever glued onto the torn line. A symbolic link (on Windows any
// reparse point that stands for another place, a junction too) under the name is never
// followed, and a folder, pipe or device is refused without being waited on. POSIX opens with
// O_NOFOLLOW; Windows opens the entry itself (FILE_FLAG_OPEN_REPARSE_POINT) and reads its
// attribute tag from the handle. On failure returns false with a short reason in `error`.
bool AppendOnOwnLine(const std::string& path, const std::string& bytes, std::string& error);

}  // namespace corvane
