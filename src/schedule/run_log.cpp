/*
 * Keeps the run log as a regular file appended one line at a time. Append checks the path, rotates
 * the log once it reaches the limit, then opens, writes, flushes and closes the file. RecentText
 * reads back the log's end through ReadFileTail, adding the old log when the tail holds no run
 * line.
 */
#include "schedule/run_log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

#include "core/file_io.h"
#include "schedule/run_log_scan.h"

namespace corvane {

namespace fs = std::filesystem;

namespace {

// Empty when the path is free or a regular file (following links), else why not.
std::string NotRegular(const std::string& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // The type is tested before ec, so a missing path passes whatever ec holds.
    if (status.type() == fs::file_type::not_found || fs::is_regular_file(status)) return {};
    if (ec) return path + " cannot be examined (" + ec.message() + ")";
    const std::string kind = SpecialFileKind(path);
    return path + " is not a regular file (it is " + (kind.empty() ? "not a file" : kind) + ")";
}

// Renames the full log to the old log. Empty on success, else the problem.
std::string Rotate(const std::string& path, const std::string& oldPath) {
    // An old log path that is a folder or pipe is never removed, and the rotation is skipped.
    std::string problem = NotRegular(oldPath);
    std::error_code ec;
    if (problem.empty()) {
        fs::remove(oldPath, ec);  // rename does not replace an existing file everywhere
        // Renames only if the removal succeeded; removing a missing old log is no error.
        if (!ec) fs::rename(path, oldPath, ec);
        if (!ec) return {};
        problem = ec.message();
    }
    return "The run log " + path + " could not be renamed to " + oldPath + " (" + problem +
           "); it goes on growing.";
}

}  // namespace

RunLog::RunLog(std::string path, std::string oldPath, std::uintmax_t limit)
    : path_(std::move(path)), oldPath_(std::move(oldPath)), limit_(limit) {}

LogWriteResult RunLog::Append(std::string_view line) const {
    LogWriteResult result;
    if (const std::string refused = NotRegular(path_); !refused.empty()) {
        result.problem = "The run log cannot be written: " + refused + ".";
        return result;
    }
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path_, ec);
    // A failed rotation is only reported, and the line still goes to the full log; a size that
    // cannot be read triggers no rotation.
    if (!ec && size >= limit_) result.problem = Rotate(path_, oldPath_);

    std::FILE* file = std::fopen(path_.c_str(), "ab");
    if (!file) {
        result.problem =
            "The run log " + path_ + " cannot be written (" + std::strerror(errno) + ").";
        return result;
    }
    const std::string bytes = std::string(line) + "\r\n";
    const bool wrote =
        std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
    // errno is saved before fclose can change it; when the write succeeded, the errno from the
    // close is reported instead.
    const int writeError = errno;
    const bool closed = std::fclose(file) == 0;
    if (!wrote || !closed) {
        result.problem = "The run log " + path_ + " cannot be written (" +
                         std::strerror(wrote ? errno : writeError) + ").";
        return result;
    }
    result.written = true;
    return result;
}

std::string RunLog::RecentText() const {
    std::string tail = ReadFileTail(path_);
    if (HoldsRunLine(tail)) return tail;
    std::string older = ReadFileTail(oldPath_);
    // Ends a cut-off last line so that it does not join the tail's first line.
    if (!older.empty() && older.back() != '\n') older += "\r\n";
    return older + tail;
}

std::string ReadFileTail(const std::string& path, std::size_t maxBytes) {
    std::error_code ec;
    if (!fs::is_regular_file(fs::status(path, ec))) return {};
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return {};
    // One byte before the tail too, to see whether the tail begins a line.
    const std::uintmax_t offset = size > maxBytes ? size - maxBytes : 0;
    // With size 100000 and maxBytes 65536, offset is 34464 and reading starts at 34463; if that
    // byte is a newline, erasing through it leaves the tail starting at a line.
    const std::uintmax_t from = offset > 0 ? offset - 1 : 0;
    std::ifstream in(path, std::ios::binary);
    if (!in.seekg(static_cast<std::streamoff>(from))) return {};
    std::string text(static_cast<std::size_t>(size - from), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (offset > 0) {
        const std::size_t lineEnd = text.find('\n');
        // Drops a partial first line; with no newline at all, the whole text is dropped.
        text.erase(0, lineEnd == std::string::npos ? text.size() : lineEnd + 1);
    }
    return text;
}

}  // namespace corvane
