#include "core/file_io.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#endif

namespace corvane {

std::filesystem::path PathFromUtf8(const std::string& path) {
    std::u8string text(path.size(), u8'\0');
    for (std::size_t i = 0; i < path.size(); ++i) text[i] = static_cast<char8_t>(path[i]);
    return std::filesystem::path(text);
}

bool IsLinkReparseTag(std::uint32_t tag) {
    // The name-surrogate bit of a reparse tag (IsReparseTagNameSurrogate): the reparse point
    // names another file or folder, as IO_REPARSE_TAG_SYMLINK (0xA000000C) and
    // IO_REPARSE_TAG_MOUNT_POINT (0xA0000003, junctions) do.
    return (tag & 0x20000000u) != 0;
}

#ifdef _WIN32
bool IsLinkHandle(void* handle) {
    FILE_ATTRIBUTE_TAG_INFO info{};
    if (::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &info, sizeof info) != 0) {
        return (info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
               IsLinkReparseTag(info.ReparseTag);
    }
    BY_HANDLE_FILE_INFORMATION file{};
    return ::GetFileInformationByHandle(handle, &file) == 0 ||
           (file.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool IsLinkEntry(const std::string& path) {
    const std::filesystem::path name = PathFromUtf8(path);
    // The entry itself (FILE_FLAG_OPEN_REPARSE_POINT), a folder too (FILE_FLAG_BACKUP_SEMANTICS),
    // asking only for its attributes, so that no other program's hold on it is in the way.
    const HANDLE handle = ::CreateFileW(
        name.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        const bool link = IsLinkHandle(handle);
        ::CloseHandle(handle);
        return link;
    }
    // Not to be opened (absent, or refused): the attributes of its folder's listing, where a
    // reparse point whose kind is unknown counts as a link.
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}
#else
bool IsLinkEntry(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_symlink(std::filesystem::symlink_status(PathFromUtf8(path), ec));
}
#endif

namespace {

std::optional<std::string> ReadStream(const std::string& path) {
    std::ifstream in(PathFromUtf8(path), std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size > 0) {
        bytes.resize(static_cast<std::size_t>(size));
        in.seekg(0, std::ios::beg);
        in.read(bytes.data(), size);
        bytes.resize(static_cast<std::size_t>(in.gcount()));
    } else {
        // No size known (files of the system's process folders report 0): read it as a stream.
        in.clear();
        in.seekg(0, std::ios::beg);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (in.bad()) return std::nullopt;
    return bytes;
}

}  // namespace

std::string SpecialFileKind(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(PathFromUtf8(path), ec);  // follows links
    switch (status.type()) {
        case fs::file_type::directory:
            return "a folder";
        case fs::file_type::fifo:
            return "a pipe";
        case fs::file_type::socket:
            return "a socket";
        case fs::file_type::block:
        case fs::file_type::character:
            return "a device";
        case fs::file_type::regular:
        case fs::file_type::not_found:
        case fs::file_type::none:
        case fs::file_type::unknown:
            return {};  // a regular file, or nothing that opening would not report
        default:
            return "a special file";
    }
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    // Only regular files: a FIFO would hold the program up, a device give bytes without end, and
    // a folder opens like a file on some systems.
    if (!SpecialFileKind(path).empty()) return std::nullopt;
    try {
        return ReadStream(path);
    } catch (const std::exception&) {
        return std::nullopt;  // too large for memory
    }
}

namespace {

// A write killed between creating its temporary file and the rename leaves "<name>.tmpNNNN"
// behind. Such leftovers of the same file are removed once they are old enough not to belong to
// a write in progress in another process.
void RemoveStaleTemporaries(const std::filesystem::path& target) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::u8string prefix = target.filename().u8string() + u8".tmp";
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::u8string name = it->path().filename().u8string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        if (name.find_first_not_of(u8"0123456789", prefix.size()) != std::u8string::npos) continue;
        std::error_code timeError;
        const auto written = fs::last_write_time(it->path(), timeError);
        if (timeError || now - written < std::chrono::minutes(10)) continue;
        std::error_code ignored;
        fs::remove(it->path(), ignored);
    }
}

}  // namespace

std::optional<std::string> ReadFileStart(const std::string& path, std::size_t maxBytes) {
    if (!SpecialFileKind(path).empty()) return std::nullopt;
    std::ifstream in(PathFromUtf8(path), std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes(maxBytes, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(maxBytes));
    if (in.bad()) return std::nullopt;
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

namespace {

// Creates `path` as a new file for writing. Fails with EEXIST when anything already has that
// name: a file, a folder or a link, which is never followed.
std::FILE* CreateNewFile(const std::filesystem::path& path) {
#ifdef _WIN32
    // CreateFileW itself, not _wopen: with FILE_FLAG_OPEN_REPARSE_POINT a link under the name is
    // the name taken, never a way to its target. (The exclusive mode "x" of fopen is missing
    // from the older C runtime that mingw-w64 links anyway.)
    const HANDLE handle =
        ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = ErrnoFromWin32Error(::GetLastError());
        return nullptr;
    }
    if (IsLinkHandle(handle)) {
        ::CloseHandle(handle);
        errno = EEXIST;
        return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(handle), _O_BINARY);
    if (fd < 0) {
        ::CloseHandle(handle);
        return nullptr;
    }
    std::FILE* file = _fdopen(fd, "wb");
    if (file == nullptr) _close(fd);
    return file;
#else
    return std::fopen(path.c_str(), "wbx");
#endif
}

}  // namespace

bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& error,
                         LinkQuery isLink) {
    RemoveStaleTemporaries(PathFromUtf8(path));
    // A few names, in case another write or a planted link already holds one.
    std::random_device rd;
    std::vector<std::string> temporaries;
    for (int i = 0; i < 4; ++i)
        temporaries.push_back(path + ".tmp" + std::to_string(rd() % 1000000));
    return WriteFileThrough(path, bytes, temporaries, error, isLink);
}

bool WriteFileThrough(const std::string& path, const std::string& bytes,
                      const std::vector<std::string>& temporaries, std::string& error,
                      LinkQuery isLink) {
    namespace fs = std::filesystem;
    std::string linked;  // a temporary name that turned out to be a link
    for (const std::string& name : temporaries) {
        const fs::path temp = PathFromUtf8(name);
        errno = 0;
        std::FILE* out = CreateNewFile(temp);
        if (out == nullptr) {
            const int reason = errno;
            if (reason == EEXIST) continue;
            error = reason != 0 ? std::generic_category().message(reason)
                                : std::string("the folder does not allow new files");
            return false;
        }
        if (isLink(name)) {
            // Not what was just made: nothing goes into it, and it is left as it is.
            std::fclose(out);
            linked = name;
            continue;
        }
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
        if (std::fclose(out) != 0 || !written) {
            std::error_code ignored;
            fs::remove(temp, ignored);
            error = "the disk is full or the file cannot be written";
            return false;
        }
        std::error_code ec;
        fs::rename(temp, PathFromUtf8(path), ec);
        if (ec) {
            std::error_code ignored;
            fs::remove(temp, ignored);
            error = ec.message();
            return false;
        }
        return true;
    }
    error = linked.empty() ? "every temporary name beside the file is taken"
                           : linked + " is a link to another file, which is not followed";
    return false;
}

bool RemoveFile(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path name = PathFromUtf8(path);
    std::filesystem::remove(name, ec);
    return !std::filesystem::exists(name, ec);
}

#ifdef _WIN32
int ErrnoFromWin32Error(unsigned long error) {
    switch (error) {
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_INVALID_DRIVE:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT:
            return EACCES;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_TOO_MANY_OPEN_FILES:
            return EMFILE;
        default:
            return EIO;
    }
}
#endif

}  // namespace corvane
