#pragma once
// Whole-file reading and writing. Files are written completely or not at all: the bytes go to a
// temporary file in the same folder, created new (never through an existing file or link), which
// then replaces the old file in one rename.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

// Paths are UTF-8 text throughout the program. This is the one way from such a text to a path of
// the system: on Windows a plain std::string would be taken in the ANSI code page, and a folder
// such as "C:\\Users\\Zoë Łukasiewicz\\NUBRA" could not be named.
std::filesystem::path PathFromUtf8(const std::string& path);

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
// and puts a short reason into `error`.
bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& error);

// WriteFileAtomically through the first of the temporary names `temporaries` (in the same folder
// as `path`) that is free. The temporary file is created new: a name already taken by anything,
// a link included, is passed over and left alone, so a planted link never redirects the write.
bool WriteFileThrough(const std::string& path, const std::string& bytes,
                      const std::vector<std::string>& temporaries, std::string& error);

// Deletes a file; true when it is gone afterwards.
bool RemoveFile(const std::string& path);

}  // namespace corvane
