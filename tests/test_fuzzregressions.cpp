// Every input the fuzzers start from (fuzz/corpus/<target>/) and every input they once failed on
// (fuzz/regressions/<target>/) goes through the fuzz target's own body in every test run. A body
// stops the process with a message when one of its invariants does not hold.

#include "fuzz/fuzztargets.h"

#include "support/printers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using testcases::PrintTo;

namespace fs = std::filesystem;

using Body = void (*)(const std::uint8_t*, std::size_t);

struct Target {
    const char* name;
    Body body;
};

const std::vector<Target> kTargets = {
    {"reader", &FuzzTargets::reader},
    {"preview", &FuzzTargets::preview},
    {"largepreview", &FuzzTargets::largepreview},
    {"print", &FuzzTargets::print},
};

struct KeptInput {
    std::string name;
    Target target;
    fs::path path;
};

std::string testName(const std::string& text) {
    std::string name = text;
    std::replace_if(
        name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) == 0; }, '_');
    return name;
}

std::vector<KeptInput> keptInputs() {
    std::vector<KeptInput> inputs;
    for (const Target& target : kTargets) {
        for (const char* kept : {"corpus", "regressions"}) {
            const fs::path folder = fs::path(BB_SOURCE_DIR) / "fuzz" / kept / target.name;
            if (!fs::is_directory(folder)) {
                continue;
            }
            std::vector<fs::path> files;
            for (const auto& entry : fs::directory_iterator(folder)) {
                if (entry.is_regular_file()) {
                    files.push_back(entry.path());
                }
            }
            std::sort(files.begin(), files.end());
            for (const fs::path& file : files) {
                inputs.push_back({testName(std::string(target.name) + "_" + kept + "_" +
                                           file.filename().string()),
                                  target, file});
            }
        }
    }
    return inputs;
}

class FuzzReplay : public testing::TestWithParam<KeptInput> {};

TEST_P(FuzzReplay, keepsEveryInvariant) {
    const KeptInput& input = GetParam();
    std::ifstream stream(input.path, std::ios::binary);
    ASSERT_TRUE(stream) << input.path << " cannot be read";
    const std::vector<char> bytes{std::istreambuf_iterator<char>(stream),
                                  std::istreambuf_iterator<char>()};
    input.target.body(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

INSTANTIATE_TEST_SUITE_P(Kept, FuzzReplay, testing::ValuesIn(keptInputs()), testcases::caseName);

// The replay above passes as well when it finds nothing: every target must have seeds to find.
TEST(FuzzCorpus, everyTargetHasSeeds) {
    const std::vector<KeptInput> inputs = keptInputs();
    for (const Target& target : kTargets) {
        const auto seeds = std::count_if(inputs.begin(), inputs.end(), [&](const KeptInput& in) {
            return std::string(in.target.name) == target.name &&
                   in.path.parent_path().parent_path().filename() == "corpus";
        });
        EXPECT_GE(seeds, 5) << target.name;
    }
}

}  // namespace
