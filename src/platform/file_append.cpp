#include "platform/file_append.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <system_error>

#include "core/file_io.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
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
int OpenForAppend(const std::filesystem::path& path, std::string& error) {
    std::error_code ec;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec))) {
        error = "it is a link, which is not followed";
        return -1;
    }
    const int fd =
        _wopen(path.c_str(), _O_RDWR | _O_APPEND | _O_CREAT | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0) {
        error = Reason(errno);
        return -1;
    }
    // A link planted between the test and the open is caught here.
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec))) {
        _close(fd);
        error = "it is a link, which is not followed";
        return -1;
    }
    struct _stat64 st {};
    if (_fstat64(fd, &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) {
        _close(fd);
        error = "it is not a regular file";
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
