#include "output/pdfoutputpath.h"
#include "support/fixturefolder.h"

#include "support/printers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using testcases::PrintTo;

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                  QDir::Name);
}

struct NameCase {
    const char* name;
    const char* pictureFile;
    QStringList existing;
    const char* chosen;
};

class PdfOutputPathReserve : public testing::TestWithParam<NameCase> {};

TEST_P(PdfOutputPathReserve, takesTheFirstFreeNameAndLeavesExistingFilesAlone) {
    const NameCase& c = GetParam();
    FixtureFolder folder;
    // A name ending in "/" stands for a folder of that name.
    for (const QString& name : c.existing) {
        if (name.endsWith(u'/'))
            ASSERT_TRUE(QDir(folder.path()).mkdir(name.chopped(1)));
        else
            folder.write(name, "alt:" + name.toUtf8());
    }

    PdfOutputPath::Reservation file =
        PdfOutputPath::reserve(folder.path(), QString::fromUtf8(c.pictureFile));
    ASSERT_TRUE(file.error.isEmpty()) << file.error.toStdString();
    EXPECT_EQ(file.path, QDir(folder.path()).absoluteFilePath(QString::fromUtf8(c.chosen)));
    EXPECT_GE(file.fd, 0);
    EXPECT_EQ(PdfOutputPath::writeAndClose(file, "neu"), QString());

    EXPECT_EQ(contentOf(QDir(folder.path()).filePath(QString::fromUtf8(c.chosen))), "neu");
    for (const QString& name : c.existing) {
        if (!name.endsWith(u'/')) {
            EXPECT_EQ(contentOf(folder.filePath(name)), "alt:" + name.toUtf8())
                << name.toStdString();
        }
    }
    EXPECT_EQ(entriesOf(folder.path()).size(), c.existing.size() + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Names, PdfOutputPathReserve,
    testing::Values(
        NameCase{"freeName", "/daten/Bild.dov", {}, "Bild.dov.pdf"},
        NameCase{"pdfExists", "/daten/Bild.dov", {"Bild.dov.pdf"}, "Bild.dov (2).pdf"},
        NameCase{"secondExists",
                 "/daten/Bild.dov",
                 {"Bild.dov.pdf", "Bild.dov (2).pdf"},
                 "Bild.dov (3).pdf"},
        NameCase{"onlySecondExists", "Bild.dov", {"Bild.dov (2).pdf"}, "Bild.dov.pdf"},
        NameCase{"otherPictureDoesNotCount", "Bild.arb", {"Bild.dov.pdf"}, "Bild.arb.pdf"},
        NameCase{"folderOfThatNameCounts", "Bild.dov", {"Bild.dov.pdf/"}, "Bild.dov (2).pdf"},
        NameCase{"noPictureFile", "", {}, "Ausdruck.pdf"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PdfOutputPath, twoReservationsNeverShareAName) {
    FixtureFolder folder;
    PdfOutputPath::Reservation first = PdfOutputPath::reserve(folder.path(), "Bild.kle");
    PdfOutputPath::Reservation second = PdfOutputPath::reserve(folder.path(), "Bild.kle");
    ASSERT_TRUE(first.error.isEmpty());
    ASSERT_TRUE(second.error.isEmpty());
    EXPECT_NE(first.path, second.path);
    EXPECT_TRUE(second.path.endsWith("Bild.kle (2).pdf")) << second.path.toStdString();
    ::close(first.fd);
    ::close(second.fd);
}

struct FolderCase {
    const char* name;
    const char* folderBelowFixture;  // relative to a fixture that holds a regular file "datei"
    const char* reason;
};

class PdfOutputPathUnwritable : public testing::TestWithParam<FolderCase> {};

// The tests run as root, whom file modes do not stop; a folder path that runs through a
// regular file, or a folder that does not exist, cannot be written by anyone.
TEST_P(PdfOutputPathUnwritable, namesTheFolderAndTheReasonAndCreatesNothing) {
    FixtureFolder fixture;
    fixture.write("datei", "inhalt");
    const QString folder = fixture.filePath(QString::fromUtf8(GetParam().folderBelowFixture));

    PdfOutputPath::Reservation file = PdfOutputPath::reserve(folder, "/daten/Bild.dov");
    EXPECT_TRUE(file.path.isEmpty());
    EXPECT_EQ(file.fd, -1);
    EXPECT_TRUE(file.error.contains(QStringLiteral("„%1“").arg(QDir(folder).absolutePath())))
        << file.error.toStdString();
    EXPECT_TRUE(file.error.contains(QString::fromUtf8(GetParam().reason)))
        << file.error.toStdString();
    EXPECT_EQ(entriesOf(fixture.path()), QStringList{"datei"});
    EXPECT_EQ(contentOf(fixture.filePath("datei")), "inhalt");
}

INSTANTIATE_TEST_SUITE_P(
    Folders, PdfOutputPathUnwritable,
    testing::Values(FolderCase{"belowARegularFile", "datei/unter", "kein Ordner"},
                    FolderCase{"regularFileAsFolder", "datei", "kein Ordner"},
                    FolderCase{"missingFolder", "fehlt/auch", "Der Ordner ist nicht vorhanden."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
