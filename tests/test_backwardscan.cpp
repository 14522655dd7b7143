// The scan for the last nonzero byte from the end of a file, and the page-sized reads of the
// file reader that the preview's head goes through.

#include "format/backwardscan.h"
#include "format/pagebuffer.h"
#include "format/textgraphicfile.h"
#include "support/fixturefolder.h"
#include "support/sparsefile.h"

#include <QFile>

#include "support/printers.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using testcases::PrintTo;
using End = BackwardScan::Outcome::End;

constexpr std::int64_t KiB = 1024;
constexpr std::int64_t MiB = 1024 * KiB;

TEST(BackwardScanBytes, findsTheLastNonzeroByteAtEveryPlace) {
    EXPECT_EQ(BackwardScan::inBytes({}), -1);
    // Lengths around the 32-byte steps, each byte inked on its own and then with a later one.
    for (std::size_t length = 1; length <= 100; ++length) {
        std::vector<std::uint8_t> bytes(length, 0);
        EXPECT_EQ(BackwardScan::inBytes(bytes), -1) << length;
        for (std::size_t at = 0; at < length; ++at) {
            bytes[at] = 0x01;
            ASSERT_EQ(BackwardScan::inBytes(bytes), static_cast<std::int64_t>(at))
                << "length " << length << ", inked at " << at;
            if (at > 0) {
                bytes[at - 1] = 0x80;
                ASSERT_EQ(BackwardScan::inBytes(bytes), static_cast<std::int64_t>(at));
                bytes[at - 1] = 0;
            }
            bytes[at] = 0;
        }
    }
}

/// A file made for a row, and the stretch of it scanned.
struct Shape {
    std::function<void(SparseFile&)> make;
    std::int64_t begin;
    std::int64_t end;
};

struct ScanCase {
    const char* name;
    std::function<Shape()> shape;
    BackwardScan::Outcome expected;
    /// Covered reports a scan of any file may take: the cost does not grow with the holes.
    int mostReports;
};

QByteArray byte(std::uint8_t value) {
    return QByteArray(1, static_cast<char>(value));
}

/// Written zeros of `size` bytes, inked at the given offsets.
Shape writtenZeros(std::int64_t size, std::vector<std::int64_t> inked, std::int64_t begin = 0,
                   std::int64_t end = -1) {
    return {[=](SparseFile& file) {
                file.writeZeros(0, size);
                for (const std::int64_t at : inked) {
                    file.write(at, byte(0x5A));
                }
            },
            begin, end < 0 ? size : end};
}

/// A hole of `size` bytes with single inked bytes written into it.
Shape holes(std::int64_t size, std::vector<std::int64_t> inked) {
    return {[=](SparseFile& file) {
                file.resize(size);
                for (const std::int64_t at : inked) {
                    file.write(at, byte(0x01));
                }
            },
            0, size};
}

BackwardScan::Outcome found(std::int64_t offset) {
    return {End::Found, offset};
}

const BackwardScan::Outcome kAllZero{End::AllZero};

class BackwardScanFile : public testing::TestWithParam<ScanCase> {};

