#include "messages/printmessages.h"
#include "output/pdfformplacer.h"
#include "output/qtprintersurface.h"
#include "printing/printcommand.h"
#include "printing/printreport.h"
#include "printing/printrequest.h"
#include "support/fixturefolder.h"
#include "support/graphicbytes.h"

#include <gtest/gtest.h>

#include <poppler-qt6.h>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QProcess>
#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>

namespace {

const QString kCaption = QStringLiteral("Karte");

/// A picture for the postcards: its data bytes, the file's extension and its orientation.
struct Picture {
    const char* name;
    const char* extension;
    std::uint8_t rowBytes;
    char orientation;
    int records;
    /// Whether the ink reaches the grid's last row, so the captions need room made for them.
    bool inkToTheBottom;
    /// Whether every inked dot lands on the page (a row that never ends runs off it).
    bool allOnPage;
    bool cutMarks;
};

void PrintTo(const Picture& picture, std::ostream* out) {
    *out << picture.name;
}

QByteArray bytesOf(const Picture& picture) {
    QByteArray bytes = GraphicBytes::header(picture.rowBytes, picture.orientation);
    for (int r = 0; r < picture.records; ++r) {
        QByteArray record(16, '\0');
        // A run of sixteen letters at the start of every record and two letters on their own
        // further on: no word of the grid is the caption's.
        record[0] = '\xff';
        record[1] = '\xff';
        record[2 + r % 14] = '\x81';
        if (!picture.inkToTheBottom && r > picture.records / 2)
            record = QByteArray(16, '\0');
        bytes += record;
    }
    return bytes;
}

PrintRequest requestFor(const Picture& picture) {
    PrintRequest request{kCaption, QStringLiteral("DejaVu Sans"), QStringLiteral("5"),
                         QStringLiteral("normal")};
    request.cutMarks = picture.cutMarks;
    return request;
}

/// The copy offset H, in units, of the postcards on wholePixelPage(): their copies then lie a
/// whole number of device pixels apart (1200 dpi, with and without the cut marks' band).
constexpr std::int64_t kWholeOffset = 143;

/// A page of 6 × 6 inches without margins: 7200 device pixels a side, so that H = 143 units are
/// 7200 · 143 / 286 = 3600 device pixels across and 7200 · 143 / 288 = 3575 down, and with the
/// cut marks (a band of 1/50 of the page on each side) 7200 · 24/25 · 143 / 286 = 3456
/// across and 7200 · 24/25 · 143 / 288 = 3432 down.
QPageLayout wholePixelPage() {
    return QPageLayout(QPageSize(QSizeF(6, 6), QPageSize::Inch, QString(), QPageSize::ExactMatch),
                       QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Inch);
}

/// Prints the four postcards of `picture` into `pdf` on `layout`; the print's report.
PrintReport printPostcards(const PrintPicture& picture, const PrintRequest& request,
                           const QPageLayout& layout, const QString& pdf, bool asForm) {
    QtPrinterSurface printer(QtPrinterSurface::Destination::pdfFile(pdf));
    printer.setPageLayout(layout);
    printer.setRepeatsAsForm(asForm);
    PrintReport report;
    const auto result =
        PrintCommand::run(PrintKind::FourPostcards, request, picture, false, printer, {}, &report);
    EXPECT_TRUE(result)
        << (result ? QString() : PrintMessages::message(result.error(), pdf)).toStdString();
    if (result) {
        EXPECT_EQ(result.value().status, PrinterSurface::Outcome::Status::SavedAsPdf);
    }
    return report;
}

QImage rendered(const QString& pdf) {
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(pdf);
    if (!document || document->numPages() != 1)
        return {};
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    const std::unique_ptr<Poppler::Page> page(document->page(0));
    return page->renderToImage(150, 150);
}

std::string decoded(QPDFObjectHandle stream) {
    const auto data = stream.getStreamData(qpdf_dl_generalized);
    return std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
}

std::vector<QPDFObjectHandle> formsOf(QPDF& document) {
    std::vector<QPDFObjectHandle> forms;
    for (QPDFObjectHandle object : document.getAllObjects()) {
        if (object.isStream() && object.getDict().getKey("/Subtype").isNameAndEquals("/Form"))
            forms.push_back(object);
    }
    return forms;
}

int occurrences(const std::string& text, const std::string& what) {
    int count = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

class PostcardsAsForm : public ::testing::TestWithParam<Picture> {};

// The page that holds its grid once as a form looks as the page that draws every copy does,
// pixel for pixel at 150 dpi, on a page where the copies lie whole device pixels apart.
TEST_P(PostcardsAsForm, looksAsThePageThatDrawsEveryCopy) {
    const Picture& param = GetParam();
    FixtureFolder folder;
    const PictureFile file = PictureFile::fromPath(
        folder.write(QStringLiteral("bild.") + QLatin1String(param.extension), bytesOf(param)));
    const PrintRequest request = requestFor(param);
    const QString formPdf = folder.filePath(QStringLiteral("form.pdf"));
    const QString everyCopyPdf = folder.filePath(QStringLiteral("jede.pdf"));
    // Where the captions need their room the grid widens: the picture's extent is the one
    // whose widened grid has the copy offset asked for.
    PrintPicture picture{file, kWholeOffset};
    for (; picture.imageExtent > 8; --picture.imageExtent) {
        if (printPostcards(picture, request, wholePixelPage(), formPdf, true).copyOffset ==
            kWholeOffset)
            break;
    }
    ASSERT_EQ(printPostcards(picture, request, wholePixelPage(), formPdf, true).copyOffset,
              kWholeOffset);
    printPostcards(picture, request, wholePixelPage(), everyCopyPdf, false);

    const QImage form = rendered(formPdf);
    const QImage everyCopy = rendered(everyCopyPdf);
    ASSERT_FALSE(form.isNull());
    ASSERT_EQ(form.size(), everyCopy.size());
    int differing = 0;
    int largestDifference = 0;
    for (int y = 0; y < form.height(); ++y) {
        for (int x = 0; x < form.width(); ++x) {
            const QRgb a = form.pixel(x, y);
            const QRgb b = everyCopy.pixel(x, y);
            if (a == b)
                continue;
            ++differing;
            largestDifference =
                std::max({largestDifference, std::abs(qRed(a) - qRed(b)),
                          std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
        }
    }
    // Letters of two copies that overprint (a row that never ends runs into the copy beside it)
    // are blended in another order, which may round a pixel of their overlap otherwise.
    if (param.allOnPage) {
        EXPECT_EQ(differing, 0);
    } else {
        EXPECT_LE(largestDifference, 1);
    }
}

// The PDF holds one form, with the grid's letters; its one page places it four times and draws
// the four captions itself, which a text extraction finds.
TEST_P(PostcardsAsForm, holdsTheGridOnceAndPlacesItFourTimes) {
    const Picture& param = GetParam();
    FixtureFolder folder;
    const QByteArray bytes = bytesOf(param);
    const PrintPicture picture{
        PictureFile::fromPath(
            folder.write(QStringLiteral("bild.") + QLatin1String(param.extension), bytes)),
        0};
    const QString pdf = folder.filePath(QStringLiteral("karten.pdf"));
    QtPrinterSurface printer(QtPrinterSurface::Destination::pdfFile(pdf));
    ASSERT_TRUE(
        PrintCommand::run(PrintKind::FourPostcards, requestFor(param), picture, false, printer));

    int inked = 0;
    for (qsizetype i = 16; i < bytes.size(); ++i)
        for (int bit = 0; bit < 8; ++bit)
            inked += (static_cast<std::uint8_t>(bytes[i]) >> bit) & 1;

    QPDF document;
    document.processFile(QFile::encodeName(pdf).constData());
    const std::vector<QPDFObjectHandle> forms = formsOf(document);
    ASSERT_EQ(forms.size(), 1u);
    // One glyph shown per inked cell of one copy.
    const std::string formContent = decoded(forms[0]);
    if (param.allOnPage) {
        EXPECT_EQ(occurrences(formContent, " Tj"), inked);
    } else {
        EXPECT_GT(occurrences(formContent, " Tj"), 0);
    }

    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(document).getAllPages();
    ASSERT_EQ(pages.size(), 1u);
    std::string name;
    for (const auto& [key, value] :
         pages[0].getObjectHandle().getKey("/Resources").getKey("/XObject").getDictAsMap()) {
        if (value.getObjGen() == forms[0].getObjGen())
            name = key;
    }
    ASSERT_FALSE(name.empty());
    Pl_Buffer content("content");
    pages[0].pipeContents(&content);
    content.finish();
    const std::unique_ptr<Buffer> pageBytes(content.getBuffer());
    const std::string pageContent(reinterpret_cast<const char*>(pageBytes->getBuffer()),
                                  pageBytes->getSize());
    EXPECT_EQ(occurrences(pageContent, name + " Do"), 4);
    // The page's own glyphs are the captions'.
    EXPECT_EQ(occurrences(pageContent, " Tj"), 4 * static_cast<int>(kCaption.size()));

    const std::unique_ptr<Poppler::Document> opened = Poppler::Document::load(pdf);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->numPages(), 1);
    // Every copy is clipped to the printable area: the margins stay white, also where a row
    // that never ends runs on past the copy beside it.
    const QImage page = rendered(pdf);
    ASSERT_FALSE(page.isNull());
    const QRectF area = printer.printableAreaPoints();
    const QRect inside(static_cast<int>(std::floor(area.left() * 150 / 72)) - 1,
                       static_cast<int>(std::floor(area.top() * 150 / 72)) - 1,
                       static_cast<int>(std::ceil(area.width() * 150 / 72)) + 3,
                       static_cast<int>(std::ceil(area.height() * 150 / 72)) + 3);
    int inkedOutside = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x)
            inkedOutside += !inside.contains(x, y) && page.pixel(x, y) != qRgb(255, 255, 255);
    }
    EXPECT_EQ(inkedOutside, 0);
    QProcess toText;
    toText.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(toText.waitForFinished(30000));
    const QStringList words =
        QString::fromUtf8(toText.readAllStandardOutput())
            .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    EXPECT_EQ(words.count(kCaption), 4);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PostcardsAsForm,
    ::testing::Values(Picture{"recordRows", "dov", 16, 'H', 40, false, true, false},
                      Picture{"recordRowsCutMarks", "dov", 16, 'H', 40, false, true, true},
                      Picture{"flowingRows", "sty", 3, 'H', 40, false, true, false},
                      Picture{"turned", "dov", 16, 'Q', 40, false, true, true},
                      Picture{"rowThatNeverEnds", "sty", 0, 'H', 40, false, false, false},
                      Picture{"captionsNeedRoom", "dov", 16, 'H', 136, true, true, false}),
    [](const ::testing::TestParamInfo<Picture>& info) { return std::string(info.param.name); });

// A grid of more letters than the PDF writer is given for one part of a page is painted in
// parts: each part becomes a form of its own, all placed together at each copy, and the page
// looks as the one that draws every copy.
TEST(PostcardsAsFormInParts, placesEveryPartAtEveryCopy) {
    FixtureFolder folder;
    // 128 letters a row: more rows than one part of the page takes.
    const int rows = static_cast<int>(QtPrinterSurface::kPartTexts / 128) + 200;
    const QByteArray bytes = GraphicBytes::header(16, 'H') + QByteArray(16 * rows, '\xff');
    const PrintPicture picture{
        PictureFile::fromPath(folder.write(QStringLiteral("dicht.dov"), bytes)), 0};
    PrintRequest request{QStringLiteral("ab"), QStringLiteral("DejaVu Sans"), QStringLiteral("1"),
                         QStringLiteral("normal")};
    const QString formPdf = folder.filePath(QStringLiteral("form.pdf"));
    const QString everyCopyPdf = folder.filePath(QStringLiteral("jede.pdf"));
    // A page on which the copies lie whole device pixels apart: half its width across, and
    // H of 2 H + 2 units of its height down, which a height of 2 (2 H + 2) pixels makes whole.
    // The captions' room depends on the page, and the page on the offset: a few rounds settle.
    const auto pageFor = [](std::int64_t offset) {
        return QPageLayout(QPageSize(QSizeF(6, 2.0 * static_cast<double>(2 * offset + 2) / 1200),
                                     QPageSize::Inch, QString(), QPageSize::ExactMatch),
                           QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Inch);
    };
    std::int64_t offset =
        printPostcards(picture, request, wholePixelPage(), formPdf, true).copyOffset;
    for (int round = 0; round < 8; ++round) {
        const std::int64_t next =
            printPostcards(picture, request, pageFor(offset), formPdf, true).copyOffset;
        if (next == offset)
            break;
        offset = next;
    }
    const QPageLayout page = pageFor(offset);
    ASSERT_EQ(printPostcards(picture, request, page, formPdf, true).copyOffset, offset);
    printPostcards(picture, request, page, everyCopyPdf, false);

    QPDF document;
    document.processFile(QFile::encodeName(formPdf).constData());
    const std::vector<QPDFObjectHandle> forms = formsOf(document);
    ASSERT_EQ(forms.size(), 2u);
    int glyphs = 0;
    for (const QPDFObjectHandle& form : forms)
        glyphs += occurrences(decoded(form), " Tj");
    EXPECT_EQ(glyphs, 128 * rows);
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(document).getAllPages();
    ASSERT_EQ(pages.size(), 1u);
    Pl_Buffer content("content");
    pages[0].pipeContents(&content);
    content.finish();
    const std::unique_ptr<Buffer> pageBytes(content.getBuffer());
    const std::string pageContent(reinterpret_cast<const char*>(pageBytes->getBuffer()),
                                  pageBytes->getSize());
    // Each copy shows the parts in their order.
    for (const auto& [key, value] :
         pages[0].getObjectHandle().getKey("/Resources").getKey("/XObject").getDictAsMap()) {
        if (value.getObjGen() == forms[0].getObjGen() ||
            value.getObjGen() == forms[1].getObjGen()) {
            EXPECT_EQ(occurrences(pageContent, key + " Do"), 4) << key;
        }
    }

    const QImage form = rendered(formPdf);
    const QImage everyCopy = rendered(everyCopyPdf);
    ASSERT_FALSE(form.isNull());
    ASSERT_EQ(form.size(), everyCopy.size());
    int differing = 0;
    for (int y = 0; y < form.height(); ++y) {
        for (int x = 0; x < form.width(); ++x)
            differing += form.pixel(x, y) != everyCopy.pixel(x, y);
    }
    EXPECT_EQ(differing, 0);
}

// What is no PDF of two pages is refused with the reason, and nothing is made of it.
TEST(PdfFormPlacer, refusesWhatIsNoPdfOfTwoPages) {
    const PdfFormPlacer::Placement placement{{QPointF(0, 0), QPointF(10, 0)},
                                             QRectF(0, 0, 100, 100)};
    const auto notPdf = PdfFormPlacer::place(QByteArrayLiteral("kein PDF"), placement);
    ASSERT_FALSE(notPdf);
    EXPECT_FALSE(notPdf.error().isEmpty());

    FixtureFolder folder;
    const QString onePage = folder.filePath(QStringLiteral("eine.pdf"));
    {
        QtPrinterSurface printer(QtPrinterSurface::Destination::pdfFile(onePage));
        printer.Scale(0, 0, 10, 10);
        printer.Print(QStringLiteral("A"));
        ASSERT_EQ(printer.EndDoc().status, PrinterSurface::Outcome::Status::SavedAsPdf);
    }
    QFile file(onePage);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(PdfFormPlacer::place(bytes, placement));
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    EXPECT_TRUE(PdfFormPlacer::place(onePage, out, placement).has_value());
}

// The document a printer's queue gets is the same one page with its grid once. Runs against a
// scheduler of its own (tests/e2e/with-private-cups), which keeps each job's document.
TEST(PrivateCupsPostcards, theQueueGetsOnePageWithTheGridOnce) {
    if (qEnvironmentVariableIsEmpty("PRIVATE_CUPS_DIR") ||
        qEnvironmentVariableIsEmpty("CUPS_SERVER"))
        GTEST_SKIP() << "needs the private CUPS scheduler (tests/e2e/with-private-cups)";
    FixtureFolder folder;
    const Picture param{"recordRows", "dov", 16, 'H', 40, false, true, true};
    const PrintPicture picture{
        PictureFile::fromPath(folder.write(QStringLiteral("bbtest-karten.dov"), bytesOf(param))),
        0};
    QtPrinterSurface printer;
    const auto result =
        PrintCommand::run(PrintKind::FourPostcards, requestFor(param), picture, false, printer);
    ASSERT_TRUE(result);
    ASSERT_EQ(result.value().status, PrinterSurface::Outcome::Status::Printed);
    const QString document =
        qEnvironmentVariable("PRIVATE_CUPS_DIR") +
        QStringLiteral("/spool/d%1-001").arg(result.value().note.job, 5, 10, QLatin1Char('0'));
    ASSERT_TRUE(QFile::exists(document)) << document.toStdString();
    QPDF sent;
    sent.processFile(QFile::encodeName(document).constData());
    EXPECT_EQ(QPDFPageDocumentHelper(sent).getAllPages().size(), 1u);
    EXPECT_EQ(formsOf(sent).size(), 1u);
}

}  // namespace
