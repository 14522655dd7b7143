#include "messages/outputmessages.h"
#include "output/pdfoutputpath.h"
#include "support/fixturefolder.h"
#include "support/smallfilesystem.h"

#include "support/printers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

using testcases::PrintTo;

// A file that cannot be opened yields "<unreadable>" instead of an empty array, so a missing file
// cannot pass for an empty one and the failed comparison says what happened.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Hidden entries are listed too, so a leftover temporary file whose name starts with a dot would
// be counted. Sorting by name gives a fixed order to the tests that compare the whole list.
QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                  QDir::Name);
}

struct NameCase {
    // Becomes the end of the test's name through the lambda at the instantiation, so it must be
    // unique in its table and hold nothing but letters, digits or underscores.
    const char* name;
    const char* pictureFile;
    QStringList existing;
    const char* chosen;
};

class PdfOutputPathSave : public testing::TestWithParam<NameCase> {};

TEST_P(PdfOutputPathSave, takesTheFirstFreeNameAndLeavesExistingFilesAlone) {
    const NameCase& c = GetParam();
    FixtureFolder folder;
    // A name ending in "/" stands for a folder of that name.
    for (const QString& name : c.existing) {
        if (name.endsWith(u'/'))
            ASSERT_TRUE(QDir(folder.path()).mkdir(name.chopped(1)));
        else
            folder.write(name, "alt:" + name.toUtf8());
    }

    const auto saved = PdfOutputPath::save(
        PdfOutputPath::forPicture(folder.path(), QString::fromUtf8(c.pictureFile)), "neu");
    ASSERT_TRUE(saved) << OutputMessages::text(saved.error().note).toStdString();
    EXPECT_EQ(saved.value(), QDir(folder.path()).absoluteFilePath(QString::fromUtf8(c.chosen)));

    EXPECT_EQ(contentOf(QDir(folder.path()).filePath(QString::fromUtf8(c.chosen))), "neu");
    for (const QString& name : c.existing) {
        if (!name.endsWith(u'/')) {
            EXPECT_EQ(contentOf(folder.filePath(name)), "alt:" + name.toUtf8())
                << name.toStdString();
        }
    }
    // Nothing but the new file: no temporary file is left behind.
    EXPECT_EQ(entriesOf(folder.path()).size(), c.existing.size() + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Names, PdfOutputPathSave,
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
        NameCase{"noPictureFile", "", {}, "Ausdruck.pdf"},
        // Placeholders in a name are letters like any other.
        NameCase{"percentInName", "/daten/bild%1.dov", {}, "bild%1.dov.pdf"},
        NameCase{
            "percentInNameTaken", "/daten/bild%1.dov", {"bild%1.dov.pdf"}, "bild%1.dov (2).pdf"},
        NameCase{"percentTwoTaken",
                 "/daten/%2 (%1).dov",
                 {"%2 (%1).dov.pdf", "%2 (%1).dov (2).pdf"},
                 "%2 (%1).dov (3).pdf"}),
    testcases::caseName);

// Both saves start from the same path, and the second must notice the file the first has just
// created. The contents are read after both saves, so an overwrite would show as "zwei" in the
// first file.
TEST(PdfOutputPath, twoSavesNeverShareAName) {
    FixtureFolder folder;
    const QString first = PdfOutputPath::forPicture(folder.path(), "Bild.kle");
    const auto one = PdfOutputPath::save(first, "eins");
    const auto two = PdfOutputPath::save(first, "zwei");
    ASSERT_TRUE(one);
    ASSERT_TRUE(two);
    EXPECT_NE(one.value(), two.value());
    EXPECT_TRUE(two.value().endsWith("Bild.kle (2).pdf")) << two.value().toStdString();
    EXPECT_EQ(contentOf(one.value()), "eins");
    EXPECT_EQ(contentOf(two.value()), "zwei");
}

struct CandidateCase {
    const char* name;
    QString first;  // a file name in the fixture folder
    // The number of the attempt: 1 stands for the name without a number, higher values put " (n)"
    // before the last extension.
    int n;
    QString expected;
};

class PdfOutputPathCandidate : public testing::TestWithParam<CandidateCase> {};

TEST_P(PdfOutputPathCandidate, numbersBeforeTheExtensionAndCutsOnlyTheStem) {
    const CandidateCase& c = GetParam();
    FixtureFolder folder;
    // The folder exists but holds no files, so the number comes from n alone and not from names
    // already taken.
    const QString path = PdfOutputPath::candidate(folder.filePath(c.first), c.n);
    EXPECT_EQ(QFileInfo(path).fileName(), c.expected);
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(folder.path()).absoluteFilePath());
    // The limit counts encoded bytes, not characters: 130 ü are 260 bytes in UTF-8.
    EXPECT_LE(QFile::encodeName(QFileInfo(path).fileName()).size(), 255);
}

