/*
 * Appends lines to the run log, renaming it to the old log once it reaches the size limit, and
 * refuses links and special files. It also reads recent text back across both logs. TailSince
 * widens the read until it reaches a given moment. A separate file holds the timestamp of the last
 * window that had its run. The link query and the append call come in through LogFileCalls.
 * ReadFileTail returns the end of a file starting at a line boundary.
 */
#include "runlog/run_log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

#include "core/file_io.h"
#include "runlog/log_entries.h"

namespace corvane {

namespace fs = std::filesystem;

namespace {

// Empty when the path is free or a regular file, else why not (a link is refused).
std::string NotRegular(const std::string& path, LinkQuery isLink) {
    // The link test comes first, so a link is refused whatever it points to.
    if (isLink(path)) return path + " is a link to another file, which the log does not follow";
    std::error_code ec;
    const fs::file_status status = fs::status(PathFromUtf8(path), ec);
    // A path that does not exist yet passes.
    if (status.type() == fs::file_type::not_found || fs::is_regular_file(status)) return {};
    if (ec) return path + " cannot be examined (" + ec.message() + ")";
    const std::string kind = SpecialFileKind(path);
    return path + " is not a regular file (it is " + (kind.empty() ? "not a file" : kind) + ")";
}

// Renames the full log to the old log. Empty on success, else the problem.
std::string Rotate(const std::string& path, const std::string& oldPath, LinkQuery isLink) {
    std::string problem = NotRegular(oldPath, isLink);
    std::error_code ec;
    if (problem.empty()) {
        fs::remove(PathFromUtf8(oldPath),
                   ec);  // rename does not replace an existing file everywhere
        // The rename is attempted only after the old log was removed or was absent.
        if (!ec) fs::rename(PathFromUtf8(path), PathFromUtf8(oldPath), ec);
        if (!ec) return {};
        problem = ec.message();
    }
    // The message states that the log keeps growing under its current name.
    return "The run log " + path + " could not be renamed to " + oldPath + " (" + problem +
           "); it goes on growing.";
}

}  // namespace

RunLog::RunLog(LogFileCalls calls, std::string path, std::string oldPath, std::uintmax_t limit,
               std::string windowPath)
    : calls_(calls),
      path_(std::move(path)),
      oldPath_(std::move(oldPath)),
      limit_(limit),
      windowPath_(std::move(windowPath)) {}

LogWriteResult RunLog::Append(std::string_view line) const {
    LogWriteResult result;
    if (const std::string refused = NotRegular(path_, calls_.isLink); !refused.empty()) {
        result.problem = "The run log cannot be written: " + refused + ".";
        return result;
    }
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(PathFromUtf8(path_), ec);
    // A failed rotation is reported, but the line is still appended. A size lookup error skips
    // rotation.
    if (!ec && size >= limit_) result.problem = Rotate(path_, oldPath_, calls_.isLink);

    std::string error;
    // Every line is written with a CR LF ending.
    if (!calls_.append(path_, std::string(line) + "\r\n", error)) {
        // A write failure replaces any rotation problem in the result.
        result.problem = "The run log " + path_ + " cannot be written (" + error + ").";
        return result;
    }
    result.written = true;
    return result;
}

std::string RunLog::RecentText() const {
    std::string tail = ReadFileTail(path_);
    // The current log is enough when it holds a run line. Otherwise the old log's tail goes in
    // front of it.
    if (HoldsRunLine(tail)) return tail;
    std::string older = ReadFileTail(oldPath_);
    // The line end keeps the old log's last line from gluing onto the current log's first line.
    if (!older.empty() && older.back() != '\n') older += "\r\n";
    return older + tail;
}

namespace {

// The end of the log at `path` from its first line stamped before `from` (or all of it, up to
// kRunLogReadBackLimit bytes); `reached` tells whether such a line was found.
std::string TailSince(const std::string& path, double from, bool& reached) {
    reached = false;
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return {};
    // The tail read grows by four each pass (kRunLogTail, 4x, 16x...) until its first stamp lies
    // before `from`, or the whole file or kRunLogReadBackLimit has been read.
    for (std::size_t bytes = kRunLogTail;; bytes *= 4) {
        std::string text = ReadFileTail(path, bytes);
        const std::optional<WallTime> first = FirstStampInLog(text);
        reached = first && first->WallSeconds() < from;
        if (reached || bytes >= size || bytes >= kRunLogReadBackLimit) return text;
    }
}

}  // namespace

std::string RunLog::TextSince(const WallTime& from) const {
    bool reached = false;
    std::string text = TailSince(path_, from.WallSeconds(), reached);
    // The current log alone reaches back far enough. Otherwise the old log's tail is prepended.
    if (reached) return text;
    std::string older = TailSince(oldPath_, from.WallSeconds(), reached);
    if (!older.empty() && older.back() != '\n') older += "\r\n";
    return older + text;
}

std::optional<WallTime> RunLog::LastWindow() const {
    // Only the start of the file is read, and its first 19 characters must form a timestamp.
    const std::optional<std::string> text = ReadFileStart(windowPath_, 64);
    if (!text || text->size() < 19) return std::nullopt;
    return ParseTimestamp(std::string_view(*text).substr(0, 19));
}

bool RunLog::ForgetWindow() const {
    std::error_code ec;
    std::filesystem::remove(windowPath_, ec);  // a link itself, not its target
    // A file that was already absent also counts as forgotten, since remove reports no error for
    // it.
    return !ec;
}

std::string RunLog::RememberWindow(const WallTime& window) const {
    std::string error;
    // A link is refused before any write is attempted.
    if (calls_.isLink(windowPath_)) {
        error = windowPath_ + " is a link to another file, which is not followed";
    } else if (WriteFileAtomically(windowPath_, TimestampText(window) + "\r\n", error,
                                   calls_.isLink)) {
        return {};
    }
    return "The file " + windowPath_ + " could not be written (" + error +
           "); a restart may not know that this window had its run.";
}

std::string ReadFileTail(const std::string& path, std::size_t maxBytes) {
    std::error_code ec;
    if (!fs::is_regular_file(fs::status(path, ec))) return {};
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return {};
    // One byte before the tail too, to see whether the tail begins a line.
    const std::uintmax_t offset = size > maxBytes ? size - maxBytes : 0;
    const std::uintmax_t from = offset > 0 ? offset - 1 : 0;
    std::ifstream in(path, std::ios::binary);
    if (!in.seekg(static_cast<std::streamoff>(from))) return {};
    std::string text(static_cast<std::size_t>(size - from), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // The text is trimmed to what was actually read, in case the file shrank in between.
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (offset > 0) {
        const std::size_t lineEnd = text.find('\n');
        // A tail without any line end comes back empty.
        text.erase(0, lineEnd == std::string::npos ? text.size() : lineEnd + 1);
    }
    return text;
}

}  // namespace corvane
