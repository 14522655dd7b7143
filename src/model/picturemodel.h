#pragma once

#include "format/fileerror.h"
#include "format/filelisting.h"
#include "format/folderstamp.h"
#include "format/opentarget.h"
#include "format/progress.h"
#include "format/result.h"
#include "model/listingdiff.h"
#include "model/picturestate.h"
#include "preview/preview.h"
#include "printing/printcommand.h"
#include "printing/printersurface.h"
#include "printing/printkind.h"
#include "printing/printproblem.h"

#include <QByteArray>
#include <QObject>

#include <cstdint>
#include <optional>
#include <vector>

class BackgroundListing;
class FolderWatch;
class PictureSurface;
struct PrintReport;
struct PrintRequest;

/// The picture the window shows and prints, without the window: the folder the list shows and
/// follows, the chosen picture and what its preview hands to the prints, the preview, the
/// prints and the check before a print preview. Every step returns what it found as a value;
/// the window shows it and words it.
///
/// The choice follows its file: a chosen file that is renamed in the folder stays chosen under
/// its new name; once it has left the list for good (deleted, or the list shows another folder)
/// nothing is chosen, and no print reads it.
class PictureModel : public QObject {
    Q_OBJECT

public:
    /// What became of the chosen picture with a new listing.
    enum class Choice {
        /// Still chosen under its name, or nothing was chosen.
        Kept,
        /// Renamed in the folder: chosen under its new name (`chosenName`).
        Renamed,
        /// Gone from the list: nothing is chosen any more.
        Cleared,
    };

    /// A listing of the folder and how the list gets there from what it showed.
    struct Listing {
        /// Whether the list is to show `entries` anew (another folder); else it takes `steps`.
        bool anew = false;
        std::vector<FileListEntry> entries;
        std::vector<ListingDiff::Step> steps;
        /// Why the folder cannot be read, the first time in a row that it cannot (the list then
        /// shows nothing).
        std::optional<FileError> newFailure;
        Choice choice = Choice::Kept;
        /// The chosen entry's name where `choice` is Renamed.
        QByteArray chosenName;
    };

    /// What a path to open names, and the folder's listing where it names one.
    struct Opened {
        /// Why the path cannot be opened; the list stays as it was.
        std::optional<FileError> problem;
        /// The path as a message names it: absolute, as the system reads it.
        QString shownPath;
        OpenTarget target;
        Listing listing;
    };

    /// Prints go to `printer`, which must outlive the model.
    explicit PictureModel(PrinterSurface& printer, QObject* parent = nullptr);
    ~PictureModel() override;

    const PictureState& state() const { return state_; }
    /// The folder the list shows, in the system's encoding.
    const QByteArray& nativeFolder() const { return nativeFolder_; }

    /// Shows and follows `nativeFolder` from now on: its listing, shown anew. A picture chosen
    /// in another folder is chosen no more. Where `started` lists the same folder and nothing
    /// came or went since it began, its listing is taken instead of reading the folder again.
    Listing openFolder(QByteArray nativeFolder, BackgroundListing* started = nullptr);
    /// The folder as it is now, as steps from what was listed before; what the window does
    /// when folderChanged() tells it to.
    Listing relist();
    /// What `nativePath` names, and where it is a folder or a file in one, that folder's
    /// listing: relisted where the list shows it already (kept as it is where nothing came or
    /// went since it was listed), else opened.
    Opened open(const QByteArray& nativePath);
    /// The folder a window for these command-line paths starts in: the first path's folder
    /// where it can be read, else the process's current folder.
    static QByteArray startFolder(const QList<QByteArray>& nativePaths);

    /// The preview of the listed `entry` on the two surfaces: it becomes the chosen picture.
    PreviewResult preview(const FileListEntry& entry, PictureSurface& ausgabe,
                          PictureSurface& bild1, const Progress& progress = {});

    /// The picture a print prints now.
    PrintPicture printPicture() const { return {state_.picture, state_.imageExtentOrZero()}; }
    /// Why a print of the chosen picture with `request` would stop before it begins.
    std::optional<PrintProblem> checkPrint(const PrintRequest& request) const;
    /// Prints the chosen picture with `request`; with `askForPrinter` the printer dialog first.
    /// A print that reaches its end tells `report`, where given, what it laid out.
    Result<PrinterSurface::Outcome, PrintProblem> print(PrintKind kind, const PrintRequest& request,
                                                        bool askForPrinter,
                                                        const Progress& progress = {},
                                                        PrintReport* report = nullptr);
    /// Prints the chosen picture with `request` as the poster `poster`, as print() does.
    Result<PrinterSurface::Outcome, PrintProblem> printPoster(const PosterRequest& poster,
                                                              const PrintRequest& request,
                                                              bool askForPrinter,
                                                              const Progress& progress = {},
                                                              PrintReport* report = nullptr);

signals:
    /// The folder changed: relist() brings the list up to date.
    void folderChanged();

private:
    /// The folder's entries now; none where it cannot be read, `newFailure` then set the first
    /// time in a row.
    std::vector<FileListEntry> listFolder(std::optional<FileError>& newFailure);
    /// The entries of `listing`, as listFolder() hands them on.
    std::vector<FileListEntry> takeListing(Result<std::vector<FileListEntry>, FileError> listing,
                                           std::optional<FileError>& newFailure);
    /// What became of the chosen picture in the listing `listing` of its folder.
    Choice follow(Listing& listing);
    /// The chosen file's identity on disk, so that it is found again after a rename: its inode,
    /// and its size and time of change, since a file made after the chosen one was deleted may
    /// get the same inode.
    struct Identity {
        bool known = false;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t size = 0;
        std::int64_t modifiedSeconds = 0;
        std::int64_t modifiedNanoseconds = 0;
        bool operator==(const Identity&) const = default;
    };
    static Identity identify(const QByteArray& nativePath);

    PrinterSurface& printer_;
    PictureState state_;
    QByteArray nativeFolder_;
    /// The chosen picture's name in the folder and its identity; empty while none is chosen.
    QByteArray chosenName_;
    Identity chosenIdentity_;
    /// The entries as last listed, which the list shows, and the folder's stamp taken before
    /// that listing was read.
    std::vector<FileListEntry> listed_;
    FolderStamp listedStamp_;
    /// Whether the last listing of the folder failed, so that a folder that stays unreadable
    /// is reported once.
    bool listingFailed_ = false;
    FolderWatch* watch_ = nullptr;
};
