#pragma once

#include <string>

/// Everything a child process writes into the pipe end `fd` until it closes it; closes `fd`.
std::string readToEndAndClose(int fd);
