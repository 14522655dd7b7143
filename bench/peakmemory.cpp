#include "peakmemory.h"

#include "pipetext.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

extern char** environ;

namespace {

// Starts this binary again with one argument; its stdout goes to `outFd` unless that is -1.
pid_t spawnSelf(const std::string& argument, int outFd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
    }
    std::string self = "/proc/self/exe";
    char* argv[] = {self.data(), const_cast<char*>(argument.c_str()), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

}  // namespace

std::optional<long> PeakMemory::ofChild(const std::string& childArgument) {
    int fds[2];
    if (::pipe(fds) != 0) {
        return std::nullopt;
    }
    const pid_t pid = spawnSelf(kMeasureFlag + childArgument, fds[1]);
    ::close(fds[1]);
    const std::string output = readToEndAndClose(fds[0]);
    if (pid < 0 || !exitedCleanly(pid) || output.empty()) {
        return std::nullopt;
    }
    return std::strtol(output.c_str(), nullptr, 10);
}

int PeakMemory::measureChild(const char* childArgument) {
    const pid_t pid = spawnSelf(childArgument, -1);
    if (pid < 0 || !exitedCleanly(pid)) {
        return 1;
    }
    struct rusage usage {};
    if (::getrusage(RUSAGE_CHILDREN, &usage) != 0) {
        return 1;
    }
    std::printf("%ld\n", usage.ru_maxrss);
    return 0;
}
