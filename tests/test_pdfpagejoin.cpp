// A page painted in parts (pages of the PDF writer) and joined by an appended update looks as
// the page painted at once; and the densest page a print takes stays within its bound.
#include "format/picturefile.h"
#include "output/pdfpagejoin.h"
#include "output/qtprintersurface.h"
#include "printing/printcommand.h"
#include "printing/printrequest.h"
#include "support/fixturefolder.h"
#include "support/graphicbytes.h"
#include "support/printers.h"
#include "support/processprobe.h"
#include "support/resulttexts.h"

#include <poppler-qt6.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <vector>

namespace {

using ResultTexts::said;

/// Draws part `part` of the test's page: a letter in a family of its own for every part (so
/// that every part needs a font the others lack), a line and a filled box.
void drawPart(QPainter& painter, int part) {
    static const char* const kFamilies[] = {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono"};
    QFont font(QString::fromLatin1(kFamilies[part % 3]));
    font.setPointSizeF(30);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(100 + 400 * part, 600 + 150 * (part % 2)),
                     QStringLiteral("Ä%1g").arg(part));
    painter.drawLine(QPointF(50, 1000 + 100 * part), QPointF(2000, 1200 + 100 * part));
    painter.fillRect(QRectF(200 * part, 1500, 150, 150), Qt::black);
}

/// A PDF of sheets, each drawn with `parts[i]` parts; `split` starts a page of the writer for
/// each part, otherwise one for each sheet.
QByteArray pdfOf(const std::vector<int>& parts, bool split) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(300);
    QPainter painter(&writer);
    // A clip, as the printer surface sets one: each part of the writer sets it anew.
    painter.setClipRect(QRectF(40, 40, 2200, 3000));
    int part = 0;
    for (std::size_t sheet = 0; sheet < parts.size(); ++sheet) {
        if (sheet > 0)
            writer.newPage();
        for (int i = 0; i < parts[sheet]; ++i, ++part) {
            if (split && i > 0)
                writer.newPage();
            drawPart(painter, part);
        }
    }
    painter.end();
    return bytes;
}

std::vector<QImage> pagesOf(const QByteArray& pdf) {
    std::vector<QImage> pages;
    std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(pdf);
    if (!document)
        return pages;
    for (int i = 0; i < document->numPages(); ++i)
        pages.push_back(document->page(i)->renderToImage(150, 150));
    return pages;
}

struct JoinCase {
    const char* name;
    std::vector<int> parts;
};

class PdfPageJoinSheets : public testing::TestWithParam<JoinCase> {};

TEST_P(PdfPageJoinSheets, theJoinedPagesLookAsThePagesPaintedAtOnce) {
    const std::vector<int>& parts = GetParam().parts;
    QByteArray split = pdfOf(parts, true);
    const auto update = PdfPageJoin::update(
        [&split](qint64 offset, qint64 size) { return split.mid(offset, size); }, split.size(),
        parts);
    ASSERT_TRUE(update.has_value());
    split += *update;
    const std::vector<QImage> joined = pagesOf(split);
    const std::vector<QImage> atOnce = pagesOf(pdfOf(parts, false));
    ASSERT_EQ(joined.size(), parts.size());
    ASSERT_EQ(atOnce.size(), parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        EXPECT_FALSE(atOnce[i].isNull());
        EXPECT_TRUE(joined[i] == atOnce[i]) << "sheet " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Parts, PdfPageJoinSheets,
                         testing::Values(JoinCase{"threePartsOneSheet", {3}},
                                         JoinCase{"partedThenWhole", {2, 1}},
                                         JoinCase{"wholeThenParted", {1, 3}}),
                         testcases::caseName);

struct RefusedCase {
    const char* name;
    std::vector<int> parts;
    bool truncated;
};

class PdfPageJoinRefused : public testing::TestWithParam<RefusedCase> {};

TEST_P(PdfPageJoinRefused, aFileNotAsTheWriterWroteItIsNotJoined) {
    const RefusedCase& c = GetParam();
    QByteArray pdf = pdfOf({3}, true);
    if (c.truncated)
        pdf.chop(40);
    EXPECT_FALSE(
        PdfPageJoin::update([&pdf](qint64 offset, qint64 size) { return pdf.mid(offset, size); },
                            pdf.size(), c.parts)
            .has_value());
}

INSTANTIATE_TEST_SUITE_P(Files, PdfPageJoinRefused,
                         testing::Values(RefusedCase{"morePagesThanTheFileHas", {2, 2}, false},
                                         RefusedCase{"fewerPages", {2}, false},
                                         RefusedCase{"noEmptyGroup", {3, 0}, false},
                                         RefusedCase{"endCutOff", {3}, true}),
                         testcases::caseName);

// Under an address-space limit of what the process has mapped before the print and 128 MiB on
// top, in a child: the page of the most letters a print takes (2040 × 8224 cells, every one
// inked, just below QtPrinterSurface::kMaxPlaced) is printed and saved as one page.
TEST(PdfPageJoin, theDensestPageAPrintTakesIsPrintedWithin128MiB) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves far more address space than the print needs";
#else
    constexpr int kRows = 8224;
    ASSERT_LE(std::int64_t{kRows} * 2040, QtPrinterSurface::kMaxPlaced);
    FixtureFolder folder;
    const QString picture = folder.filePath(QStringLiteral("voll.sty"));
    {
        QFile file(picture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(GraphicBytes::header(255));
        file.write(QByteArray(255 * kRows, '\xff'));
    }
    // The preview's estimate of the rows.
    const std::int64_t extent = (16 + std::int64_t{255} * kRows) / 256 + 2;
    const auto child = ProcessProbe::runInChild([&]() -> QByteArray {
        // What the process has mapped now, and the bound on top of it.
        if (!ProcessProbe::limitAddressSpace(std::int64_t{128} * 1024 * 1024))
            return "no limit";
        QtPrinterSurface surface(QtPrinterSurface::Destination::noPrinter(folder.path()));
        const PrintRequest request{QStringLiteral("Bildbetrachter"), QStringLiteral("DejaVu Sans"),
                                   QStringLiteral("4"), QStringLiteral("normal")};
        const auto result =
            PrintCommand::run(PrintKind::SingleSheet, request,
                              {PictureFile::fromPath(picture), extent}, false, surface);
        if (!result)
            return ("problem:" + said(result.error().printer)).toUtf8();
        return ("outcome:" + said(result.value())).toUtf8();
    });
    ASSERT_TRUE(child.ran) << child.problem.toStdString();
    EXPECT_TRUE(QString::fromUtf8(child.output).contains(QStringLiteral("gespeichert")))
        << child.output.toStdString();
    const QStringList pdfs = QDir(folder.path()).entryList({QStringLiteral("*.pdf")});
    ASSERT_EQ(pdfs.size(), 1);
    std::unique_ptr<Poppler::Document> document =
        Poppler::Document::load(folder.filePath(pdfs.front()));
    ASSERT_TRUE(document);
    EXPECT_EQ(document->numPages(), 1);
#endif
}

}  // namespace
