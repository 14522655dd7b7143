/*
 * Checks how a file of 16-byte records is opened, read and closed, using files written to a
 * fixture folder. Records are numbered from 1, record 1 is decoded as the header, and the end of
 * the file is a state set by a read that asks for bytes the file does not have. walk() reads the
 * header and collects what the read loop hands over, and expectRecordsOf() recomputes those
 * records from the original bytes. Further tests read out of order, far past the end and after the
 * file has grown, then check the errors for paths that are refused and the release of the
 * descriptor.
 */
#include "format/headerrecord.h"
#include "format/readloop.h"
#include "format/textgraphicfile.h"
#include "messages/filemessages.h"
#include "oracle/opendescriptors.h"
#include "support/fixturefolder.h"
#include "support/hostileentries.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include "support/printers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace {

using testcases::PrintTo;

// Keeps the record by value, so it outlives the reference the loop's callback receives.
struct VisitedRecord {
    std::int64_t recordNo;
    GraphicRecord record;
};

// Uses EXPECT rather than ASSERT, because ASSERT returns without a value and so does not compile
// in a function that returns one.
std::vector<VisitedRecord> walk(const QString& path) {
    TextGraphicFile file;
    EXPECT_TRUE(file.open(QFile::encodeName(path)));
    // Must come before the loop, which starts at record 2: if the file has fewer than 16 bytes,
    // this read already reaches the end and the loop visits nothing.
    file.get(1);
    std::vector<VisitedRecord> visited;
    ReadLoop::run(file, [&](std::int64_t recordNo, const GraphicRecord& record) {
        visited.push_back({recordNo, record});
    });
    EXPECT_TRUE(file.eof());
    EXPECT_FALSE(file.readError().has_value());
    return visited;
}

/// Each visited record holds the file's 16 bytes at its place, zero where the file has none.
void expectRecordsOf(const QByteArray& bytes, const std::vector<VisitedRecord>& visited) {
    for (const auto& v : visited) {
        // Record 3 of a 40-byte file starts at offset 32, so mid() yields 8 bytes and the padding
        // adds 8 zeros. Past the end mid() yields nothing and the expected record is 16 zeros.
        const QByteArray expected = bytes.mid((v.recordNo - 1) * 16, 16).leftJustified(16, '\0');
        ASSERT_EQ(QByteArray(reinterpret_cast<const char*>(v.record.bytes.data()), 16), expected)
            << "record " << v.recordNo;
    }
}

// The byte at offset i is i + 1, so a value tells its place and, below 256 bytes, a zero can only
// be padding.
QByteArray counting(int size) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>(i + 1);
    }
    return bytes;
}

struct LoopCase {
    const char* name;
    int fileSize;
    // Never contains 1, since walk() takes the header before the loop begins.
    std::vector<std::int64_t> recordsVisited;
    int bytesOfLastRecord;  // bytes of the last visited record that come from the file
};

class ReadLoopShape : public testing::TestWithParam<LoopCase> {};

// The end-of-file test comes before every read, so the read that runs into the end is
// still handed over once, zero-filled where the file had no bytes.
TEST_P(ReadLoopShape, visitsRecordsUpToTheOneRunningIntoTheEnd) {
    const LoopCase& c = GetParam();
    FixtureFolder folder;
    const QByteArray bytes = counting(c.fileSize);
    const auto visited = walk(folder.write("bild.dov", bytes));

    std::vector<std::int64_t> numbers;
    for (const auto& v : visited) {
        numbers.push_back(v.recordNo);
    }
    EXPECT_EQ(numbers, c.recordsVisited);
    expectRecordsOf(bytes, visited);
    // Without a visited record there is no last one to measure, so bytesOfLastRecord goes unused
    // for files shorter than a header.
    if (!visited.empty()) {
        // With 17 bytes the last record is 2, starting at 16, which leaves 1 byte from the file.
        // With 80 bytes it is record 6, starting at 80, which leaves 0.
        const std::int64_t lastStart = (visited.back().recordNo - 1) * 16;
        EXPECT_EQ(std::max<std::int64_t>(0, std::min<std::int64_t>(16, c.fileSize - lastStart)),
                  c.bytesOfLastRecord);
    }
}

// The sizes sit around the record borders: 15 bytes end within the header and visit nothing, while
// 16 fill it exactly, so the end only shows when record 2 is read.
INSTANTIATE_TEST_SUITE_P(Sizes, ReadLoopShape,
                         testing::Values(LoopCase{"empty", 0, {}, 0}, LoopCase{"oneByte", 1, {}, 0},
                                         LoopCase{"partialHeader", 15, {}, 0},
                                         LoopCase{"headerOnly", 16, {2}, 0},
                                         LoopCase{"seventeen", 17, {2}, 1},
                                         LoopCase{"fourtyBytes", 40, {2, 3}, 8},
                                         LoopCase{"fiveWholeRecords", 80, {2, 3, 4, 5, 6}, 0}),
                         testcases::caseName);

