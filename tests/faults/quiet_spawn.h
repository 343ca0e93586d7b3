#pragma once
// Starting the program, or one of the test's helper programs, as a child of the test. POSIX only.
#ifndef _WIN32
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/types.h>

#include <string>
#include <vector>

extern char** environ;

namespace corvane::testkit {

// Starts `program` with `arguments` on the offscreen platform, its output thrown away (the
// programs' own chatter, such as the stand-in reporting its line, stays out of the test's
// output). 0 when it cannot start.
inline pid_t SpawnQuiet(const std::string& program, const std::vector<std::string>& arguments) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::vector<std::string> args{program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    ::posix_spawn_file_actions_init(&quiet);
    ::posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = ::posix_spawn(&pid, program.c_str(), &quiet, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&quiet);
    return failed ? 0 : pid;
}

}  // namespace corvane::testkit
#endif
