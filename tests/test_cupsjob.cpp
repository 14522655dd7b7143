// The job's options: the printer dialog's choices as CUPS names them.

#include "output/cupsjob.h"
#include "support/printers.h"

#include <gtest/gtest.h>

#include <QPrinter>

#include <map>
#include <string>

namespace {

using testcases::PrintTo;

struct OptionsCase {
    const char* name;
    int copies;
    bool collate;
    QPrinter::DuplexMode duplex;
    QPageLayout::Orientation orientation;
    QPrinter::ColorMode colour;
    // Compared as a whole, so an option too many fails just as a missing one does.
    CupsJob::Options expected;
};

class CupsJobOptions : public testing::TestWithParam<OptionsCase> {};

TEST_P(CupsJobOptions, namesThePrintersChoicesAsCupsDoes) {
    const OptionsCase& c = GetParam();
    // The fields are filled by position, and in another order than OptionsCase lists them:
    // orientation comes before copies here. The paper is A4 in each case.
    const CupsJob::Choices choices{
        QPageSize(QPageSize::A4), c.orientation, c.copies, c.collate, c.duplex, c.colour};
    EXPECT_EQ(CupsJob::optionsFor(choices), c.expected);
}

TEST(CupsJob, takesTheChoicesFromThePrinter) {
    QPrinter printer(QPrinter::HighResolution);
    // With PDF as the output format the settings can be made and read back without a real print
    // queue.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape,
                                      QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    printer.setCopyCount(4);
    printer.setCollateCopies(true);
    printer.setColorMode(QPrinter::GrayScale);
    const CupsJob::Choices choices = CupsJob::choicesOf(printer);
    EXPECT_EQ(choices.media.id(), QPageSize::A5);
    EXPECT_EQ(choices.orientation, QPageLayout::Landscape);
    EXPECT_EQ(choices.copies, 4);
    EXPECT_TRUE(choices.collate);
    EXPECT_EQ(choices.colour, QPrinter::GrayScale);
    // The test never sets duplex, so it compares with whatever the printer itself reports instead
    // of a fixed value.
    EXPECT_EQ(choices.duplex, printer.duplex());
}

// Some options appear only when needed. One copy gives neither "copies" nor
// "multiple-document-handling"; with 2 or 3 copies both appear, and collate picks the collated or
// uncollated wording. Portrait gives no "orientation-requested", while landscape gives "4", the
// IPP value for it. "sides" and "print-color-mode" are expected every time, even for one-sided
// colour. DuplexAuto is resolved by orientation: in landscape it becomes the short edge, whereas
// DuplexLongSide in portrait names the long edge.
INSTANTIATE_TEST_SUITE_P(
    Choices, CupsJobOptions,
    testing::Values(
        OptionsCase{"plain",
                    1,
                    false,
                    QPrinter::DuplexNone,
                    QPageLayout::Portrait,
                    QPrinter::Color,
                    {{"media", "A4"}, {"sides", "one-sided"}, {"print-color-mode", "color"}}},
        OptionsCase{"copiesCollated",
                    3,
                    true,
                    QPrinter::DuplexNone,
                    QPageLayout::Portrait,
                    QPrinter::GrayScale,
                    {{"media", "A4"},
                     {"copies", "3"},
                     {"multiple-document-handling", "separate-documents-collated-copies"},
                     {"sides", "one-sided"},
                     {"print-color-mode", "monochrome"}}},
        OptionsCase{
            "longEdge",
            1,
            false,
            QPrinter::DuplexLongSide,
            QPageLayout::Portrait,
            QPrinter::Color,
            {{"media", "A4"}, {"sides", "two-sided-long-edge"}, {"print-color-mode", "color"}}},
        OptionsCase{"landscapeAuto",
                    2,
                    false,
                    QPrinter::DuplexAuto,
                    QPageLayout::Landscape,
                    QPrinter::Color,
                    {{"media", "A4"},
                     {"orientation-requested", "4"},
                     {"copies", "2"},
                     {"multiple-document-handling", "separate-documents-uncollated-copies"},
                     {"sides", "two-sided-short-edge"},
                     {"print-color-mode", "color"}}}),
    testcases::caseName);

}  // namespace