TEST(HeaderRecord, takesItsFieldsFromTheirBytes) {
    GraphicRecord record;
    // Each byte carries its own offset in the low digit, so an expected 0xA4 means offset 4.
    for (int i = 0; i < 16; ++i) {
        record.bytes[i] = static_cast<std::uint8_t>(0xA0 + i);
    }
    record.bytes[2] = 'H';
    const HeaderRecord header = HeaderRecord::fromRecord(record);
    EXPECT_EQ(header.rowBytes, 0xA0);
    EXPECT_EQ(header.orientation, 'H');
    EXPECT_TRUE(header.isUpright());
    EXPECT_EQ(header.title,
              (std::array<std::uint8_t, 8>{0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB}));
    EXPECT_EQ(header.stamp, (std::array<std::uint8_t, 3>{0xAD, 0xAE, 0xAF}));
    EXPECT_EQ(header.rowPeriod(), 0xA1);
}

TEST(HeaderRecord, shortFileLeavesMissingBytesZeroAndEndsAtOnce) {
    FixtureFolder folder;
    // The explicit length keeps the zero byte in the middle, where a plain C string would end.
    const QString path = folder.write("kurz.dov", QByteArray("\x05\x00H", 3));
    TextGraphicFile file;
    ASSERT_TRUE(file.open(QFile::encodeName(path)));
    const HeaderRecord header = HeaderRecord::fromRecord(file.get(1));
    EXPECT_TRUE(file.eof());
    EXPECT_EQ(header.rowBytes, 5);
    EXPECT_EQ(header.orientation, 'H');
    EXPECT_EQ(header.title, (std::array<std::uint8_t, 8>{}));
    EXPECT_EQ(header.stamp, (std::array<std::uint8_t, 3>{}));
}

// 0x80 and 0x9F tell Windows-1252 from Latin-1, which has control characters there. 0x81 has no
// character in Windows-1252 and is expected as U+0081.
TEST(HeaderRecord, titleIsWindows1252) {
    GraphicRecord record;
    const std::uint8_t title[8] = {0x80, 0xE4, 'b', 0x9F, 0x81, 0xDF, 0x20, 0x41};
    std::copy(std::begin(title), std::end(title), record.bytes.begin() + 4);
    EXPECT_EQ(HeaderRecord::fromRecord(record).titleText(), QString::fromUtf8("€äbŸ\u0081ß A"));
}

// Records are served from blocks; the ones straddling a block border must come out whole.
TEST(TextGraphicFile, readsEveryRecordOfAFileLargerThanOneBlock) {
    FixtureFolder folder;
    QByteArray bytes(3 * (1 << 20) + 7, '\0');
    // The fixed seed gives the same bytes on each run. Unlike counting(), whose values repeat
    // after 256 bytes, random data exposes a record taken from the wrong block.
    QRandomGenerator random(42);
    for (auto& byte : bytes) {
        byte = static_cast<char>(random.bounded(256));
    }
    const auto visited = walk(folder.write("gross.arb", bytes));
    // The size is 196608 whole records and 7 bytes. The skipped header and the partial last record
    // cancel out, leaving 196608 visits. expectRecordsOf() checks only what was visited, so the
    // count has to be checked too.
    ASSERT_EQ(static_cast<std::int64_t>(visited.size()), bytes.size() / 16);
    expectRecordsOf(bytes, visited);
}

TEST(TextGraphicFile, readsRecordsOutOfOrder) {
    FixtureFolder folder;
    const QString path = folder.write("bild.dov", counting(64));
    TextGraphicFile file;
    ASSERT_TRUE(file.open(QFile::encodeName(path)));
    EXPECT_EQ(file.get(3).bytes[0], 33);
    EXPECT_EQ(file.get(1).bytes[0], 1);
    EXPECT_EQ(file.get(4).bytes[15], 64);
    // Reading the last whole record does not set the end; only asking for record 5 does.
    EXPECT_FALSE(file.eof());
    EXPECT_EQ(file.get(5).bytes[0], 0);
    EXPECT_TRUE(file.eof());
}

TEST(TextGraphicFile, recordsFarPastAnyEndAreTheEndOfTheFileNotAReadError) {
    FixtureFolder folder;
    const QString path = folder.write("bild.dov", counting(64));
    // The offsets (n - 1) * 16 cover three cases: 2^40 stays well within 64 bits, 2^59 starts at
    // 2^63 - 16 so that only its end overflows, and the maximum overflows at its start.
    for (const std::int64_t recordNo :
         {std::int64_t{1} << 40, std::int64_t{1} << 59, std::numeric_limits<std::int64_t>::max()}) {
        TextGraphicFile file;
        ASSERT_TRUE(file.open(QFile::encodeName(path)));
        const GraphicRecord record = file.get(recordNo);
        EXPECT_TRUE(record.isBlank()) << recordNo;
        EXPECT_TRUE(file.eof()) << recordNo;
        EXPECT_FALSE(file.readError().has_value()) << recordNo;
        EXPECT_EQ(file.get(2).bytes[0], 17) << "the file stays readable after " << recordNo;
    }
}

