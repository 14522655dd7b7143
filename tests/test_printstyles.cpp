// The fonts of a print: a bold that the system makes up for a family without a bold face is
// drawn twice, and what the page takes is counted as drawn, so that a print's memory stays
// within its bound whatever the family and the style.
#include "messages/printmessages.h"
#include "output/printstyles.h"
#include "output/qtprintersurface.h"
#include "printing/printcommand.h"
#include "printing/printrequest.h"
#include "support/fixturefolder.h"
#include "support/graphicbytes.h"
#include "support/printers.h"
#include "support/processprobe.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextLayout>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using testcases::PrintTo;

using Status = PrinterSurface::Outcome::Status;

void needFamily(const QString& family) {
    ASSERT_TRUE(QFontDatabase::families().contains(family))
        << family.toStdString() << " is not installed (scripts/setup installs it)";
}

/// The glyphs the page streams of `pdf` show, one per "Tj" operator of Qt's PDF engine.
int glyphsShownIn(const QByteArray& pdf) {
    int shown = 0;
    static const QRegularExpression stream(QStringLiteral("/FlateDecode[^>]*>>\\s*stream\\r?\\n"),
                                           QRegularExpression::DotMatchesEverythingOption);
    const QString latin = QString::fromLatin1(pdf);
    auto it = stream.globalMatch(latin);
    while (it.hasNext()) {
        const auto match = it.next();
        const qsizetype start = match.capturedEnd();
        const qsizetype end = pdf.indexOf("endstream", start);
        if (end < 0)
            break;
        // qUncompress takes zlib's data behind the expected size, big-endian.
        QByteArray packed(4, '\0');
        qToBigEndian<quint32>(64u << 20, packed.data());
        packed += pdf.mid(start, end - start);
        const QByteArray content = qUncompress(packed);
        shown += static_cast<int>(content.count(" Tj"));
    }
    return shown;
}

struct DrawnCase {
    const char* name;
    const char* family;
    bool bold;
    bool italic;
    /// How often the page shows each glyph.
    int times;
};

class PrintStylesDrawn : public testing::TestWithParam<DrawnCase> {};

// What the document counts for a text is what the PDF shows of it.
TEST_P(PrintStylesDrawn, aTextCountsAsOftenAsItsGlyphsAreDrawn) {
    const DrawnCase& c = GetParam();
    const QString family = QString::fromUtf8(c.family);
    needFamily(family);
    FixtureFolder folder;
    const QString pdf = folder.filePath(QStringLiteral("druck.pdf"));
    QtPrinterSurface surface(QtPrinterSurface::Destination::pdfFile(pdf));
    surface.FontName(family);
    surface.FontSize(12);
    surface.FontBold(c.bold);
    surface.FontItalic(c.italic);
    surface.Scale(0, 0, 40, 42);
    constexpr int kTexts = 30;
    for (int i = 0; i < kTexts; ++i) {
        surface.CurrentX(i % 10 * 4);
        surface.CurrentY(i / 10 * 4);
        surface.Print(QStringLiteral("Ab"));
    }
    ASSERT_EQ(surface.EndDoc().status, Status::SavedAsPdf);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(glyphsShownIn(file.readAll()), kTexts * 2 * c.times);

    PrintStyles styles;
    styles.setName(family);
    styles.setBold(c.bold);
    styles.setItalic(c.italic);
    const int style = styles.current(surface.printer());
    EXPECT_EQ(styles.measure(style, QStringLiteral("Ab")).drawn,
              static_cast<std::uint32_t>(2 * c.times));
}

INSTANTIATE_TEST_SUITE_P(
    Faces, PrintStylesDrawn,
    // DejaVu Math TeX Gyre has an upright face only (fonts-dejavu-extra, which scripts/setup
    // installs).
    testing::Values(DrawnCase{"madeUpBold", "DejaVu Math TeX Gyre", true, false, 2},
                    DrawnCase{"madeUpBoldItalic", "DejaVu Math TeX Gyre", true, true, 2},
                    DrawnCase{"uprightOfThatFamily", "DejaVu Math TeX Gyre", false, false, 1},
                    DrawnCase{"aBoldFace", "Liberation Serif", true, false, 1},
                    DrawnCase{"aBoldItalicFace", "DejaVu Sans", true, true, 1}),
    testcases::caseName);

