// A folder listed on a thread of its own while the window starts: the model takes that listing
// where nothing came or went since it began, and reads the folder again where something did;
// opening a file of the folder shown reads it again only where it changed.

#include "format/backgroundlisting.h"
#include "model/picturemodel.h"
#include "support/fixturefolder.h"
#include "support/graphicbytes.h"
#include "support/printers.h"
#include "support/recordingprintersurface.h"

#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

QStringList names(const std::vector<FileListEntry>& entries) {
    QStringList shown;
    for (const FileListEntry& entry : entries) {
        shown << entry.displayName;
    }
    return shown;
}

/// A folder of b.dov and a.dov, not changed for an hour.
class OldFolder {
public:
    OldFolder() {
        folder_.write(QStringLiteral("b.dov"), GraphicBytes::header(16));
        folder_.write(QStringLiteral("a.dov"), GraphicBytes::header(16));
        age();
    }
    void age() {
        struct stat info {};
        ASSERT_EQ(::stat(folder_.nativePath().constData(), &info), 0);
        const timespec times[2] = {{info.st_mtim.tv_sec - 3600, 0},
                                   {info.st_mtim.tv_sec - 3600, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, folder_.nativePath().constData(), times, 0), 0);
    }
    FixtureFolder& folder() { return folder_; }

private:
    FixtureFolder folder_;
};

TEST(BackgroundListing, listsTheFolderAsFileListingDoes) {
    OldFolder old;
    old.folder().write(QStringLiteral("Z.sty"), GraphicBytes::header(16));
    old.folder().write(QStringLiteral("nicht.txt"), QByteArray("x"));
    BackgroundListing started(old.folder().nativePath());
    EXPECT_TRUE(started.pending());
    const auto listing = started.take();
    ASSERT_TRUE(listing);
    EXPECT_EQ(names(listing.value()), (QStringList{"a.dov", "b.dov", "Z.sty"}));
    EXPECT_FALSE(started.pending());
}

TEST(BackgroundListing, tellsAFolderThatCannotBeRead) {
    BackgroundListing started("/nonexistent/folder/for/the/listing");
    const auto listing = started.take();
    ASSERT_FALSE(listing);
    EXPECT_EQ(listing.error().kind, FileError::Kind::FolderUnreadable);
}

TEST(BackgroundListing, isTakenByTheModelWhereNothingChanged) {
    OldFolder old;
    RecordingPrinterSurface printer;
    PictureModel model(printer);
    BackgroundListing started(old.folder().nativePath());
    const PictureModel::Listing listing = model.openFolder(old.folder().nativePath(), &started);
    EXPECT_FALSE(started.pending());
    EXPECT_TRUE(listing.anew);
    EXPECT_EQ(names(listing.entries), (QStringList{"a.dov", "b.dov"}));
}

// A file made after the listing began, before the window takes it, is listed all the same.
TEST(BackgroundListing, aFileMadeSinceIsListed) {
    OldFolder old;
    RecordingPrinterSurface printer;
    PictureModel model(printer);
    BackgroundListing started(old.folder().nativePath());
    old.folder().write(QStringLiteral("neu.dov"), GraphicBytes::header(16));
    const PictureModel::Listing listing = model.openFolder(old.folder().nativePath(), &started);
    EXPECT_EQ(names(listing.entries), (QStringList{"a.dov", "b.dov", "neu.dov"}));
}

TEST(BackgroundListing, aListingOfAnotherFolderIsLeftAlone) {
    OldFolder old;
    OldFolder other;
    RecordingPrinterSurface printer;
    PictureModel model(printer);
    BackgroundListing started(other.folder().nativePath());
    other.folder().write(QStringLiteral("x.dov"), GraphicBytes::header(16));
    other.age();
    const PictureModel::Listing listing = model.openFolder(old.folder().nativePath(), &started);
    EXPECT_TRUE(started.pending());
    EXPECT_EQ(names(listing.entries), (QStringList{"a.dov", "b.dov"}));
}

// Opening a file of the folder shown: nothing to take where nothing changed, and a file made a
// moment ago is there.
TEST(BackgroundListing, openingAFileOfTheFolderShownRelistsOnlyAChangedFolder) {
    OldFolder old;
    RecordingPrinterSurface printer;
    PictureModel model(printer);
    model.openFolder(old.folder().nativePath());
    const PictureModel::Opened same = model.open(old.folder().nativePath() + "/a.dov");
    EXPECT_FALSE(same.problem);
    EXPECT_FALSE(same.listing.anew);
    EXPECT_TRUE(same.listing.steps.empty());

    old.folder().write(QStringLiteral("neu.dov"), GraphicBytes::header(16));
    const PictureModel::Opened made = model.open(old.folder().nativePath() + "/neu.dov");
    EXPECT_FALSE(made.problem);
    ASSERT_EQ(made.listing.steps.size(), 1U);
    EXPECT_EQ(names(made.listing.steps.front().inserted), QStringList{"neu.dov"});
}

}  // namespace