TEST(TextGraphicFile, seesBytesAppendedAfterItWasOpened) {
    FixtureFolder folder;
    const QString path = folder.write("wachsend.dov", counting(20));
    TextGraphicFile file;
    ASSERT_TRUE(file.open(QFile::encodeName(path)));
    // Reads once while the file has 20 bytes, so that anything kept from this read would be out of
    // date after the append.
    file.get(1);
    QFile grow(path);
    ASSERT_TRUE(grow.open(QIODevice::Append));
    grow.write(QByteArray(12, '\x7F'));
    // Closing flushes QFile's buffer. The file then has 32 bytes, so record 2 is whole: 4 old
    // bytes, then 12 of 0x7F.
    grow.close();
    const GraphicRecord second = file.get(2);
    EXPECT_FALSE(file.eof());
    EXPECT_EQ(second.bytes[0], 17);
    EXPECT_EQ(second.bytes[15], 0x7F);
}

struct OpenFailureCase {
    const char* name;
    HostileEntry::Kind entry;
    FileError::Kind kind;
    const char* reasonPart;
};

class OpenFailure : public testing::TestWithParam<OpenFailureCase> {};

TEST_P(OpenFailure, isReturnedWithAGermanMessageNamingTheFile) {
    const OpenFailureCase& c = GetParam();
    if (!HostileEntry::available(c.entry)) {
        GTEST_SKIP() << "no target for " << HostileEntry::name(c.entry);
    }
    FixtureFolder folder;
    const QString path = folder.filePath(QStringLiteral("x.dov"));
    ASSERT_TRUE(HostileEntry::make(c.entry, path));
    TextGraphicFile file;
    const auto opened = file.open(QFile::encodeName(path));
    // Fatal, because error() below may only be read from a failed result.
    ASSERT_FALSE(opened);
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(opened.error().kind, c.kind);
    const QString message = FileMessages::message(opened.error(), path);
    EXPECT_TRUE(message.contains(QStringLiteral("„%1“").arg(path))) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromUtf8(c.reasonPart))) << message.toStdString();
}

// OpenFailed means that opening itself failed, NotRegularFile that the entry was found to be of
// another type. Links are followed, so a link to a FIFO is reported like the FIFO and a dangling
// one like a missing file.
INSTANTIATE_TEST_SUITE_P(
    Paths, OpenFailure,
    testing::Values(
        OpenFailureCase{"missing", HostileEntry::Kind::Absent, FileError::Kind::OpenFailed,
                        "nicht vorhanden"},
        OpenFailureCase{"directory", HostileEntry::Kind::Folder, FileError::Kind::NotRegularFile,
                        "Ordner"},
        // Opened without blocking, then refused: a FIFO without a writer never hangs the caller.
        OpenFailureCase{"fifo", HostileEntry::Kind::Fifo, FileError::Kind::NotRegularFile, "Pipe"},
        OpenFailureCase{"symlinkLoop", HostileEntry::Kind::SymlinkLoop, FileError::Kind::OpenFailed,
                        "symbolische"},
        // The system refuses to open a socket at all.
        OpenFailureCase{"socket", HostileEntry::Kind::Socket, FileError::Kind::OpenFailed,
                        "Socket"},
        OpenFailureCase{"danglingSymlink", HostileEntry::Kind::DanglingSymlink,
                        FileError::Kind::OpenFailed, "nicht vorhanden"},
        OpenFailureCase{"symlinkToFifo", HostileEntry::Kind::SymlinkToFifo,
                        FileError::Kind::NotRegularFile, "Pipe"},
        OpenFailureCase{"symlinkToDevZero", HostileEntry::Kind::SymlinkToDevZero,
                        FileError::Kind::NotRegularFile, "Gerätedatei"}),
    testcases::caseName);

TEST(TextGraphicFile, closesItsDescriptorWhenDestroyed) {
    FixtureFolder folder;
    const QString path = folder.write("bild.dov", counting(32));
    const OpenDescriptors before = OpenDescriptors::take();
    {
        // The inner scope runs the destructor before the final snapshot; nothing closes the file
        // explicitly.
        TextGraphicFile file;
        ASSERT_TRUE(file.open(QFile::encodeName(path)));
        // While the file is open it shows, so the snapshot after shows it closed, not missed.
        const OpenDescriptors open = OpenDescriptors::take();
        // POSIX hands out the lowest free descriptor, so opening the file takes that number and
        // the next free one is higher.
        EXPECT_GT(open.lowestFree(), before.lowestFree());
        if (open.fromProc()) {
            EXPECT_TRUE(
                open.list().join(QLatin1Char('\n')).contains(QFileInfo(path).canonicalFilePath()))
                << open.describe().toStdString();
        }
    }
    EXPECT_EQ(OpenDescriptors::take(), before);
}

}  // namespace
