#pragma once

#include <string>

class OpenDescriptors;

/// Stops the process with a message when an invariant of a fuzz target does not hold. Aborting
/// makes libFuzzer keep the input as a crash, and makes a replay in the test suite fail.
#define FUZZ_CHECK(condition, detail)                                  \
    do {                                                               \
        if (!(condition)) {                                            \
            FuzzCheck::fail(__FILE__, __LINE__, #condition, (detail)); \
        }                                                              \
    } while (false)

namespace FuzzCheck {

[[noreturn]] void fail(const char* file, int line, const char* condition,
                       const std::string& detail);

/// Stops the process when the descriptors open now are not those of `before`: the run left a
/// file open, or closed one it did not open.
void expectDescriptorsAsBefore(const OpenDescriptors& before);

/// The lowest file descriptor number that is free: OpenDescriptors::take().lowestFree(). The
/// bodies compare whole OpenDescriptors snapshots, which also name what was left open.
int lowestFreeDescriptor();

}  // namespace FuzzCheck
