// The file reader and the read loop, compared with the records worked out from the input's
// bytes. The input is the file: it is opened, its header and info line read, and the read loop
// run over it, once to the end and once stopped early; then the file is opened again and read
// at record numbers taken from the input, in any order and of any size.

#include "format/headerrecord.h"
#include "format/readloop.h"
#include "format/textgraphicfile.h"
#include "fuzz/filemodel.h"
#include "fuzz/fuzzcheck.h"
#include "fuzz/fuzztargets.h"
#include "fuzz/scratchfolder.h"
#include "messages/filemessages.h"
#include "oracle/opendescriptors.h"
#include "preview/infoline.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace {

std::string recordText(std::int64_t recordNo) {
    return "record " + std::to_string(recordNo);
}

void expectRecord(const FileModel& model, std::int64_t recordNo, const GraphicRecord& record) {
    for (int i = 0; i < GraphicRecord::kSize; ++i) {
        FUZZ_CHECK(record.bytes[i] == model.byteOf(recordNo, i),
                   recordText(recordNo) + " byte " + std::to_string(i));
    }
}

/// Record numbers read from the input's bytes: small ones (from 1 and below it), ones around
/// the end of the file, and arbitrary 32- and 64-bit values.
class RecordNumbers {
public:
    RecordNumbers(const std::uint8_t* data, std::size_t size, std::int64_t wholeRecords)
        : data_(data), size_(size), wholeRecords_(wholeRecords) {}

    std::optional<std::int64_t> next() {
        if (at_ >= size_) {
            return std::nullopt;
        }
        const std::uint8_t choice = data_[at_++];
        const int small = choice >> 2;
        switch (choice & 3) {
            case 0:
                return small - 8;
            case 1:
                return wholeRecords_ + small % 8 - 3;
            case 2:
                return taken<std::int32_t>();
            default:
                return taken<std::int64_t>();
        }
    }

private:
    template <typename Int>
    std::optional<std::int64_t> taken() {
        Int value{};
        if (size_ - at_ < sizeof value) {
            at_ = size_;
            return std::nullopt;
        }
        std::memcpy(&value, data_ + at_, sizeof value);
        at_ += sizeof value;
        return value;
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::int64_t wholeRecords_;
    std::size_t at_ = 0;
};

constexpr int kMaxRandomReads = 64;

void walkInOrder(TextGraphicFile& file, const FileModel& model) {
    const GraphicRecord first = file.get(1);
    expectRecord(model, 1, first);
    FUZZ_CHECK(file.eof() == !model.isWhole(1), "after the header");

    const HeaderRecord header = HeaderRecord::fromRecord(first);
    FUZZ_CHECK(header.rowBytes == model.byteOf(1, 0), "rowBytes");
    FUZZ_CHECK(header.orientation == model.byteOf(1, 2), "orientation");
    for (int i = 0; i < 8; ++i) {
        FUZZ_CHECK(header.title[i] == model.byteOf(1, 4 + i), "title");
    }
    for (int i = 0; i < 3; ++i) {
        FUZZ_CHECK(header.stamp[i] == model.byteOf(1, 13 + i), "stamp");
    }
    const QString infoLine = InfoLine::items(header).join(QString());
    FUZZ_CHECK(infoLine == model.infoLine(), "info line \"" + infoLine.toStdString() +
                                                 "\", expected \"" +
                                                 model.infoLine().toStdString() + "\"");

    // Records 2 to k + 1 for k whole records: the one that runs into the end is handed over too.
    std::int64_t expectedNo = 2;
    ReadLoop::run(file, [&](std::int64_t recordNo, const GraphicRecord& record) {
        FUZZ_CHECK(recordNo == expectedNo, recordText(recordNo));
        FUZZ_CHECK(recordNo <= model.wholeRecords() + 1, recordText(recordNo));
        expectRecord(model, recordNo, record);
        ++expectedNo;
    });
    FUZZ_CHECK(expectedNo - 2 == model.wholeRecords(),
               std::to_string(expectedNo - 2) + " records visited");
    FUZZ_CHECK(file.eof(), "after the read loop");
    FUZZ_CHECK(!file.readError(), FileMessages::reason(*file.readError()).toStdString());
}

/// The prints stop the loop at the page's end: records 2 to `limit` + 1 at most are handed over.
void stopEarly(TextGraphicFile& file, const FileModel& model, std::int64_t limit) {
    expectRecord(model, 1, file.get(1));
    std::int64_t visited = 0;
    std::int64_t asked = 0;
    ReadLoop::run(
        file,
        [&] {
            ++asked;
            return visited < limit;
        },
        [&](std::int64_t recordNo, const GraphicRecord& record) {
            FUZZ_CHECK(recordNo == visited + 2, recordText(recordNo));
            expectRecord(model, recordNo, record);
            ++visited;
        });
    // Without a limit that is as many records as the file holds whole (see walkInOrder).
    FUZZ_CHECK(
        visited == std::min(limit, model.wholeRecords()),
        std::to_string(visited) + " records visited with a limit of " + std::to_string(limit));
    FUZZ_CHECK(asked >= visited, "records visited without asking");
}

void readAtRandom(TextGraphicFile& file, const FileModel& model, RecordNumbers numbers) {
    bool anyShort = false;
    for (int i = 0; i < kMaxRandomReads; ++i) {
        const std::optional<std::int64_t> recordNo = numbers.next();
        if (!recordNo) {
            break;
        }
        const GraphicRecord record = file.get(*recordNo);
        expectRecord(model, *recordNo, record);
        anyShort = anyShort || !model.isWhole(*recordNo);
        // The flag stays set once a record could not be read whole.
        FUZZ_CHECK(file.eof() == anyShort, recordText(*recordNo));
        FUZZ_CHECK(!file.readError(), recordText(*recordNo) + ": " +
                                          FileMessages::reason(*file.readError()).toStdString());
    }
}

}  // namespace

namespace FuzzTargets {

void reader(const std::uint8_t* data, std::size_t size) {
    const OpenDescriptors descriptorsBefore = OpenDescriptors::take();
    const QByteArray path =
        ScratchFolder::forProcess().write(QStringLiteral("bild.dov"), data, size);
    const FileModel model(data, size);
    {
        TextGraphicFile file;
        const auto opened = file.open(path);
        FUZZ_CHECK(opened, FileMessages::reason(opened.error()).toStdString());
        FUZZ_CHECK(file.isOpen(), "after open");
        FUZZ_CHECK(file.sizeAtOpen() == model.size(), std::to_string(file.sizeAtOpen()));
        FUZZ_CHECK(!file.eof(), "after open");
        walkInOrder(file, model);

        FUZZ_CHECK(file.open(path), "opening a second time");
        stopEarly(file, model, size == 0 ? 0 : data[size - 1] % 8);

        // Opening again starts afresh: the flag is clear until a record is short again.
        const auto again = file.open(path);
        FUZZ_CHECK(again, FileMessages::reason(again.error()).toStdString());
        FUZZ_CHECK(!file.eof(), "after opening again");
        readAtRandom(file, model, RecordNumbers(data, size, model.wholeRecords()));

        file.close();
        FUZZ_CHECK(!file.isOpen(), "after close");
        const GraphicRecord closed = file.get(1);
        FUZZ_CHECK(closed.isBlank() && file.eof(), "a record read after close");
    }
    FuzzCheck::expectDescriptorsAsBefore(descriptorsBefore);
}

}  // namespace FuzzTargets
