#pragma once

#include <time.h>

/// CLOCK_MONOTONIC in nanoseconds: the one clock the benchmarks and the programs they start
/// (the bare window among them) agree on, so their moments can be compared.
inline long long monotonicNanoseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}
