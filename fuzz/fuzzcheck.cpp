/*
 * Prints a broken condition with its detail to stderr and aborts; the descriptor check takes a
 * fresh snapshot and ends the same way when it differs.
 */
#include "fuzz/fuzzcheck.h"

#include "oracle/opendescriptors.h"

#include <cstdio>
#include <cstdlib>

namespace FuzzCheck {

void fail(const char* file, int line, const char* condition, const std::string& detail) {
    std::fprintf(stderr, "%s:%d: invariant does not hold: %s\n", file, line, condition);
    if (!detail.empty()) {
        std::fprintf(stderr, "    %s\n", detail.c_str());
    }
    // abort() does not promise to flush open streams, so the message goes out first.
    std::fflush(stderr);
    std::abort();
}

void expectDescriptorsAsBefore(const OpenDescriptors& before) {
    const OpenDescriptors now = OpenDescriptors::take();
    FUZZ_CHECK(now == before, "now " + now.describe().toStdString() + ", before " +
                                  before.describe().toStdString());
}

int lowestFreeDescriptor() {
    return OpenDescriptors::take().lowestFree();
}

}  // namespace FuzzCheck
