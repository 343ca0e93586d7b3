#include "core/file_io.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#endif

namespace corvane {

std::filesystem::path PathFromUtf8(const std::string& path) {
    std::u8string text(path.size(), u8'\0');
    for (std::size_t i = 0; i < path.size(); ++i) text[i] = static_cast<char8_t>(path[i]);
    return std::filesystem::path(text);
}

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
    // The exclusive mode "x" of fopen is missing from the older C runtime that mingw-w64 links.
    const int fd =
        _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0) return nullptr;
    std::FILE* file = _fdopen(fd, "wb");
    if (file == nullptr) _close(fd);
    return file;
#else
    return std::fopen(path.c_str(), "wbx");
#endif
}

}  // namespace

bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& error) {
    RemoveStaleTemporaries(PathFromUtf8(path));
    // A few names, in case another write or a planted link already holds one.
    std::random_device rd;
    std::vector<std::string> temporaries;
    for (int i = 0; i < 4; ++i)
        temporaries.push_back(path + ".tmp" + std::to_string(rd() % 1000000));
    return WriteFileThrough(path, bytes, temporaries, error);
}

bool WriteFileThrough(const std::string& path, const std::string& bytes,
                      const std::vector<std::string>& temporaries, std::string& error) {
    namespace fs = std::filesystem;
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
    error = "every temporary name beside the file is taken";
    return false;
}

bool RemoveFile(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path name = PathFromUtf8(path);
    std::filesystem::remove(name, ec);
    return !std::filesystem::exists(name, ec);
}

}  // namespace corvane
