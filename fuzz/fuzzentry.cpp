// libFuzzer's entry for one target; BB_FUZZ_TARGET names the body in FuzzTargets.

#include "fuzz/fuzztargets.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzTargets::BB_FUZZ_TARGET(data, size);
    return 0;
}
