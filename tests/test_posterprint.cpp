/*
 * Prints one picture twice to PDF, as a single sheet and as a two-sheet poster, and checks that
 * the poster's halves join into the single sheet's grid. framed builds the picture, PrintCommand
 * writes both files, and gridRows reads the letters back through Poppler as one string per row.
 * The rows are then matched by index, so each page must yield the same number of them.
 */
#include "messages/printmessages.h"
#include "output/qtprintersurface.h"
#include "printing/printcommand.h"
#include "printing/printreport.h"
#include "printing/printrequest.h"
#include "support/fixturefolder.h"
#include "support/graphicbytes.h"

#include <gtest/gtest.h>

#include <poppler-qt6.h>

#include <QString>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace {

/// The grid's rows of a PDF page, top to bottom, each as its letters left to right. The label
/// (which has letters other than the grid's) and the caption ("XYZ" alone) are left out.
std::vector<QString> gridRows(Poppler::Document& document, int page) {
    const std::unique_ptr<Poppler::Page> p(document.page(page));
    // Keyed by height, the map hands the rows back from top to bottom.
    std::map<long, std::vector<std::pair<double, QChar>>> rows;
    for (const auto& box : p->textList()) {
        const QString text = box->text();
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QRectF at = box->charBoundingBox(static_cast<int>(i));
            // The key is the letter's centre in half points, so tiny differences in height stay in
            // one row: 100.1 and 100.2 both give 200.
            rows[std::lround(at.center().y() * 2)].push_back({at.x(), text[i]});
        }
    }
    std::vector<QString> kept;
    for (auto& [y, letters] : rows) {
        // Sorts by the left edge alone, so the order in which Poppler lists the boxes does not
        // matter.
        std::sort(letters.begin(), letters.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        QString row;
        for (const auto& letter : letters) {
            row += letter.second;
        }
        const bool grid = std::all_of(row.begin(), row.end(),
                                      [](QChar c) { return c == u'X' || c == u'Y' || c == u'Z'; });
        // A grid row reading just XYZ would be dropped with the caption, so the test picture needs
        // other rows.
        if (grid && row != u"XYZ") {
            kept.push_back(row);
        }
    }
    return kept;
}

/// A record-row picture whose every row has ink at both ends and a band between.
QByteArray framed(int rows) {
    QByteArray bytes = GraphicBytes::header(16);
    for (int r = 0; r < rows; ++r) {
        QByteArray record(16, '\0');
        // Set before the two ends, which are then OR-ed in: in row 0 the band shares byte 0 with
        // the left end and gives 0xA4, in row 15 it shares byte 15 and gives 0x25. Each row thus
        // has four inked bits.
        record[r % 16] = '\x24';
        record[0] = static_cast<char>(record[0] | 0x80);
        record[15] = static_cast<char>(record[15] | 0x01);
        bytes += record;
    }
    return bytes;
}

TEST(PosterPdf, twoNeighboursPutSideBySideByTheirOverlapGiveTheSingleSheetsGrid) {
    FixtureFolder folder;
    const PrintPicture picture{
        PictureFile::fromPath(folder.write(QStringLiteral("bild.dov"), framed(40))), 0};
    const PrintRequest request{QStringLiteral("XYZ"), QStringLiteral("DejaVu Sans"),
                               QStringLiteral("6"), QStringLiteral("normal")};
    const QString sheetPdf = folder.filePath(QStringLiteral("blatt.pdf"));
    const QString posterPdf = folder.filePath(QStringLiteral("plakat.pdf"));
    {
        QtPrinterSurface printer(QtPrinterSurface::Destination::pdfFile(sheetPdf));
        ASSERT_TRUE(PrintCommand::run(PrintKind::SingleSheet, request, picture, false, printer));
    }
    PrintReport report;
    {
        QtPrinterSurface printer(QtPrinterSurface::Destination::pdfFile(posterPdf));
        PosterRequest poster;
        poster.across = 2;
        // The two sheets repeat six cells at their seam; the loop below looks for the letters in
        // them.
        poster.overlapCells = 6;
        poster.label = PrintMessages::posterSheet;
        const auto result =
            PrintCommand::runPoster(poster, request, picture, false, printer, {}, &report);
        ASSERT_TRUE(result);
        EXPECT_EQ(result.value().status, PrinterSurface::Outcome::Status::SavedAsPdf);
    }
    const std::unique_ptr<Poppler::Document> sheet = Poppler::Document::load(sheetPdf);
    const std::unique_ptr<Poppler::Document> poster = Poppler::Document::load(posterPdf);
    ASSERT_TRUE(sheet && poster);
    ASSERT_EQ(sheet->numPages(), 1);
    // One page per sheet, with no plan page among them.
    ASSERT_EQ(poster->numPages(), report.sheetsAcross * report.sheetsDown);
    ASSERT_EQ(report.sheetsAcross, 2);
    ASSERT_EQ(report.sheetsDown, 1);

    const std::vector<QString> single = gridRows(*sheet, 0);
    const std::vector<QString> left = gridRows(*poster, 0);
    const std::vector<QString> right = gridRows(*poster, 1);
    ASSERT_EQ(single.size(), 40u);
    ASSERT_EQ(left.size(), single.size());
    ASSERT_EQ(right.size(), single.size());
    int overlapping = 0;
    for (std::size_t r = 0; r < single.size(); ++r) {
        SCOPED_TRACE(r);
        // The letters both sheets show: the end of the left one is the start of the right one.
        const qsizetype shared = left[r].size() + right[r].size() - single[r].size();
        // Below zero, letters would be missing from both sheets. As an example, XYZX split into
        // XYZ and ZX gives 3 + 2 - 4 = 1 shared letter, Z, and XYZ plus X is the whole row again.
        ASSERT_GE(shared, 0);
        EXPECT_EQ(left[r].right(shared), right[r].left(shared));
        EXPECT_EQ(left[r] + right[r].mid(shared), single[r]);
        overlapping += shared > 0 ? 1 : 0;
    }
    // A row without ink in the overlap shares nothing and still passes, so at least one row must
    // really overlap.
    EXPECT_GT(overlapping, 0);
    // Each sheet names its place in its band.
    const std::unique_ptr<Poppler::Page> second(poster->page(1));
    // The empty rectangle asks Poppler for the text of the whole page.
    EXPECT_TRUE(second->text({}).contains(PrintMessages::posterSheet(2, 2, 1, 2)));
}

}  // namespace
