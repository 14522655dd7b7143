// The preview of large files with holes, on the window's surface, where it reads only the head
// and looks for the last ink from the end: held against the plain preview that walks every
// bit (oracle/referencepreview). The input describes the file instead of being it, so that a
// few bytes make files of megabytes with holes, written zeros and ink anywhere, and a change
// of the file between two previews, which the second one must see.
//
// Input: byte 1 picks the kind tag (bits 0-2) and the surface (bits 3-4); byte 2 is rowBytes,
// byte 3 the orientation; bytes 4-5 the size in pages (little-endian, up to 2 MiB) and byte 6
// the bytes after the last page. Then steps of one byte each with its arguments:
//   0  ink:   3 bytes offset / 8, 1 byte count n, n bytes written there
//   1  zeros: 2 bytes offset in pages, 1 byte count of pages written as zeros
//   2  hole:  2 bytes offset in pages, 1 byte count of pages punched out
//   3  the first preview runs now; later steps change the file for the second, and a
//      following 2-byte count of pages and 1 byte of bytes sets its new size.
// Offsets past the size are taken modulo it.

#include "fuzz/countingpicturesurface.h"
#include "fuzz/fuzzcheck.h"
#include "fuzz/fuzztargets.h"
#include "fuzz/scratchfolder.h"
#include "messages/previewmessages.h"
#include "oracle/opendescriptors.h"
#include "oracle/referencepreview.h"
#include "preview/preview.h"
#include "preview/windowmeasures.h"

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace {

constexpr std::array<const char*, 8> kFileNames = {
    "gross.dov", "gross.arb", "gross.sty", "gross.kle",
    "gross.kif", "gross.STY", "gross.Kle", "gross.txt",
};

constexpr std::array<PictureSurface::Extent, 4> kSurfaces = {{
    WindowMeasures::kAusgabe,
    {1000, 700},
    {900, 3375},
    {3495, 400},
}};

constexpr std::int64_t kPage = 4096;
// The plain preview steps through every bit: the files stay small enough for it.
constexpr std::int64_t kMostPages = 512;

/// Reads the input's bytes; missing ones count as 0.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool atEnd() const { return at_ >= size_; }
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::int64_t little(int count) {
        std::int64_t value = 0;
        for (int i = 0; i < count; ++i) {
            value |= std::int64_t{byte()} << (8 * i);
        }
        return value;
    }
    QByteArray bytes(std::size_t count) {
        QByteArray taken;
        while (count-- > 0 && !atEnd()) {
            taken.append(static_cast<char>(byte()));
        }
        return taken;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

std::int64_t sizeFrom(Input& input) {
    return input.little(2) % (kMostPages + 1) * kPage + input.byte();
}

/// The file on disk, changed as the steps say.
class ShapedFile {
public:
    explicit ShapedFile(const QByteArray& path)
        : fd_(::open(path.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)) {
        FUZZ_CHECK(fd_ >= 0, path.toStdString() + ": " + std::strerror(errno));
    }
    ~ShapedFile() { ::close(fd_); }
    ShapedFile(const ShapedFile&) = delete;
    ShapedFile& operator=(const ShapedFile&) = delete;

    void resize(std::int64_t size) {
        size_ = size;
        FUZZ_CHECK(::ftruncate(fd_, size) == 0, std::strerror(errno));
    }
    void write(std::int64_t offset, const QByteArray& bytes) {
        if (size_ == 0 || bytes.isEmpty()) {
            return;
        }
        offset %= size_;
        const auto length = std::min<std::int64_t>(bytes.size(), size_ - offset);
        FUZZ_CHECK(
            ::pwrite(fd_, bytes.constData(), static_cast<std::size_t>(length), offset) == length,
            std::strerror(errno));
    }
    void zeros(std::int64_t page, std::int64_t pages) {
        const QByteArray zero(static_cast<qsizetype>(kPage), '\0');
        for (std::int64_t i = 0; i < pages; ++i) {
            write((page + i) * kPage, zero);
        }
    }
    void hole(std::int64_t page, std::int64_t pages) {
        if (size_ > 0) {
            // Where the file system cannot punch holes, the bytes stay as they are.
            ::fallocate(fd_, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, page * kPage % size_,
                        pages * kPage);
        }
    }

    /// Runs the steps until the end of the input or a step 3; true at a step 3.
    bool runSteps(Input& input) {
        while (!input.atEnd()) {
            switch (input.byte() % 4) {
                case 0: {
                    const std::int64_t offset = input.little(3) * 8;
                    const std::size_t count = input.byte();
                    write(offset, input.bytes(count));
                    break;
                }
                case 1: {
                    const std::int64_t page = input.little(2);
                    zeros(page, input.byte() % 64);
                    break;
                }
                case 2: {
                    const std::int64_t page = input.little(2);
                    hole(page, input.byte());
                    break;
                }
                default:
                    return true;
            }
        }
        return false;
    }

private:
    int fd_;
    std::int64_t size_ = 0;
};

std::string problemText(const std::optional<PreviewProblem>& problem, const QString& path) {
    return problem ? PreviewMessages::message(*problem, path).toStdString() : "no problem";
}

/// Both previews of the file; returns the lastInkBit they left.
std::int64_t compareOnce(const PreviewRequest& request, std::int64_t lastInkBitBefore,
                         PictureSurface::Extent extent) {
    CountingPictureSurface ausgabe(extent);
    CountingPictureSurface bild1(WindowMeasures::kBild1);
    const PreviewResult fast = Preview::run(request, lastInkBitBefore, ausgabe, bild1);
    CountingPictureSurface plainAusgabe(extent);
    CountingPictureSurface plainBild1(WindowMeasures::kBild1);
    const PreviewResult plain =
        ReferencePreview::run(request, lastInkBitBefore, plainAusgabe, plainBild1);

    const QString path = plain.picture.selectedPath;
    FUZZ_CHECK(fast.picture == plain.picture, fast.picture.nativePath.toStdString());
    FUZZ_CHECK(bild1.text() == plainBild1.text(), "info line \"" + bild1.text().toStdString() +
                                                      "\", expected \"" +
                                                      plainBild1.text().toStdString() + "\"");
    FUZZ_CHECK(ausgabe.clsCount() == plainAusgabe.clsCount(), "Ausgabe cleared");
    const std::string dots = std::to_string(ausgabe.dotsInside()) + " dots inside, expected " +
                             std::to_string(plainAusgabe.dotsInside());
    FUZZ_CHECK(ausgabe.dotsInside() == plainAusgabe.dotsInside() &&
                   ausgabe.dotSum() == plainAusgabe.dotSum(),
               dots);
    FUZZ_CHECK(ausgabe.dotsOutside() <= plainAusgabe.dotsOutside(), dots);
    FUZZ_CHECK(fast.lastInkBit == plain.lastInkBit,
               std::to_string(fast.lastInkBit) + ", expected " + std::to_string(plain.lastInkBit));
    FUZZ_CHECK(
        fast.bitCounter == plain.bitCounter,
        std::to_string(fast.bitCounter) + " bits, expected " + std::to_string(plain.bitCounter));
    FUZZ_CHECK(fast.problem == plain.problem,
               problemText(fast.problem, path) + ", expected " + problemText(plain.problem, path));
    FUZZ_CHECK(fast.imageExtent == plain.imageExtent,
               std::to_string(fast.imageExtent.value_or(-1)) + ", expected " +
                   std::to_string(plain.imageExtent.value_or(-1)));
    return fast.lastInkBit;
}

}  // namespace

namespace FuzzTargets {

void largepreview(const std::uint8_t* data, std::size_t size) {
    Input input(data, size);
    const std::uint8_t choice = input.byte();
    const QString fileName = QString::fromLatin1(kFileNames[choice % kFileNames.size()]);
    const PictureSurface::Extent extent = kSurfaces[(choice >> 3) % kSurfaces.size()];
    const std::uint8_t rowBytes = input.byte();
    const std::uint8_t orientation = input.byte();
    const std::int64_t fileSize = sizeFrom(input);
    const OpenDescriptors descriptorsBefore = OpenDescriptors::take();

    ScratchFolder& folder = ScratchFolder::forProcess();
    const QByteArray path = QFile::encodeName(folder.path() + QLatin1Char('/') + fileName);
    const PreviewRequest request{folder.path(), fileName, {}, {}};
    {
        ShapedFile file(path);
        file.resize(fileSize);
        QByteArray header(16, '\0');
        header[0] = static_cast<char>(rowBytes);
        header[2] = static_cast<char>(orientation);
        std::memcpy(header.data() + 4, "FUZZBILD", 8);
        header[13] = 0x22;
        file.write(0, header);
        const bool changes = file.runSteps(input);
        const std::int64_t lastInkBit = compareOnce(request, 0, extent);
        if (changes) {
            file.resize(sizeFrom(input));
            file.runSteps(input);
            compareOnce(request, lastInkBit, extent);
        }
    }
    ::unlink(path.constData());
    FuzzCheck::expectDescriptorsAsBefore(descriptorsBefore);
}

}  // namespace FuzzTargets
