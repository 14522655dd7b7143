#pragma once

#include "figuretable.h"

#include <time.h>

#include <algorithm>
#include <string>
#include <vector>

/// Two pieces of work timed in turn, so that both meet the same moments of a busy machine.
namespace InTurn {

inline long long nanoseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

/// Runs `measured` and `baseline` in turn (which first alternating) for about `seconds`, after
/// a few rounds to warm up, and records the median time of each: both meet the same moments of
/// a busy machine, and the ratio of the medians moves far less than that of two runs apart.
template <typename Measured, typename Baseline>
void time(FigureTable& table, const std::string& measuredName, Measured&& measured,
          const std::string& baselineName, Baseline&& baseline, double seconds) {
    std::vector<double> measuredTimes;
    std::vector<double> baselineTimes;
    const auto timed = [](auto&& work) {
        const long long start = nanoseconds();
        work();
        return (nanoseconds() - start) / 1e9;
    };
    for (int round = 0; round < 3; ++round) {
        measured();
        baseline();
    }
    const long long end = nanoseconds() + static_cast<long long>(seconds * 1e9);
    for (int round = 0; round < 21 || nanoseconds() < end; ++round) {
        if (round % 2 == 0) {
            measuredTimes.push_back(timed(measured));
            baselineTimes.push_back(timed(baseline));
        } else {
            baselineTimes.push_back(timed(baseline));
            measuredTimes.push_back(timed(measured));
        }
    }
    table.recordSeconds(measuredName, InTurn::median(measuredTimes));
    table.recordSeconds(baselineName, InTurn::median(baselineTimes));
}

}  // namespace InTurn
