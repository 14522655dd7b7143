/*
 * Keeps one folder's listing, and the file chosen from it, in step with the disk, and hands that
 * file to the prints. openFolder() and relist() read the entries, store them in listed_ and only
 * then call follow(), which judges the choice by listed_ and by the steps of the listing.
 * preview() makes the choice that follow() later looks for. A stamp kept with the entries lets
 * open() tell whether the folder has to be read again.
 */
#include "model/picturemodel.h"

#include "format/backgroundlisting.h"
#include "model/folderwatch.h"
#include "printing/printrequest.h"

#include <QFile>

#include <sys/stat.h>

#include <algorithm>
#include <utility>

PictureModel::PictureModel(PrinterSurface& printer, QObject* parent)
    : QObject(parent), printer_(printer), watch_(new FolderWatch(this)) {
    // Signal to signal: nothing is read here, and the list stays as it is until relist() is
    // called.
    connect(watch_, &FolderWatch::changed, this, &PictureModel::folderChanged);
}

PictureModel::~PictureModel() = default;

PictureModel::Identity PictureModel::identify(const QByteArray& nativePath) {
    struct stat info {};
    // stat follows symbolic links, so a link is identified by the file it leads to. On failure
    // `known` stays false.
    if (::stat(nativePath.constData(), &info) != 0) {
        return {};
    }
    return {true,
            static_cast<std::uint64_t>(info.st_dev),
            static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::int64_t>(info.st_size),
            static_cast<std::int64_t>(info.st_mtim.tv_sec),
            static_cast<std::int64_t>(info.st_mtim.tv_nsec)};
}

std::vector<FileListEntry> PictureModel::listFolder(std::optional<FileError>& newFailure) {
    // The stamp comes before the reading: a file that arrives while the folder is read then makes
    // the stamp outdated, and open() lists again. Taken afterwards, the stamp would cover a file
    // the entries lack.
    listedStamp_ = FolderStamp::of(nativeFolder_);
    return takeListing(FileListing::list(nativeFolder_), newFailure);
}

std::vector<FileListEntry> PictureModel::takeListing(
    Result<std::vector<FileListEntry>, FileError> listing, std::optional<FileError>& newFailure) {
    if (!listing) {
        listedStamp_ = {};
        // Of two failures in a row only the first sets newFailure. A listing that works in between
        // resets the flag, so the next failure is told again.
        if (!listingFailed_) {
            listingFailed_ = true;
            newFailure = listing.error();
        }
        return {};
    }
    listingFailed_ = false;
    return std::move(listing).value();
}

PictureModel::Listing PictureModel::openFolder(QByteArray nativeFolder,
                                               BackgroundListing* started) {
    // Compared before the move below overwrites the old folder. Only the name is cleared here;
    // follow() sees it empty, empties the picture too and answers Cleared.
    if (nativeFolder != nativeFolder_) {
        // The chosen picture leaves the list with its folder.
        chosenName_.clear();
    }
    nativeFolder_ = std::move(nativeFolder);
    watch_->watch(nativeFolder_);
    listingFailed_ = false;
    Listing listing;
    listing.anew = true;
    // The watch is armed by now: what comes after this look is told by it, what came before
    // has moved the folder's stamp.
    if (started != nullptr && started->pending() && started->folder() == nativeFolder_ &&
        started->stamp().stillHolds(nativeFolder_)) {
        // Set before takeListing(), which drops the stamp again if the started listing failed.
        listedStamp_ = started->stamp();
        listing.entries = takeListing(started->take(), listing.newFailure);
    } else {
        listing.entries = listFolder(listing.newFailure);
    }
    watch_->rearm();
    listed_ = listing.entries;
    // The steps are empty here, so follow() can keep or clear the choice but cannot find a rename.
    listing.choice = follow(listing);
    return listing;
}

PictureModel::Listing PictureModel::relist() {
    Listing listing;
    std::vector<FileListEntry> entries = listFolder(listing.newFailure);
    // Re-armed whether the listing worked or not: a folder made anew at the path is followed.
    watch_->rearm();
    // Needs the old listed_, so it comes before the assignment below. A folder that cannot be read
    // gives no entries: three listed files then become one step that removes three at row 0, and
    // the choice is cleared.
    listing.steps = ListingDiff::between(listed_, entries);
    listed_ = std::move(entries);
    listing.choice = follow(listing);
    return listing;
}