// A picture name of 252 bytes: with ".pdf" one more than a name may have.
const QString k252 = QString(248, u'a') + QStringLiteral(".dov");

INSTANTIATE_TEST_SUITE_P(
    Names, PdfOutputPathCandidate,
    testing::Values(CandidateCase{"first", "Karte.pdf", 1, "Karte.pdf"},
                    CandidateCase{"second", "Karte.pdf", 2, "Karte (2).pdf"},
                    CandidateCase{"upperCaseExtension", "Karte.PDF", 3, "Karte (3).PDF"},
                    CandidateCase{"noExtension", "druck", 2, "druck (2)"},
                    CandidateCase{"picture", "Bild.dov.pdf", 12, "Bild.dov (12).pdf"},
                    CandidateCase{"placeholders", "%1 %2.pdf", 2, "%1 %2 (2).pdf"},
                    // The stem gives way to the ".pdf" and the number.
                    CandidateCase{"tooLong", k252 + ".pdf", 1, QString(248, u'a') + ".do.pdf"},
                    CandidateCase{"tooLongNumbered", k252 + ".pdf", 2,
                                  QString(247, u'a') + " (2).pdf"},
                    // Two bytes a letter: cut by letters, never inside one.
                    CandidateCase{"tooLongUmlauts", QString(130, u'ü') + ".pdf", 10,
                                  QString(123, u'ü') + " (10).pdf"}),
    testcases::caseName);

/// The bytes of the file `path`, opened by the system's spelling of its name.
QByteArray nativeContentOf(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "<missing>";
    QByteArray content(64, '\0');
    const ssize_t got = ::read(fd, content.data(), content.size());
    ::close(fd);
    return content.left(got < 0 ? 0 : got);
}

struct NativeCase {
    const char* name;
    QByteArray picture;  // the picture's file name, as the system spells it
    QByteArray saved;    // the name its PDF is saved under
};

class PdfOutputPathNative : public testing::TestWithParam<NativeCase> {};

// A name that is no UTF-8 is saved with the picture's bytes, not with replacement characters.
TEST_P(PdfOutputPathNative, thePdfKeepsThePicturesBytes) {
    const NativeCase& c = GetParam();
    FixtureFolder folder;
    const QByteArray expected = folder.nativePath() + '/' + c.saved;
    const auto saved = PdfOutputPath::save(
        PdfOutputPath::forPicture(folder.nativePath(), "/daten/" + c.picture), "neu");
    ASSERT_TRUE(saved) << OutputMessages::text(saved.error().note).toStdString();
    EXPECT_EQ(saved.value(), QFile::decodeName(expected));
    // Read back by the system's bytes: a path made of text would lose them again.
    EXPECT_EQ(nativeContentOf(expected), "neu");
}

INSTANTIATE_TEST_SUITE_P(
    Names, PdfOutputPathNative,
    testing::Values(NativeCase{"notUtf8", "bad\xff\xfe.dov", "bad\xff\xfe.dov.pdf"},
                    NativeCase{"latin1Umlaut", "K\xe4se.dov", "K\xe4se.dov.pdf"},
                    // 252 bytes of which the last letters are no UTF-8: cut a byte at a time.
                    NativeCase{"tooLongNotUtf8", QByteArray(246, 'a') + "\xff\xfe.dov",
                               QByteArray(246, 'a') + "\xff\xfe.do.pdf"},
                    // A letter of UTF-8 at the cut goes whole: no half of it is left.
                    NativeCase{"tooLongCutInsideALetter",
                               QByteArray(250, 'a') + "\xc3\xbc"
                                                      "b",
                               QByteArray(250, 'a') + ".pdf"}),
    testcases::caseName);

TEST(PdfOutputPath, aPictureNameTooLongForAPdfNameIsSavedShortened) {
    FixtureFolder folder;
    folder.write(QString(248, u'a') + ".do.pdf", "alt");
    const auto saved =
        PdfOutputPath::save(PdfOutputPath::forPicture(folder.path(), "/daten/" + k252), "neu");
    ASSERT_TRUE(saved) << OutputMessages::text(saved.error().note).toStdString();
    EXPECT_EQ(QFileInfo(saved.value()).fileName(), QString(247, u'a') + " (2).pdf");
    EXPECT_EQ(contentOf(saved.value()), "neu");
    EXPECT_EQ(contentOf(folder.filePath(QString(248, u'a') + ".do.pdf")), "alt");
}

