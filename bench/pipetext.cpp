/*
 * Captures a child's output through a pipe and collects its exit status. Callers drain the pipe
 * before they wait, since a child blocked on a full pipe would never exit.
 */
#include "pipetext.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

std::string readToEndAndClose(int fd) {
    std::string output;
    char chunk[64];
    ssize_t got = 0;
    while ((got = ::read(fd, chunk, sizeof chunk)) > 0) {
        output.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return output;
}

bool exitedCleanly(pid_t pid) {
    int status = 0;
    // A signal can interrupt the wait, which is then repeated; another error counts as failure.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
