/*
 * Checks the text that InfoLine makes from a HeaderRecord. Where only the text counts, the tests
 * read the list from items(); where the clearing, the print calls or the finished line count, they
 * let draw() write to a recording surface. Both ways must agree, so the control byte test compares
 * the same record through each.
 */
#include "format/headerrecord.h"
#include "preview/infoline.h"
#include "support/recordingpicturesurface.h"

#include "support/printers.h"

#include <gtest/gtest.h>

namespace {

using testcases::PrintTo;

// The title must be a literal of exactly eight characters plus its terminating zero; another
// length does not compile. Only the eight characters are copied, so the terminator never reaches
// the record. Reading them as unsigned bytes keeps values such as 0xE4 intact where char is
// signed.
HeaderRecord header(char orientation, const char (&title)[9], std::array<std::uint8_t, 3> stamp) {
    HeaderRecord h;
    h.orientation = static_cast<std::uint8_t>(orientation);
    std::copy_n(reinterpret_cast<const std::uint8_t*>(title), 8, h.title.begin());
    h.stamp = stamp;
    return h;
}

TEST(InfoLine, printsOrientationTitleAndStampAsItemsOnOneLine) {
    RecordingPictureSurface surface;
    // Unfinished text is put on the surface first. The one line expected at the end lacks "alt",
    // so draw() has to clear before it prints.
    surface.Print(QStringLiteral("alt"), PictureSurface::LineEnd::Stay);
    InfoLine::draw(surface, header('H', "ABCDEFGH", {0x12, 0x07, 0x98}));

    // The order counts too: after Cls come 13 items printed with ";" to stay on the line, then a
    // bare Print that ends it. The stamp goes out digit by digit, high nibble first, so 0x12 gives
    // "1", "2" and then ".".
    const std::vector<QString> expectedCalls = {
        "Print \"alt\";", "Cls",          "Print \"H\";", "Print \" \";", "Print \"ABCDEFGH\";",
        "Print \"   \";", "Print \"1\";", "Print \"2\";", "Print \".\";", "Print \"0\";",
        "Print \"7\";",   "Print \".\";", "Print \"9\";", "Print \"8\";", "Print \".\";",
        "Print"};
    EXPECT_EQ(surface.calls(), expectedCalls);
    // An ASSERT, because lines()[0] below would be out of range if nothing had been recorded.
    ASSERT_EQ(surface.lines().size(), 1u);
    EXPECT_EQ(surface.lines()[0], QStringLiteral("H ABCDEFGH   12.07.98."));
}

struct StampCase {
    const char* name;
    std::array<std::uint8_t, 3> stamp;
    const char* shown;
};

class InfoLineStamp : public testing::TestWithParam<StampCase> {};

// Nibbles above 9 show the characters after "9" in code order: 10 is ":", 11 ";", 15 "?".
TEST_P(InfoLineStamp, showsEachNibbleAsCharacter48PlusItsValue) {
    // Items 0 to 3 are the orientation, a blank, the title and three blanks. From item 4 on stand
    // the nine stamp items, three for each byte.
    const auto items = InfoLine::items(header('x', "        ", GetParam().stamp));
    EXPECT_EQ(items.mid(4).join(QString()), QString(GetParam().shown));
}

// 0x9F mixes both ranges: 48 + 9 = 57 is "9" and 48 + 15 = 63 is "?".
INSTANTIATE_TEST_SUITE_P(Bytes, InfoLineStamp,
                         testing::Values(StampCase{"digits", {0x98, 0x01, 0x00}, "98.01.00."},
                                         StampCase{"aboveNine", {0xAB, 0xFF, 0x9F}, ":;.??.9?."}),
                         testcases::caseName);

TEST(InfoLine, showsTheTitleInWindows1252AndTheOrientationByteAsItIs) {
    // 0x80 and 0x85 are "€" and "…" in Windows-1252 but control characters in Latin-1, so the
    // title tells the two encodings apart.
    HeaderRecord h = header('h', "Gr\xE4n \x80\x85!", {0, 0, 0});
    const auto items = InfoLine::items(h);
    EXPECT_EQ(items[0], QStringLiteral("h"));
    EXPECT_EQ(items[2], QString::fromUtf8("Grän €…!"));
}

struct ControlCase {
    const char* name;
    std::uint8_t orientation;
    std::array<std::uint8_t, 8> title;
    const char* orientationShown;
    const char* titleShown;
};

class InfoLineControls : public testing::TestWithParam<ControlCase> {};

// Fonts have no glyph for bytes 0 to 31, which would draw as boxes: they show as blanks, and
// the characters from 32 on stay as they are.
TEST_P(InfoLineControls, drawAsBlanks) {
    const ControlCase& c = GetParam();
    // The stamp is left unset, so the "00.00.00." expected below also relies on a new HeaderRecord
    // having a zero stamp.
    HeaderRecord h;
    h.orientation = c.orientation;
    h.title = c.title;
    RecordingPictureSurface surface;
    InfoLine::draw(surface, h);
    const auto items = InfoLine::items(h);
    EXPECT_EQ(items[0], QString::fromUtf8(c.orientationShown));
    EXPECT_EQ(items[2], QString::fromUtf8(c.titleShown));
    ASSERT_EQ(surface.lines().size(), 1u);
    EXPECT_EQ(surface.lines()[0], QString::fromUtf8(c.orientationShown) + QStringLiteral(" ") +
                                      QString::fromUtf8(c.titleShown) +
                                      QStringLiteral("   00.00.00."));
}

// One blank stands for one control byte, so the title keeps its width of eight: in
// "tabNewlineEscape" the bytes 10, 13, 27 and 31 become the four blanks between "B" and "C".
INSTANTIATE_TEST_SUITE_P(
    Bytes, InfoLineControls,
    testing::Values(
        // The header of an empty or very short file: all zeros.
        ControlCase{"allZero", 0, {0, 0, 0, 0, 0, 0, 0, 0}, " ", "        "},
        ControlCase{"tabNewlineEscape", 'H', {'A', 9, 'B', 10, 13, 27, 31, 'C'}, "H", "A B    C"},
        ControlCase{
            "controlOrientation", 1, {'H', 'a', 'u', 's', ' ', ' ', ' ', ' '}, " ", "Haus    "},
        // 32 is the first character that stays; 127 and 0x81 are no bytes 0 to 31.
        ControlCase{"edges", 32, {32, 127, 0x80, 'x', 'y', 'z', '!', '~'}, " ", " \x7f€xyz!~"}),
    testcases::caseName);

}  // namespace