struct FolderCase {
    const char* name;
    const char* folderBelowFixture;  // relative to a fixture that holds a regular file "datei"
    // A fragment the message must contain. A path that runs into a regular file gets another
    // reason than one that is missing.
    const char* reason;
};

class PdfOutputPathUnwritable : public testing::TestWithParam<FolderCase> {};

// The tests run as root, whom file modes do not stop; a folder path that runs through a
// regular file, or a folder that does not exist, cannot be written by anyone.
TEST_P(PdfOutputPathUnwritable, namesTheFolderAndTheReasonAndCreatesNothing) {
    FixtureFolder fixture;
    fixture.write("datei", "inhalt");
    const QString folder = fixture.filePath(QString::fromUtf8(GetParam().folderBelowFixture));

    const auto saved =
        PdfOutputPath::save(PdfOutputPath::forPicture(folder, "/daten/Bild.dov"), "neu");
    ASSERT_FALSE(saved);
    const QString message = OutputMessages::text(saved.error().note);
    EXPECT_TRUE(message.contains(QStringLiteral("„%1“").arg(QDir(folder).absolutePath())))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromUtf8(GetParam().reason))) << message.toStdString();
    EXPECT_EQ(entriesOf(fixture.path()), QStringList{"datei"});
    EXPECT_EQ(contentOf(fixture.filePath("datei")), "inhalt");
}

INSTANTIATE_TEST_SUITE_P(
    Folders, PdfOutputPathUnwritable,
    testing::Values(FolderCase{"belowARegularFile", "datei/unter", "kein Ordner"},
                    FolderCase{"regularFileAsFolder", "datei", "kein Ordner"},
                    FolderCase{"missingFolder", "fehlt/auch", "Der Ordner ist nicht vorhanden."}),
    testcases::caseName);

TEST(PdfOutputPath, replaceTakesTheNameOfAnExistingFile) {
    FixtureFolder folder;
    const QString path = folder.write("gewaehlt.pdf", "alt");
    const auto replaced = PdfOutputPath::replace(path, "neu");
    ASSERT_TRUE(replaced) << OutputMessages::text(replaced.error().note).toStdString();
    EXPECT_EQ(replaced.value(), QFileInfo(path).absoluteFilePath());
    EXPECT_EQ(contentOf(path), "neu");
    EXPECT_EQ(entriesOf(folder.path()), QStringList{"gewaehlt.pdf"});
}

struct FullDiskCase {
    const char* name;
    bool replacing;
    // How the message must begin: a failed replace names the file, a failed save names the folder.
    const char* opening;
};

class PdfOutputPathFullDisk : public testing::TestWithParam<FullDiskCase> {};

// A full disk is named as such, in German, and leaves neither the new file nor a piece of it.
TEST_P(PdfOutputPathFullDisk, saysTheDiskIsFullAndLeavesTheOldFile) {
    SmallFileSystem disk;
    if (!disk.mounted()) {
        if (qEnvironmentVariable("CI") == QLatin1String("true"))
            FAIL() << disk.whyNot().toStdString();
        GTEST_SKIP() << disk.whyNot().toStdString();
    }
    const QString old = disk.path() + QStringLiteral("/gewaehlt.pdf");
    {
        QFile file(old);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("alt");
    }
    ASSERT_TRUE(disk.fill());
    const QByteArray pdf(64 * 1024, 'p');
    const auto written =
        GetParam().replacing ? PdfOutputPath::replace(old, pdf) : PdfOutputPath::save(old, pdf);
    ASSERT_FALSE(written);
    const QString message = OutputMessages::text(written.error().note);
    EXPECT_TRUE(message.startsWith(QString::fromUtf8(GetParam().opening))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Auf dem Datenträger ist kein Platz mehr.")))
        << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("Unknown"))) << message.toStdString();
    EXPECT_EQ(contentOf(old), "alt");
    EXPECT_EQ(entriesOf(disk.path()), (QStringList{"gewaehlt.pdf", "voll"}));
}

INSTANTIATE_TEST_SUITE_P(Writes, PdfOutputPathFullDisk,
                         testing::Values(FullDiskCase{"replacing", true, "Die PDF-Datei „"},
                                         FullDiskCase{"underAFreeName", false, "In den Ordner „"}),
                         testcases::caseName);

}  // namespace
