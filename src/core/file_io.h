#pragma once
// Whole-file reading and writing. Files are written completely or not at all: the bytes go to a
// temporary file in the same folder, created new (never through an existing file or link), which
// then replaces the old file in one rename.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

// Paths are UTF-8 text throughout the program. This is the one way from such a text to a path of
// the system: on Windows a plain std::string would be taken in the ANSI code page, and a folder
// such as "C:\\Users\\Zoë Łukasiewicz\\NUBRA" could not be named.
std::filesystem::path PathFromUtf8(const std::string& path);

// Whether the entry named by `path` is a link: a symbolic link, a junction or another reparse
// point that stands for another place, the entry itself looked at, never followed. False when
// nothing is there and for every other entry. On Windows the entry's own Win32 attributes decide
// (opened with FILE_FLAG_OPEN_REPARSE_POINT, its reparse tag read from the handle), never
// std::filesystem, whose link queries see no link under mingw-w64; elsewhere lstat.
bool IsLinkEntry(const std::string& path);

// The question "is this entry a link?", handed to the writers that must never write through
// one (the run log, its old log, the note of the last window, the temporary files), so that a
// test can give its own answer: on Windows no link can be made under wine.
using LinkQuery = bool (*)(const std::string& path);

// Whether a Windows reparse point with this tag stands for another place (a name surrogate:
// symbolic links, junctions, ...) and so counts as a link. Reparse points that hold the file's
// own data in another form (OneDrive's files on demand, deduplicated files) are files.
bool IsLinkReparseTag(std::uint32_t tag);

#ifdef _WIN32
// Windows: the C runtime's error number (ENOENT, EACCES, ...) for the reason a Win32 file call
// gave (GetLastError), so that messages read as the C runtime's do.
int ErrnoFromWin32Error(unsigned long error);

// Windows: whether the file `handle` (opened with FILE_FLAG_OPEN_REPARSE_POINT, so that a link is
// the link itself) is a link, by the attribute tag of the handle; an entry whose tag cannot be read
// counts as a link when its attributes say it is a reparse point.
bool IsLinkHandle(void* handle);
#endif

// Only regular files are read (links are followed). What a path names when it is something
// else: "a folder", "a pipe", "a socket", "a device" or "a special file". Empty for a regular
// file, and when nothing is there or the path cannot be examined (opening then tells).
std::string SpecialFileKind(const std::string& path);

// The file's bytes, or empty when it cannot be opened or read or is not a regular file.
std::optional<std::string> ReadWholeFile(const std::string& path);

// At most the first `maxBytes` bytes of the file, or empty when it cannot be opened or is not a
// regular file (never waited on, as a FIFO would be). For files of which only the beginning
// matters, so that a huge file costs no memory.
std::optional<std::string> ReadFileStart(const std::string& path, std::size_t maxBytes);

// Writes `bytes` to `path` atomically. On failure returns false, leaves any old file intact
// and puts a short reason into `error`. `isLink` is asked about each temporary file once it is
// made (see WriteFileThrough).
bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& error,
                         LinkQuery isLink = IsLinkEntry);

// WriteFileAtomically through the first of the temporary names `temporaries` (in the same folder
// as `path`) that is free. The temporary file is created new: a name already taken by anything,
// a link included, is passed over and left alone, so a planted link never redirects the write.
// (On Windows the temporary is created with FILE_FLAG_OPEN_REPARSE_POINT, so that even a link
// the C runtime would not see is never followed.) A temporary that `isLink` then calls a link is
// passed over and left alone too, nothing written into it; when no name was left and one of them
// was such a link, `error` names it: "cvrt.txt.tmp1 is a link to another file, which is not
// followed".
bool WriteFileThrough(const std::string& path, const std::string& bytes,
                      const std::vector<std::string>& temporaries, std::string& error,
                      LinkQuery isLink = IsLinkEntry);

// Deletes a file; true when it is gone afterwards.
bool RemoveFile(const std::string& path);

}  // namespace corvane
