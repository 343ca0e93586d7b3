#include "platform/file_append.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "core/file_io.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace corvane {

namespace {

std::string Reason(int error) {
    return error != 0 ? std::generic_category().message(error) : std::string("unknown error");
}

#ifdef _WIN32
// The file's identity: its volume and its number there.
bool SameFile(HANDLE a, HANDLE b) {
    BY_HANDLE_FILE_INFORMATION x{}, y{};
    return ::GetFileInformationByHandle(a, &x) != 0 && ::GetFileInformationByHandle(b, &y) != 0 &&
           x.dwVolumeSerialNumber == y.dwVolumeSerialNumber &&
           x.nFileIndexHigh == y.nFileIndexHigh && x.nFileIndexLow == y.nFileIndexLow;
}

int OpenForAppend(const std::filesystem::path& path, std::string& error) {
    // mingw-w64's std::filesystem sees no link (its lstat is stat) and _wopen follows one, so the
    // entry is opened itself: with FILE_FLAG_OPEN_REPARSE_POINT a link is the link, and its
    // attribute tag, read from the handle, tells. Nothing is written through what was opened so.
    // No FILE_SHARE_DELETE: while the handle is open nobody can put a link in the file's place.
    const DWORD access = GENERIC_READ | GENERIC_WRITE;
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    HANDLE handle = ::CreateFileW(path.c_str(), access, share, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = Reason(ErrnoFromWin32Error(::GetLastError()));
        return -1;
    }
    if (IsLinkHandle(handle)) {
        ::CloseHandle(handle);
        error = "it is a link, which is not followed";
        return -1;
    }
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (::GetFileType(handle) != FILE_TYPE_DISK ||
        ::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag) == 0 ||
        (tag.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        ::CloseHandle(handle);
        error = "it is not a regular file";
        return -1;
    }
    if ((tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        // A reparse point that is no link holds the file's own data in another form (OneDrive's
        // files on demand): written as its owner reads it, opened the ordinary way, while the
        // first handle keeps the name where it is.
        const HANDLE file = ::CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        const bool same = file != INVALID_HANDLE_VALUE && SameFile(handle, file);
        ::CloseHandle(handle);
        if (!same) {
            if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
            error = "it changed while it was being opened";
            return -1;
        }
        handle = file;
    }
    const int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(handle), _O_APPEND);
    if (fd < 0) {
        ::CloseHandle(handle);
        error = Reason(errno);
        return -1;
    }
    return fd;
}
bool EndsInLineFeed(int fd) {
    const long long size = _lseeki64(fd, 0, SEEK_END);
    if (size <= 0) return true;
    char last = 0;
    return _lseeki64(fd, size - 1, SEEK_SET) == size - 1 && _read(fd, &last, 1) == 1 &&
           last == '\n';
}
long long WriteSome(int fd, const char* data, std::size_t size) {
    return _write(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, 1 << 30)));
}
int CloseFile(int fd) { return _close(fd); }
#else
int OpenForAppend(const std::filesystem::path& path, std::string& error) {
    // Non-blocking, so that a pipe under the name is never waited on; refused below.
    const int fd = ::open(path.c_str(),
                          O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int reason = errno;
        error = reason == ELOOP ? "it is a link, which is not followed" : Reason(reason);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = "it is not a regular file";
        return -1;
    }
    return fd;
}
bool EndsInLineFeed(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size <= 0) return true;
    char last = 0;
    return ::pread(fd, &last, 1, st.st_size - 1) == 1 && last == '\n';
}
long long WriteSome(int fd, const char* data, std::size_t size) { return ::write(fd, data, size); }
int CloseFile(int fd) { return ::close(fd); }
#endif

}  // namespace

bool AppendOnOwnLine(const std::string& path, const std::string& bytes, std::string& error) {
    // Paths are UTF-8 text: on Windows a folder outside the code page is still found.
    const int fd = OpenForAppend(PathFromUtf8(path), error);
    if (fd < 0) return false;
    const std::string text = EndsInLineFeed(fd) ? bytes : "\r\n" + bytes;
    std::size_t done = 0;
    int reason = 0;
    while (done < text.size()) {
        const long long n = WriteSome(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            reason = n < 0 ? errno : ENOSPC;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (CloseFile(fd) != 0 && reason == 0) reason = errno;
    if (done < text.size() || reason != 0) {
        error = Reason(reason);
        return false;
    }
    return true;
}

}  // namespace corvane
