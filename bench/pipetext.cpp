#include "pipetext.h"

#include <unistd.h>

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
