// What the scan from the end costs on a file of very many small extents (a sparse archive
// unpacked, a copy tool that writes zero blocks): every extent is walked a bounded number of
// times, counted as the lseek calls that look for data and holes. And a file that ends in ink
// costs no such call at all.

#include "format/backwardscan.h"
#include "support/fixturefolder.h"
#include "support/sparsefile.h"

#include <QFile>

#include "support/printers.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <string>

namespace {

std::atomic<std::int64_t> gHoleSeeks{0};

off_t countedSeek(int fd, off_t offset, int whence) {
    if (whence == SEEK_DATA || whence == SEEK_HOLE) {
        ++gHoleSeeks;
    }
    return static_cast<off_t>(::syscall(SYS_lseek, fd, offset, whence));
}

}  // namespace

// Every lseek of this program goes through here, so that the tests can count the scan's.
extern "C" off_t lseek(int fd, off_t offset, int whence) noexcept {
    return countedSeek(fd, offset, whence);
}
extern "C" off64_t lseek64(int fd, off64_t offset, int whence) noexcept {
    return countedSeek(fd, offset, whence);
}

namespace {

using testcases::PrintTo;
using End = BackwardScan::Outcome::End;

constexpr std::int64_t KiB = 1024;
constexpr std::int64_t MiB = 1024 * KiB;

struct ExtentCase {
    const char* name;
    /// Written blocks of 4 KiB, one every `stride` bytes from offset 0, then a hole up to 1 GiB.
    std::int64_t extents;
    std::int64_t stride;
    /// The one nonzero byte.
    std::int64_t inkAt;
    /// How many stretches the scan may hold at once.
    std::size_t mostStretches;
    /// The most lseek calls for data or holes per extent, and a few for the hole above them.
    double mostSeeksPerExtent;
};

class BackwardScanExtents : public testing::TestWithParam<ExtentCase> {};

TEST_P(BackwardScanExtents, walksEveryExtentABoundedNumberOfTimes) {
    const ExtentCase& c = GetParam();
    FixtureFolder folder;
    const QString path = folder.filePath(QStringLiteral("bild.dov"));
    const std::int64_t size = std::int64_t{1} << 30;
    {
        SparseFile file(path);
        ASSERT_TRUE(file.isOpen());
        for (std::int64_t i = 0; i < c.extents; ++i) {
            ASSERT_TRUE(file.writeZeros(i * c.stride, 4 * KiB));
        }
        ASSERT_TRUE(file.write(c.inkAt, QByteArray(1, '\x5A')));
        ASSERT_TRUE(file.resize(size));
    }
    if (SparseFile::dataBytes(path) != c.extents * 4 * KiB) {
        GTEST_SKIP() << "the file system keeps no holes between small extents";
    }
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    gHoleSeeks = 0;
    const BackwardScan::Outcome outcome = BackwardScan::inFile(fd, 0, size, {}, c.mostStretches);
    const std::int64_t seeks = gHoleSeeks;
    ::close(fd);
    EXPECT_EQ(outcome.end, End::Found);
    EXPECT_EQ(outcome.offset, c.inkAt);
    EXPECT_LE(static_cast<double>(seeks),
              c.mostSeeksPerExtent * static_cast<double>(c.extents) + 64)
        << seeks << " calls for " << c.extents << " extents";
}

INSTANTIATE_TEST_SUITE_P(
    Files, BackwardScanExtents,
    testing::Values(
        // One written block every 8 KiB: the short holes are read through, with few calls.
        ExtentCase{"blocksCloseTogether", 6144, 8 * KiB, 3, BackwardScan::kMostStretches, 0.1},
        // Holes of 60 KiB are skipped: one call for each end of each extent, and no extent
        // walked again however many the file holds.
        ExtentCase{"blocksApart", 6144, 64 * KiB, 3, BackwardScan::kMostStretches, 2.0},
        // Held a few stretches at a time, the scan walks each part once more when it gets down
        // to it: twice at most, and it finds the ink in every part.
        ExtentCase{"inPartsInkAtTheBottom", 1000, 64 * KiB, 3, 64, 4.0},
        ExtentCase{"inPartsInkInALowerPart", 1000, 64 * KiB, 300 * 64 * KiB + 100, 64, 4.0},
        ExtentCase{"inPartsInkAtAPartsEdge", 1000, 64 * KiB, 63 * 64 * KiB + 4 * KiB - 1, 64, 4.0},
        ExtentCase{"inPartsInkInTheTopPart", 1000, 64 * KiB, 999 * 64 * KiB + 4095, 64, 4.0}),
    testcases::caseName);

// The last page is read before the file system is asked where data lies: a picture that ends
// in ink (the most common one) costs one small read and no lseek, whether it is dense or has
// holes below its last page.
TEST(BackwardScanLastPage, findsInkInTheLastPageWithoutAskingForHoles) {
    FixtureFolder folder;
    const QString path = folder.filePath(QStringLiteral("bild.dov"));
    const std::int64_t size = 64 * MiB + 100;
    {
        SparseFile file(path);
        ASSERT_TRUE(file.isOpen());
        ASSERT_TRUE(file.write(0, QByteArray(64 * KiB, '\x11')));
        ASSERT_TRUE(file.resize(size));
        ASSERT_TRUE(file.write(size - 300, QByteArray(1, '\x5A')));
    }
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    gHoleSeeks = 0;
    const BackwardScan::Outcome outcome = BackwardScan::inFile(fd, 16, size);
    const std::int64_t seeks = gHoleSeeks;
    ::close(fd);
    EXPECT_EQ(outcome.end, End::Found);
    EXPECT_EQ(outcome.offset, size - 300);
    EXPECT_EQ(seeks, 0);
}

}  // namespace
