#pragma once

#include <sys/types.h>

#include <string>

/// Everything a child process writes into the pipe end `fd` until it closes it; closes `fd`.
std::string readToEndAndClose(int fd);

/// Waits for the child `pid` to end; true when it exited with status 0.
bool exitedCleanly(pid_t pid);