PictureModel::Choice PictureModel::follow(Listing& listing) {
    if (chosenName_.isEmpty()) {
        // A picture without a name is left over from a change of folder. It is emptied once; the
        // next call answers Kept.
        if (state_.picture.isEmpty()) {
            return Choice::Kept;
        }
        state_.picture = {};
        return Choice::Cleared;
    }
    const auto named = [this](const FileListEntry& entry) {
        return entry.nativeName == chosenName_;
    };
    // The name decides before the identity: another file put in place under the chosen name stays
    // chosen, and its identity is taken over.
    if (std::any_of(listed_.begin(), listed_.end(), named)) {
        // Written since, it is still the one to find after a rename.
        chosenIdentity_ = identify(state_.picture.nativePath);
        return Choice::Kept;
    }
    // A name that came as the chosen one went, for the same file: renamed. Only the entries
    // that came are looked at, so a large folder costs nothing more.
    if (chosenIdentity_.known) {
        for (const ListingDiff::Step& step : listing.steps) {
            for (const FileListEntry& entry : step.inserted) {
                const PictureFile candidate =
                    PictureFile::join(QFile::decodeName(nativeFolder_), entry.displayName,
                                      nativeFolder_, entry.nativeName);
                // Both sides must be known: two failed stats give equal default identities, which
                // is why the chosen one is checked first. If "a" is renamed to "b", a step inserts
                // "b" with the same inode, size and time, and it matches. If it was also written
                // to since its identity was taken, it does not match and the choice is cleared.
                if (identify(candidate.nativePath) == chosenIdentity_) {
                    chosenName_ = entry.nativeName;
                    state_.picture = candidate;
                    listing.chosenName = chosenName_;
                    return Choice::Renamed;
                }
            }
        }
    }
    chosenName_.clear();
    chosenIdentity_ = {};
    state_.picture = {};
    return Choice::Cleared;
}

PictureModel::Opened PictureModel::open(const QByteArray& nativePath) {
    Opened opened;
    const auto resolved = OpenTarget::resolve(nativePath);
    if (!resolved) {
        opened.problem = resolved.error();
        opened.shownPath =
            QFile::decodeName(OpenTarget::absolute(nativePath, FileListing::currentFolder()));
        return opened;
    }
    opened.target = resolved.value();
    // A folder shown already: its list as it is now, which may hold a file made a moment ago,
    // and the chosen entry as it was.
    // Where nothing came or went since the list was read, it is kept as it is, not read again.
    if (opened.target.nativeFolder != nativeFolder_ || listingFailed_) {
        // A folder whose last listing failed takes this way too: openFolder() resets
        // listingFailed_, so opening it by hand reports the failure again, where relist() would
        // stay silent.
        opened.listing = openFolder(opened.target.nativeFolder);
    } else if (listedStamp_.stillHolds(nativeFolder_)) {
        // With neither `anew` nor steps the list stays as it is. follow() still runs, to renew the
        // identity of a chosen file that was written to.
        opened.listing.choice = follow(opened.listing);
    } else {
        opened.listing = relist();
    }
    return opened;
}

QByteArray PictureModel::startFolder(const QList<QByteArray>& nativePaths) {
    if (!nativePaths.isEmpty()) {
        // Only the first path counts; where it cannot be resolved, the later ones are not tried.
        if (const auto target = OpenTarget::resolve(nativePaths.first())) {
            return target.value().nativeFolder;
        }
    }
    return FileListing::currentFolder();
}

PreviewResult PictureModel::preview(const FileListEntry& entry, PictureSurface& ausgabe,
                                    PictureSurface& bild1, const Progress& progress) {
    const PreviewRequest request{QFile::decodeName(nativeFolder_), entry.displayName, nativeFolder_,
                                 entry.nativeName};
    PreviewResult result = Preview::run(request, state_.lastInkBit, ausgabe, bild1, progress);
    state_.picture = result.picture;
    state_.lastInkBit = result.lastInkBit;
    // A preview that yields no extent leaves the one of an earlier preview in place, and
    // printPicture() hands that on.
    if (result.imageExtent) {
        state_.imageExtent = result.imageExtent;
    }
    chosenName_ = entry.nativeName;
    // Reads the path from state_.picture, so it must follow that assignment. Taken after the
    // preview has run, it describes the file as it is by then.
    chosenIdentity_ = identify(state_.picture.nativePath);
    return result;
}

std::optional<PrintProblem> PictureModel::checkPrint(const PrintRequest& request) const {
    // The check needs the file alone; the extent goes only to the prints themselves.
    return PrintCommand::check(request, state_.picture);
}

Result<PrinterSurface::Outcome, PrintProblem> PictureModel::print(PrintKind kind,
                                                                  const PrintRequest& request,
                                                                  bool askForPrinter,
                                                                  const Progress& progress,
                                                                  PrintReport* report) {
    return PrintCommand::run(kind, request, printPicture(), askForPrinter, printer_, progress,
                             report);
}

Result<PrinterSurface::Outcome, PrintProblem> PictureModel::printPoster(const PosterRequest& poster,
                                                                        const PrintRequest& request,
                                                                        bool askForPrinter,
                                                                        const Progress& progress,
                                                                        PrintReport* report) {
    return PrintCommand::runPoster(poster, request, printPicture(), askForPrinter, printer_,
                                   progress, report);
}
