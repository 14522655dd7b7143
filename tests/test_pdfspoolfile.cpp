// The spool file reads back what was written into it, so a page painted in parts can be joined
// in it before it goes to the printer, and it is still a whole PDF after the join.
#include "output/pdfpagejoin.h"
#include "output/pdfspoolfile.h"
#include "support/fixturefolder.h"

#include <poppler-qt6.h>

#include <QFile>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>

namespace {

// Checks two uses of the spool file: reading back ranges of bytes, and holding a PDF that is
// painted, joined and then read. A range case gives an offset, a size and the number of bytes that
// must come back. The join test depends on its order: end the PDF, compute the update through
// readAt, append it, check, and only then hand the descriptor to Poppler.
struct ReadCase {
    const char* name;
    qint64 offset;
    qint64 size;
    qint64 expectedSize;
};

class PdfSpoolFileReadAt : public testing::TestWithParam<ReadCase> {};

TEST_P(PdfSpoolFileReadAt, readsBackWhatWasWrittenThere) {
    const ReadCase& c = GetParam();
    FixtureFolder folder;
    auto spool = PdfSpoolFile::create(folder.path());
    ASSERT_TRUE(spool);
    QByteArray written;
    // A space after each number gives 10 * 2 + 90 * 3 + 900 * 4 + 4000 * 5 = 23890 bytes.
    for (int i = 0; i < 5000; ++i)
        written += QByteArray::number(i) + ' ';
    ASSERT_EQ(spool.value()->write(written), written.size());
    EXPECT_EQ(spool.value()->readAt(c.offset, c.size), written.mid(c.offset, c.expectedSize));
    // mid() clips at the end too, so the comparison above would also pass with too large an
    // expectedSize; the count is checked by itself.
    EXPECT_EQ(spool.value()->readAt(c.offset, c.size).size(), c.expectedSize);
}

INSTANTIATE_TEST_SUITE_P(Ranges, PdfSpoolFileReadAt,
                         testing::Values(ReadCase{"head", 0, 10, 10},
                                         ReadCase{"middle", 12345, 4096, 4096},
                                         // 23890 bytes are written.
                                         ReadCase{"pastTheEnd", 23880, 100, 10},
                                         ReadCase{"beyondTheEnd", 30000, 100, 0},
                                         ReadCase{"noBytes", 10, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PdfSpoolFile, aPageJoinedInTheSpoolFileIsAWholePdfOfOnePage) {
    FixtureFolder folder;
    auto created = PdfSpoolFile::create(folder.path());
    ASSERT_TRUE(created);
    PdfSpoolFile& spool = *created.value();
    {
        // The painter is declared after the writer and so is destroyed first, which ends the PDF;
        // the update below needs the finished file.
        QPdfWriter writer(&spool);
        QPainter painter(&writer);
        for (int part = 0; part < 3; ++part) {
            if (part > 0)
                writer.newPage();
            painter.drawText(QPointF(100, 100 + 200 * part), QStringLiteral("Teil %1").arg(part));
        }
    }
    const auto update = PdfPageJoin::update(
        [&spool](qint64 offset, qint64 size) { return spool.readAt(offset, size); },
        spool.written(), {3});
    ASSERT_TRUE(update.has_value());
    ASSERT_EQ(spool.write(*update), update->size());
    EXPECT_EQ(spool.check(), std::nullopt);
    const int fd = spool.takeForReading();
    ASSERT_GE(fd, 0);
    QFile file;
    // From here on the QFile owns the descriptor and closes it.
    ASSERT_TRUE(file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
    std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(file.readAll());
    ASSERT_TRUE(document);
    ASSERT_EQ(document->numPages(), 1);
    // A null rectangle asks Poppler for the text of the whole page.
    const QString text = document->page(0)->text(QRectF());
    for (const QString& part :
         {QStringLiteral("Teil 0"), QStringLiteral("Teil 1"), QStringLiteral("Teil 2")})
        EXPECT_TRUE(text.contains(part)) << text.toStdString();
}

}  // namespace