struct BoundCase {
    const char* name;
    const char* family;
    const char* style;
    /// Whether the page is printed; otherwise it is refused as too large.
    bool printed;
};

class PrintStylesBound : public testing::TestWithParam<BoundCase> {};

// The densest page there is: 2040 columns, 8000 rows, every letter inked. In a family without a
// bold face its bold is drawn twice, which the page must not take beyond the print's bound of
// 128 MiB; in a family with one it prints.
TEST_P(PrintStylesBound, theDensestPageStaysWithinTheBoundInEveryStyle) {
    const BoundCase& c = GetParam();
    needFamily(QString::fromUtf8(c.family));
    FixtureFolder folder;
    constexpr int kRowBytes = 255;
    constexpr std::int64_t kDataBytes = std::int64_t{kRowBytes} * 8000;
    const QString picture = folder.filePath(QStringLiteral("dicht.sty"));
    {
        QFile file(picture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(GraphicBytes::header(kRowBytes));
        file.write(QByteArray(kDataBytes, '\xff'));
    }
    // The preview's estimate: every byte inked.
    const std::int64_t extent = (16 + kDataBytes) / (kRowBytes + 1) + 2;
    const auto child = ProcessProbe::runInChild([&]() -> QByteArray {
        const bool fresh = ProcessProbe::resetPeakResident();
        const auto before = ProcessProbe::peakResidentKiB();
        QtPrinterSurface surface(QtPrinterSurface::Destination::noPrinter(folder.path()));
        const PrintRequest request{QStringLiteral("Test"), QString::fromUtf8(c.family),
                                   QStringLiteral("4"), QString::fromUtf8(c.style)};
        const auto result =
            PrintCommand::run(PrintKind::SingleSheet, request,
                              {PictureFile::fromPath(picture), extent}, false, surface);
        const auto after = ProcessProbe::peakResidentKiB();
        QByteArray report;
        QDataStream out(&report, QIODevice::WriteOnly);
        out << fresh << static_cast<qint64>(before.value_or(-1))
            << static_cast<qint64>(after.value_or(-1))
            << (result ? PrintMessages::outcome(result.value())
                       : PrintMessages::message(result.error(), QString()))
            << (result && result.value().status == Status::SavedAsPdf);
        return report;
    });
    ASSERT_TRUE(child.ran) << child.problem.toStdString();
    QDataStream in(child.output);
    bool fresh = false;
    qint64 before = 0, after = 0;
    QString message;
    bool saved = false;
    in >> fresh >> before >> after >> message >> saved;
    ASSERT_EQ(in.status(), QDataStream::Ok);
    if (!fresh || before < 0)
        GTEST_SKIP() << "the peak of the resident memory cannot be measured here";

#if defined(__SANITIZE_ADDRESS__)
    // The address sanitizer's own bookkeeping doubles what a print keeps resident: the bound
    // is the program's, measured in its own build; here the outcome and the reason still count.
    static_cast<void>(after);
#else
    EXPECT_LT(after - before, 128 * 1024) << "KiB; " << message.toStdString();
#endif
    EXPECT_EQ(saved, c.printed) << message.toStdString();
    if (!c.printed) {
        // Why a page of fewer letters than that is refused.
        for (const QString& part :
             {QStringLiteral("mehr als 16.777.216 Zeichen"),
              QStringLiteral("Die Schrift „%1“ hat keinen fetten Schnitt").arg(c.family),
              QStringLiteral("zählt deshalb doppelt. Es wurde nichts gedruckt.")})
            EXPECT_TRUE(message.contains(part)) << message.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Styles, PrintStylesBound,
    testing::Values(BoundCase{"madeUpBold", "DejaVu Math TeX Gyre", "fett", false},
                    BoundCase{"madeUpBoldItalic", "DejaVu Math TeX Gyre", "fett+kursiv", false},
                    BoundCase{"aBoldFace", "Liberation Serif", "fett", true}),
    testcases::caseName);

}  // namespace
