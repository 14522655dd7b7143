#include "printing/printcommand.h"
#include "printing/printreport.h"
#include "printing/printrequest.h"
#include "support/fixturefolder.h"
#include "support/graphicbytes.h"
#include "support/recordingprintersurface.h"

#include <gtest/gtest.h>

#include <QString>

#include <tuple>
#include <vector>

namespace {

/// A recording printer that repeats the grid itself: it takes BeginCopies and notes it and
/// EndCopies among the calls.
class RepeatingPrinter : public RecordingPrinterSurface {
public:
    bool BeginCopies(const std::vector<QPointF>& offsets) override {
        offsets_ = offsets;
        ++begun_;
        return true;
    }
    void EndCopies() override { endedAt_ = calls().size(); }

    const std::vector<QPointF>& offsets() const { return offsets_; }
    int begun() const { return begun_; }
    /// How many calls came before EndCopies; -1 without it.
    long endedAt() const { return endedAt_ == kNone ? -1 : static_cast<long>(endedAt_); }

private:
    static constexpr std::size_t kNone = ~std::size_t{0};
    std::vector<QPointF> offsets_;
    int begun_ = 0;
    std::size_t endedAt_ = kNone;
};

/// The texts printed among `calls`, each with the pen's place, up to `end` calls.
std::vector<std::tuple<double, double, QString>> prints(const std::vector<QString>& calls,
                                                        std::size_t end) {
    std::vector<std::tuple<double, double, QString>> printed;
    double x = 0;
    double y = 0;
    for (std::size_t i = 0; i < end && i < calls.size(); ++i) {
        const QString& call = calls[i];
        if (call.startsWith(u"CurrentX "))
            x = call.mid(9).toDouble();
        else if (call.startsWith(u"CurrentY "))
            y = call.mid(9).toDouble();
        else if (call.startsWith(u"Print "))
            printed.emplace_back(x, y, call.mid(6));
    }
    return printed;
}

class PostcardsRepeated : public ::testing::TestWithParam<bool> {};

// A printer that repeats the grid gets the first copy of every cell, each where the grid walk
// puts it, and the copies' offsets; the other copies are those moved by the offsets. What
// follows the grid (the captions, the marks) is the same as for a printer that takes every copy.
TEST_P(PostcardsRepeated, theWalkPlacesTheFirstCopyAndTheRestIsUnchanged) {
    FixtureFolder folder;
    QByteArray bytes = GraphicBytes::header(2);
    for (int r = 0; r < 12; ++r)
        bytes += QByteArray(1, static_cast<char>(0x81 | (r << 2))) + QByteArray(15, '\0');
    const PrintPicture picture{
        PictureFile::fromPath(folder.write(QStringLiteral("karten.sty"), bytes)), 0};
    PrintRequest request{QStringLiteral("AB"), QStringLiteral("Arial"), QStringLiteral("10"),
                         QStringLiteral("normal")};
    request.cutMarks = GetParam();

    RecordingPrinterSurface everyCopy;
    PrintReport report;
    ASSERT_TRUE(PrintCommand::run(PrintKind::FourPostcards, request, picture, false, everyCopy, {},
                                  &report));
    RepeatingPrinter repeating;
    ASSERT_TRUE(PrintCommand::run(PrintKind::FourPostcards, request, picture, false, repeating));

    ASSERT_EQ(repeating.begun(), 1);
    const auto h = static_cast<double>(report.copyOffset);
    ASSERT_GT(h, 0);
    EXPECT_EQ(repeating.offsets(), (std::vector<QPointF>{{h, 0}, {0, h}, {h, h}}));
    ASSERT_GE(repeating.endedAt(), 0);

    const auto& all = everyCopy.drawingCalls();
    const auto& some = repeating.drawingCalls();
    const auto tail = static_cast<std::size_t>(repeating.calls().size()) -
                      static_cast<std::size_t>(repeating.endedAt());
    ASSERT_LE(tail, all.size());
    EXPECT_EQ(std::vector<QString>(some.end() - static_cast<long>(tail), some.end()),
              std::vector<QString>(all.end() - static_cast<long>(tail), all.end()));

    const auto first = prints(repeating.calls(), static_cast<std::size_t>(repeating.endedAt()));
    const auto four = prints(everyCopy.calls(), everyCopy.calls().size() - tail);
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(four.size(), 4 * first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& [x, y, text] = first[i];
        EXPECT_EQ(four[4 * i], first[i]);
        EXPECT_EQ(four[4 * i + 1], std::make_tuple(x + h, y, text));
        EXPECT_EQ(four[4 * i + 2], std::make_tuple(x, y + h, text));
        EXPECT_EQ(four[4 * i + 3], std::make_tuple(x + h, y + h, text));
    }
}

INSTANTIATE_TEST_SUITE_P(CutMarks, PostcardsRepeated, ::testing::Bool());

// The single sheet has no copies to repeat and asks for none.
TEST(SingleSheetRepeated, asksForNoCopies) {
    FixtureFolder folder;
    const PrintPicture picture{
        PictureFile::fromPath(folder.write(QStringLiteral("blatt.dov"),
                                           GraphicBytes::header(16) + QByteArray(16, '\x55'))),
        0};
    RepeatingPrinter repeating;
    ASSERT_TRUE(PrintCommand::run(PrintKind::SingleSheet,
                                  {QStringLiteral("AB"), QStringLiteral("Arial"),
                                   QStringLiteral("10"), QStringLiteral("normal")},
                                  picture, false, repeating));
    EXPECT_EQ(repeating.begun(), 0);
    EXPECT_EQ(repeating.endedAt(), -1);
}

}  // namespace