TEST_P(BackwardScanFile, findsTheLastNonzeroByteOfTheStretch) {
    const ScanCase& c = GetParam();
    FixtureFolder folder;
    const QString path = folder.filePath(QStringLiteral("bild.dov"));
    const Shape shape = c.shape();
    {
        SparseFile file(path);
        ASSERT_TRUE(file.isOpen());
        shape.make(file);
    }
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    std::vector<std::int64_t> reports;
    const BackwardScan::Outcome outcome =
        BackwardScan::inFile(fd, shape.begin, shape.end, [&](std::int64_t covered) {
            reports.push_back(covered);
            return true;
        });
    ::close(fd);
    EXPECT_EQ(outcome.end, c.expected.end);
    EXPECT_EQ(outcome.offset, c.expected.offset);
    EXPECT_EQ(outcome.systemError, 0);
    EXPECT_LE(static_cast<int>(reports.size()), c.mostReports);
    // The covered part only grows, and never beyond the stretch.
    for (std::size_t i = 0; i < reports.size(); ++i) {
        EXPECT_GT(reports[i], i == 0 ? 0 : reports[i - 1]) << "report " << i;
        EXPECT_LE(reports[i], shape.end - shape.begin) << "report " << i;
    }
    if (c.expected.end == End::AllZero && shape.end > shape.begin) {
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.back(), shape.end - shape.begin);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, BackwardScanFile,
    testing::Values(
        // A picture that ends in ink is found in the first, one-page read.
        ScanCase{"inkInTheLastByte", [] { return writtenZeros(3 * MiB, {3 * MiB - 1}); },
                 found(3 * MiB - 1), 0},
        ScanCase{"inkInTheFirstByteOfTheStretch",
                 [] { return writtenZeros(MiB, {4096 + 10}, 4096 + 10); }, found(4096 + 10), 40},
        // The stretch's bounds: `begin` counts, `end` does not.
        ScanCase{"inkJustBeforeTheStretch", [] { return writtenZeros(MiB, {4096 + 9}, 4096 + 10); },
                 kAllZero, 40},
        ScanCase{"inkAtTheEndOfTheStretchIsOutside",
                 [] {
                     return writtenZeros(MiB, {5000, 600000}, 0, 600000);
                 },
                 found(5000), 40},
        ScanCase{"shortStretch",
                 [] {
                     return writtenZeros(100, {3, 50}, 2, 40);
                 },
                 found(3), 2},
        ScanCase{"emptyStretch", [] { return writtenZeros(100, {50}, 60, 60); }, kAllZero, 0},
        // Through read and mapped steps alike, and across several mapped windows.
        ScanCase{"writtenZerosToTheStart", [] { return writtenZeros(13 * MiB + 5, {}); }, kAllZero,
                 40},
        ScanCase{"inkBelowSeveralWindows", [] { return writtenZeros(13 * MiB, {17}); }, found(17),
                 40},
        ScanCase{"inkAtAWindowsEdge",
                 [] { return writtenZeros(13 * MiB, {13 * MiB - 4 * MiB - 1}); },
                 found(9 * MiB - 1), 40},
        ScanCase{"inkAtAWindowsOtherEdge",
                 [] { return writtenZeros(13 * MiB, {13 * MiB - 4 * MiB}); }, found(9 * MiB), 40},
        ScanCase{"inkAtAPageEdge",
                 [] {
                     return writtenZeros(MiB, {MiB - 4096 - 1, 10});
                 },
                 found(MiB - 4097), 40},
        // Holes: past the data, punched into it, and many small stretches of data.
        ScanCase{"holeAfterTheInk", [] { return holes(64 * MiB, {100 * KiB}); }, found(100 * KiB),
                 60},
        ScanCase{"inkInTheLastByteBeforeAHole", [] { return holes(64 * MiB, {100 * KiB - 1}); },
                 found(100 * KiB - 1), 60},
        ScanCase{"onlyHole", [] { return holes(64 * MiB, {}); }, kAllZero, 60},
        // A long run of data below a hole: the scan finds the data's top by halving and must
        // still look through all of it, down to the ink at its bottom.
        ScanCase{"inkAtTheBottomOfLongDataBelowAHole",
                 [] {
                     return Shape{[](SparseFile& file) {
                                      file.resize(64 * MiB);
                                      file.writeZeros(8 * MiB, 12 * MiB);
                                      file.write(8 * MiB + 5, byte(3));
                                  },
                                  0, 64 * MiB};
                 },
                 found(8 * MiB + 5), 80},
        ScanCase{"punchedHoleAfterTheInk",
                 [] {
                     return Shape{[](SparseFile& file) {
                                      file.writeZeros(0, 8 * MiB);
                                      file.write(MiB - 1, byte(7));
                                      file.punchHole(MiB, 6 * MiB);
                                  },
                                  0, 8 * MiB};
                 },
                 found(MiB - 1), 60},
        ScanCase{"manySmallStretches",
                 [] {
                     return Shape{[](SparseFile& file) {
                                      file.resize(8 * MiB);
                                      for (std::int64_t at = 0; at < 8 * MiB; at += 64 * KiB) {
                                          file.writeZeros(at, 4096);
                                      }
                                      file.write(3, byte(1));
                                  },
                                  0, 8 * MiB};
                 },
                 found(3), 300},
        // A hole of a TiB costs a few dozen steps, not one per block.
        ScanCase{"holeOfATebibyte",
                 [] {
                     return holes(std::int64_t{1} << 40, {10, 4096 + 7});
                 },
                 found(4096 + 7), 80}),
    testcases::caseName);

