/*
 * Drives the picture model against real folders on disk and checks what it reports when files or
 * the folder itself change behind it. The parameterised cases share one path: the fixture opens a
 * folder and previews b.dov, a case changes the disk, relist() tells what became of the choice,
 * and a print shows which file is really read. Further tests cover changing folders, unreadable
 * folders and opening by path. The last group waits for folderChanged in an event loop before
 * relisting, since the model learns of those changes by signal.
 */
#include "model/picturemodel.h"
#include "support/printers.h"

#include "printing/printrequest.h"
#include "support/fixturefolder.h"
#include "support/graphicbytes.h"
#include "support/recordingpicturesurface.h"
#include "support/recordingprintersurface.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

namespace {

// The last inked byte is at offset 20, so in rows of 16 bytes the ink ends in row 20 / 16 + 1 = 2,
// although 64 bytes of data follow the header.
QByteArray picture() {
    return GraphicBytes::header(16) + GraphicBytes::data(64, {{0, 0xFF}, {20, 0x81}});
}

// Complete enough to print whenever a picture is chosen, so a NoPicture answer in these tests
// comes from the missing choice and not from the request.
const PrintRequest kRequest{QStringLiteral("Ab"), QStringLiteral("Arial"), QStringLiteral("10"),
                            QStringLiteral("normal"), false};

// Keeps the order of the entries, so comparing the result checks the sorting of the list as well
// as its contents.
QStringList names(const std::vector<FileListEntry>& entries) {
    QStringList shown;
    for (const FileListEntry& entry : entries) {
        shown << entry.displayName;
    }
    return shown;
}

/// A folder of three pictures with the model following it and b.dov chosen.
class ModelFixture {
public:
    // Uses EXPECT_ throughout, because the fatal ASSERT_ macros return a value expression and
    // don't compile in a constructor.
    ModelFixture() : model_(printer_) {
        for (const char* name : {"a.dov", "b.dov", "c.dov"}) {
            folder_.write(QLatin1String(name), picture());
        }
        const PictureModel::Listing listing = model_.openFolder(folder_.nativePath());
        EXPECT_EQ(names(listing.entries), (QStringList{"a.dov", "b.dov", "c.dov"}));
        // The preview is what makes b.dov the choice; it also fills imageExtent in the state,
        // which the choice tests later compare before and after a change.
        const PreviewResult result =
            model_.preview({QStringLiteral("b.dov"), "b.dov"}, ausgabe_, bild1_);
        EXPECT_FALSE(result.problem);
        EXPECT_EQ(model_.state().picture.selectedPath, path("b.dov"));
        EXPECT_TRUE(model_.state().imageExtent.has_value());
    }

    QString path(const QString& name) const { return folder_.filePath(name); }
    PictureModel& model() { return model_; }
    RecordingPrinterSurface& printer() { return printer_; }
    const FixtureFolder& folder() const { return folder_; }

private:
    // The order of these members matters: model_ is constructed from printer_, so the printer must
    // come before it and outlive it, and the folder outlives both.
    FixtureFolder folder_;
    RecordingPrinterSurface printer_;
    PictureModel model_;
    RecordingPictureSurface ausgabe_;
    RecordingPictureSurface bild1_;
};

// A failed ASSERT_ here leaves only this helper; the calling test is marked failed but runs on.
// The file is closed when the function returns, so the caller can list or rename it at once.
void writePicture(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(picture()), picture().size());
}

// Calls std::rename instead of QFile::rename, which refuses a target that exists. The case
// replacedAsEditorsSave needs the rename to replace b.dov in one step. It works for folders too.
void rename(const QString& from, const QString& to) {
    ASSERT_EQ(std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()),
              0);
}

// One change to the disk, made after b.dov was previewed and before the model relists, with the
// answer expected from that relist.
struct ChoiceCase {
    const char* name;
    std::function<void(ModelFixture&)> change;
    PictureModel::Choice choice;
    /// The chosen picture's name afterwards; empty where none is chosen.
    QString chosen;
};

class PictureModelChoice : public testing::TestWithParam<ChoiceCase> {};

