#pragma once

#include <thread>

/// Loads fontconfig's configuration and its font caches on a thread of its own from the moment
/// it is made, so that a start reads them while the display connection and the window are set
/// up: the font database Qt builds for the window's first text then finds them loaded instead
/// of loading them itself, some 25 million instructions. Fontconfig keeps one configuration for
/// the process and loads it at most once (where Qt comes first, it waits or loads its own).
/// Waits for the thread when destroyed.
class FontconfigWarmup {
public:
    FontconfigWarmup();

private:
    std::jthread thread_;
};
