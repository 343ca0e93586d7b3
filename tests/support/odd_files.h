#pragma once
// Special files for the readers' tests: a FIFO that nobody writes to, and a guard that turns a
// read still waiting on one into a test failure instead of a hanging test. POSIX only.
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <optional>
#include <string>

namespace corvane::testkit {

inline bool MakeFifo(const std::string& path) { return ::mkfifo(path.c_str(), 0644) == 0; }

// Calls `read` on another thread and gives its result, or nothing when it still waits after
// `seconds`. A reader blocked on the FIFO `fifo` is then let go by opening the FIFO for writing
// and closing it again, so that the test ends either way.
template <typename Read>
auto WithoutWaiting(Read read, const std::string& fifo, int seconds = 5)
    -> std::optional<decltype(read())> {
    auto result = std::async(std::launch::async, read);
    if (result.wait_for(std::chrono::seconds(seconds)) == std::future_status::ready) {
        return result.get();
    }
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
    result.wait();
    return std::nullopt;
}

}  // namespace corvane::testkit
#endif