// The extent and the last ink bit are taken before the change, so the comparison after relist()
// shows that a lost or renamed choice doesn't disturb them.
TEST_P(PictureModelChoice, followsTheChosenFile) {
    const ChoiceCase& c = GetParam();
    ModelFixture fixture;
    const auto extent = fixture.model().state().imageExtent;
    const auto lastInkBit = fixture.model().state().lastInkBit;
    c.change(fixture);
    const PictureModel::Listing listing = fixture.model().relist();
    EXPECT_EQ(listing.choice, c.choice);
    if (c.chosen.isEmpty()) {
        EXPECT_TRUE(fixture.model().state().picture.isEmpty());
    } else {
        EXPECT_EQ(fixture.model().state().picture, PictureFile::fromPath(fixture.path(c.chosen)));
    }
    // The listing's chosenName is compared only for a rename, where the caller needs the new name
    // to select the entry again.
    if (c.choice == PictureModel::Choice::Renamed) {
        EXPECT_EQ(listing.chosenName, c.chosen.toUtf8());
    }
    // What the preview found stays for the next print; only the choice goes.
    EXPECT_EQ(fixture.model().state().imageExtent, extent);
    EXPECT_EQ(fixture.model().state().lastInkBit, lastInkBit);

    // The print reads the chosen file under its name now, or says that none is chosen.
    const auto printed = fixture.model().print(PrintKind::SingleSheet, kRequest, false);
    if (c.chosen.isEmpty()) {
        ASSERT_FALSE(printed);
        EXPECT_EQ(printed.error().kind, PrintProblem::Kind::NoPicture);
    } else {
        ASSERT_TRUE(printed);
        EXPECT_EQ(fixture.printer().documentName(), fixture.path(c.chosen));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, PictureModelChoice,
    testing::Values(
        ChoiceCase{"nothingHappened", [](ModelFixture&) {}, PictureModel::Choice::Kept, "b.dov"},
        ChoiceCase{"anotherFileVanishes",
                   [](ModelFixture& f) { ASSERT_TRUE(QFile::remove(f.path("a.dov"))); },
                   PictureModel::Choice::Kept, "b.dov"},
        ChoiceCase{"renamed", [](ModelFixture& f) { rename(f.path("b.dov"), f.path("z.dov")); },
                   PictureModel::Choice::Renamed, "z.dov"},
        ChoiceCase{"renamedToAnotherKind",
                   [](ModelFixture& f) { rename(f.path("b.dov"), f.path("b.kle")); },
                   PictureModel::Choice::Renamed, "b.kle"},
        ChoiceCase{"renamedOutOfTheList",
                   [](ModelFixture& f) { rename(f.path("b.dov"), f.path("b.txt")); },
                   PictureModel::Choice::Cleared,
                   {}},
        ChoiceCase{"deleted",
                   [](ModelFixture& f) { ASSERT_TRUE(QFile::remove(f.path("b.dov"))); },
                   PictureModel::Choice::Cleared,
                   {}},
        ChoiceCase{"deletedAndAnotherComes",
                   [](ModelFixture& f) {
                       // The new d.dov holds the same bytes as the deleted b.dov. Equal content
                       // must not make the model take it for the old file under a new name.
                       ASSERT_TRUE(QFile::remove(f.path("b.dov")));
                       f.folder().write(QStringLiteral("d.dov"), picture());
                   },
                   PictureModel::Choice::Cleared,
                   {}},
        ChoiceCase{"replacedAsEditorsSave",
                   [](ModelFixture& f) {
                       // Writes the new content beside the picture and moves it over b.dov. The
                       // name then belongs to another file on disk, yet the choice has to be kept,
                       // because the name still stands in the list.
                       f.folder().write(QStringLiteral("b.neu"), picture());
                       rename(f.path("b.neu"), f.path("b.dov"));
                   },
                   PictureModel::Choice::Kept, "b.dov"},
        ChoiceCase{
            "theFolderIsRemoved",
            [](ModelFixture& f) { ASSERT_TRUE(QDir(f.folder().path()).removeRecursively()); },
            PictureModel::Choice::Cleared,
            {}}),
    testcases::caseName);

TEST(PictureModel, anotherFolderLetsGoOfTheChoice) {
    ModelFixture fixture;
    FixtureFolder other;
    other.write(QStringLiteral("b.dov"), picture());
    // Both folders hold a b.dov with equal bytes, so only the folder tells the two files apart.
    const PictureModel::Listing listing = fixture.model().openFolder(other.nativePath());
    EXPECT_TRUE(listing.anew);
    EXPECT_EQ(names(listing.entries), QStringList{"b.dov"});
    // A file of the same name there is another file: nothing is chosen.
    EXPECT_EQ(listing.choice, PictureModel::Choice::Cleared);
    EXPECT_TRUE(fixture.model().state().picture.isEmpty());
    EXPECT_EQ(fixture.model().checkPrint(kRequest)->kind, PrintProblem::Kind::NoPicture);
}

TEST(PictureModel, aFolderThatStaysUnreadableIsReportedOnce) {
    ModelFixture fixture;
    ASSERT_TRUE(QDir(fixture.folder().path()).removeRecursively());
    const PictureModel::Listing first = fixture.model().relist();
    ASSERT_TRUE(first.newFailure.has_value());
    EXPECT_EQ(first.newFailure->kind, FileError::Kind::FolderUnreadable);
    // Nothing changed since the first relist, so the same failure must not be handed out again;
    // otherwise a window that relists on each signal would repeat its message.
    EXPECT_FALSE(fixture.model().relist().newFailure.has_value());
    // Made again, it lists again; gone once more, it is reported once more.
    ASSERT_TRUE(QDir().mkpath(fixture.folder().path()));
    fixture.folder().write(QStringLiteral("n.dov"), picture());
    const PictureModel::Listing back = fixture.model().relist();
    EXPECT_FALSE(back.newFailure.has_value());
    // The failure had emptied the list, so the return of the folder is a single insertion of
    // n.dov, without removals of the three old names.
    ASSERT_EQ(back.steps.size(), 1u);
    EXPECT_EQ(names(back.steps.front().inserted), QStringList{"n.dov"});
    ASSERT_TRUE(QDir(fixture.folder().path()).removeRecursively());
    EXPECT_TRUE(fixture.model().relist().newFailure.has_value());
}

TEST(PictureModel, opensAFileInAnotherFolderAsItsFoldersListing) {
    ModelFixture fixture;
    FixtureFolder other;
    other.write(QStringLiteral("x.dov"), picture());
    const PictureModel::Opened opened =
        fixture.model().open(QFile::encodeName(other.filePath(QStringLiteral("x.dov"))));
    ASSERT_FALSE(opened.problem.has_value());
    EXPECT_EQ(opened.target.kind, OpenTarget::Kind::ListedFile);
    EXPECT_EQ(opened.target.nativeName, QByteArray("x.dov"));
    EXPECT_TRUE(opened.listing.anew);
    EXPECT_EQ(fixture.model().nativeFolder(), other.nativePath());

    // A relative path to a missing file. The slash that the check expects before "weg" shows that
    // the path is told with a folder in front of it, not as it was typed.
    const PictureModel::Opened missing = fixture.model().open("weg/nicht-da.dov");
    ASSERT_TRUE(missing.problem.has_value());
    EXPECT_TRUE(missing.shownPath.endsWith(QStringLiteral("/weg/nicht-da.dov")));
    // The list stays as it was.
    EXPECT_EQ(fixture.model().nativeFolder(), other.nativePath());
}

// The folder's watch, through the model's signal.

TEST(FolderFollowing, aFolderReplacedUnderItsNameIsFollowed) {
    // An outer folder is needed because the watched folder itself is moved away and made anew
    // under its name.
    FixtureFolder outer;
    const QString watched = outer.filePath(QStringLiteral("wf"));
    ASSERT_TRUE(QDir().mkpath(watched));
    RecordingPrinterSurface printer;
    PictureModel model(printer);
    writePicture(watched + QStringLiteral("/a.dov"));
    EXPECT_EQ(names(model.openFolder(QFile::encodeName(watched)).entries), QStringList{"a.dov"});

    // mv wf wf-away; mkdir wf; cp … wf/b.dov
    rename(watched, outer.filePath(QStringLiteral("wf-away")));
    ASSERT_TRUE(QDir().mkpath(watched));
    writePicture(watched + QStringLiteral("/b.dov"));
    // Created after the changes but before an event loop runs again. QSignalSpy::wait() runs one
    // and succeeds only for a signal emitted during the wait.
    QSignalSpy told(&model, &PictureModel::folderChanged);
    ASSERT_TRUE(told.wait(3000));
    PictureModel::Listing listing = model.relist();
    // A change in the new folder after it was listed is told as well.
    QTest::qWait(400);
    // The pause before this gives late signals of the replacement time to pass, since the next
    // wait() would accept one of them as the news of c.dov.
    writePicture(watched + QStringLiteral("/c.dov"));
    ASSERT_TRUE(told.wait(3000));
    listing = model.relist();
    // Collects the insertions of all steps and looks for c.dov among them, so other insertions in
    // the same relist do no harm.
    QStringList shown;
    for (const ListingDiff::Step& step : listing.steps) {
        shown << names(step.inserted);
    }
    EXPECT_TRUE(shown.contains(QStringLiteral("c.dov"))) << shown.join(' ').toStdString();
    EXPECT_EQ(names(FileListing::list(QFile::encodeName(watched)).value()),
              (QStringList{"b.dov", "c.dov"}));
}

TEST(FolderFollowing, aFolderRemovedAndMadeAgainIsFollowed) {
    FixtureFolder outer;
    const QString watched = outer.filePath(QStringLiteral("wf"));
    ASSERT_TRUE(QDir().mkpath(watched));
    RecordingPrinterSurface printer;
    PictureModel model(printer);
    model.openFolder(QFile::encodeName(watched));

    // rm -rf wf; mkdir wf: the list empties with its one message...
    ASSERT_TRUE(QDir(watched).removeRecursively());
    QSignalSpy told(&model, &PictureModel::folderChanged);
    ASSERT_TRUE(told.wait(3000));
    EXPECT_TRUE(model.relist().newFailure.has_value());
    // ...and shows the new folder's files once there are some.
    ASSERT_TRUE(QDir().mkpath(watched));
    writePicture(watched + QStringLiteral("/neu.dov"));
    bool listed = false;
    // Making the folder and writing the file can be told separately, and a relist after the first
    // signal may still find the folder empty. Up to three signals are followed; three seconds
    // without one end the loop.
    for (int round = 0; round < 3 && !listed; ++round) {
        if (!told.wait(3000)) {
            break;
        }
        const PictureModel::Listing listing = model.relist();
        for (const ListingDiff::Step& step : listing.steps) {
            listed = listed || names(step.inserted).contains(QStringLiteral("neu.dov"));
        }
    }
    EXPECT_TRUE(listed);
}

}  // namespace
