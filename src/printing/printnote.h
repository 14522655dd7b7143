#pragma once

#include <QSizeF>
#include <QString>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

/// What a printer surface tells about a document, as a value: what happened and the names and
/// figures that go with it. The surface never words it; src/messages does.
struct PrintNote {
    enum class Kind {
        /// Nothing to tell.
        None,
        /// A surface's own words for a failure, in `detail`, as they are (a test's surface).
        Reported,

        // How a document that reached something ended.
        /// Handed to the queue `printer` as the print system's job number `job`.
        JobHanded,
        /// Saved as the PDF file `path`.
        SavedAsPdf,
        /// Saved as `path`, since the file `otherPath` chosen for it exists.
        SavedBeside,
        /// Saved as `path` for want of a printer; causes[0] says why there is none.
        SavedForWantOfPrinter,
        /// Saved as `path` in the documents folder for want of a printer (causes[0]) and since
        /// the picture's folder cannot take it (causes[1]).
        SavedInDocuments,
        /// The printer dialog was cancelled.
        Cancelled,

        // Why there is no printer to print on, or why it cannot print now.
        NoPrinterSetUp,
        NoPrinterChosen,
        /// libcups cannot be loaded: `detail` is the loader's reason.
        NoLibrary,
        /// libcups loaded, but lacks the function the loader names in `detail`.
        LibraryIncomplete,
        /// No connection to the scheduler at `detail`.
        PrintSystemUnreachable,
        /// The scheduler at `detail` gave no answer for `count` seconds.
        PrintSystemSilent,
        /// The scheduler did not list its queues; `status` and `detail` are its IPP status and
        /// its text.
        QueuesNotListed,
        /// The queue `printer` cannot be asked for (`status`, `detail`).
        PrinterNotFound,
        /// The queue `printer` is stopped; `detail` is its state message, if any.
        PrinterStopped,
        /// The queue `printer` accepts no jobs; `detail` is its state message, if any.
        PrinterNotAccepting,

        // Why a document did not reach the printer.
        /// The queue `printer` refused to make the job (`status`, `detail`).
        JobNotAccepted,
        /// The job could not be sent to `printer` (`status`, `detail`).
        JobNotTransferred,
        /// `printer` refused the document once it was sent (`status`, `detail`).
        JobRejected,
        /// The job for `printer` was not handed over; causes[0] says why.
        JobNotHandedOver,
        /// The job for `printer` cannot be prepared; causes[0] says why.
        JobNotPrepared,
        /// The spool folder `folder` (named in TMPDIR) does not exist.
        SpoolFolderMissing,
        /// No spool file can be made in `folder`: errno `error`.
        SpoolNotCreated,
        /// The spool file `path` was not written whole: errno `error`.
        SpoolIncomplete,
        /// The spool file `path` lacks its end.
        SpoolWithoutEnd,
        /// The spool file for `printer` cannot be read.
        SpoolUnreadable,
        /// The print preview cannot be painted.
        PreviewNotPainted,
        /// The PDF output cannot begin.
        PdfNotBegun,
        /// The parts a page was painted in could not be joined into one page of the PDF.
        PdfPartsNotJoined,
        /// The page that shows its grid four times cannot be made one page of the PDF
        /// (`detail`: the PDF library's words).
        FormNotPlaced,

        // Why no PDF file was written.
        /// No PDF can be written into `folder`: errno `error`.
        PdfFolderNotWritable,
        /// In `folder` every name from `path` to `otherPath` is taken.
        PdfNamesTaken,
        /// The PDF file `path` cannot be written: errno `error`.
        PdfNotWritable,
        /// Two failures, causes[0] and causes[1], one after the other.
        Both,
        /// No printer is set up and no PDF can be saved; causes[0] says why not.
        NoPrinterNoPdf,
        /// No printer (causes[0]) and no PDF file either (causes[1]).
        NoPdfEither,

        // Why the picture does not fit a page.
        /// The scale `scale` (x1, y1, x2, y2) of the destination (`printer`, `target`) has no
        /// area.
        ScaleWithoutArea,
        /// The picture `path` with the grid `scale` gives cells smaller than one dot on the
        /// printable area `area` (points) of the page size `detail` at `count` dpi.
        CellsBelowDot,
        /// The picture `path` would put more than `count` texts on its page.
        TooManyTexts,
        /// Nothing was output since the last document.
        NothingToPrint,
    };

    PrintNote() = default;
    /// A note of `kind`, on the queue `printer` where it concerns one.
    explicit PrintNote(Kind kind, QString printer = {}) : kind(kind), printer(std::move(printer)) {}

    /// Where a document goes, for notes that name it.
    enum class Target {
        /// The queue or file `printer`.
        Named,
        /// The print preview.
        Preview,
        /// A PDF file named after the picture, for want of a printer.
        PdfForPicture,
    };

    Kind kind = Kind::None;
    /// A queue, or the queue or file a destination's problems are reported under.
    QString printer;
    Target target = Target::Named;
    QString path;
    QString otherPath;
    QString folder;
    /// What the system said in its own words: CUPS's text, libcups's loader, a server's name.
    QString detail;
    /// A font family: for TooManyTexts, the one without a bold face whose bold is drawn twice.
    QString family;
    /// The print system's job number.
    int job = 0;
    /// The system's errno.
    int error = 0;
    /// The IPP status CUPS reported.
    int status = 0;
    std::int64_t count = 0;
    std::array<double, 4> scale{};
    QSizeF area;
    /// What led to it, for notes that tell of more than one thing.
    std::vector<PrintNote> causes;

    explicit operator bool() const { return kind != Kind::None; }
};