TEST(BackwardScan, stopsWhenTheCallbackSaysSo) {
    FixtureFolder folder;
    const QString path = folder.filePath(QStringLiteral("bild.dov"));
    {
        SparseFile file(path);
        file.writeZeros(0, 2 * MiB);
        file.write(5, byte(1));
    }
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    int reports = 0;
    const BackwardScan::Outcome outcome =
        BackwardScan::inFile(fd, 0, 2 * MiB, [&](std::int64_t) { return ++reports < 3; });
    ::close(fd);
    EXPECT_EQ(outcome.end, End::Cancelled);
    EXPECT_EQ(reports, 3);
}

struct ShrinkCase {
    const char* name;
    /// The file is cut short once the scan has covered this much: the next step is a read,
    /// a mapping, or a look for the next data.
    std::int64_t cutAfter;
    /// The 32 MiB after the ink are a hole rather than written zeros.
    bool hole = false;
};

class BackwardScanShrinking : public testing::TestWithParam<ShrinkCase> {};

// A file cut short under the scan ends it as Interrupted, also where the scan had it mapped:
// the process lives on.
TEST_P(BackwardScanShrinking, endsInterruptedWhenTheFileIsCutUnderIt) {
    FixtureFolder folder;
    const QString path = folder.filePath(QStringLiteral("bild.dov"));
    {
        SparseFile file(path);
        if (GetParam().hole) {
            file.resize(32 * MiB);
        } else {
            file.writeZeros(0, 32 * MiB);
        }
        file.write(3, byte(1));
    }
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    bool cut = false;
    const BackwardScan::Outcome outcome =
        BackwardScan::inFile(fd, 0, 32 * MiB, [&](std::int64_t covered) {
            if (!cut && covered >= GetParam().cutAfter) {
                cut = true;
                EXPECT_EQ(::truncate(QFile::encodeName(path).constData(), 4096), 0);
            }
            return true;
        });
    ::close(fd);
    EXPECT_TRUE(cut);
    EXPECT_EQ(outcome.end, End::Interrupted);
    EXPECT_EQ(outcome.systemError, 0);
}

// The first window of 64 KiB is read in steps of 4, 8, 16, 32 and 4 KiB, the next of 128 KiB
// in one read of 64 KiB and a mapping; windows double, a mapped one is looked through 4 MiB at
// a time; a hole is passed in steps that double from 64 KiB.
INSTANTIATE_TEST_SUITE_P(Steps, BackwardScanShrinking,
                         testing::Values(ShrinkCase{"beforeARead", 4 * KiB},
                                         ShrinkCase{"beforeAMapping", 124 * KiB},
                                         ShrinkCase{"betweenMappings", 2 * MiB},
                                         ShrinkCase{"whileSkippingAHole", MiB, true},
                                         // The window of 8 MiB is mapped whole and looked
                                         // through in two steps: the file ends under it.
                                         ShrinkCase{"insideAMapping", 10 * MiB}),
                         testcases::caseName);

TEST(PageBuffer, startsOnAPageAndSpansWholePages) {
    const auto page = PageBuffer::pageSize();
    for (const std::size_t size :
         {std::size_t{1}, page - 1, page, page + 1, std::size_t{1} << 20}) {
        PageBuffer buffer(size);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer.data()) % page, 0u) << size;
        EXPECT_GE(buffer.size(), size);
        EXPECT_EQ(buffer.size() % page, 0u);
    }
}

// The reader's buffer starts on a page, and a reader that needs only the head of a large file
// reads as much as it asked for.
TEST(TextGraphicFileBlocks, readIntoAPageAndAsMuchAsAsked) {
    FixtureFolder folder;
    const QString path = folder.filePath(QStringLiteral("bild.dov"));
    {
        SparseFile file(path);
        file.resize(8 * MiB);
    }
    const auto page = static_cast<std::int64_t>(PageBuffer::pageSize());
    TextGraphicFile file;
    ASSERT_TRUE(file.open(QFile::encodeName(path)));
    file.limitBlock(1);
    const std::span<const std::uint8_t> first = file.getRun(1);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first.data()) % PageBuffer::pageSize(), 0u);
    EXPECT_EQ(static_cast<std::int64_t>(first.size()), page);

    file.limitBlock(2 * page + 1);
    const std::int64_t next = 1 + page / 16;
    EXPECT_EQ(static_cast<std::int64_t>(file.getRun(next).size()), 3 * page);

    // A large limit gives the usual block back.
    file.limitBlock(std::int64_t{1} << 40);
    EXPECT_EQ(static_cast<std::int64_t>(file.getRun(next + 3 * page / 16).size()), MiB);
    EXPECT_FALSE(file.readError().has_value());
}

}  // namespace
