#pragma once

#include "model/picturemodel.h"
#include "model/picturestate.h"
#include "printing/printkind.h"
#include "printing/printrequest.h"

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class FileListBox;
class PictureBox;
class PosterDialog;
class PrintPanel;
class PrintPreview;
class PrinterPage;
class PrinterSurface;
class QAction;
class QLabel;
class QListWidgetItem;
class QMessageBox;

/// Form1, the program's one window: the file list, the two picture surfaces, the print panel
/// and the exit button. What it shows and prints is the picture model's: the window shows what
/// the model says and forwards what the user does.
///
/// Every control carries its name (File1, Ausgabe, ...) as object name. Positions and sizes
/// are kept in twips, 15 to a logical pixel, in tables that read like the window's design.
///
/// The list shows one folder at a time and follows it: files that appear, vanish or are
/// renamed there show up in the list soon after, the chosen entry staying chosen (under its
/// new name where it was renamed), and no preview runs by itself. Once the chosen file has left
/// the list, nothing is chosen and both picture surfaces are cleared. Another folder comes through
/// openFolder, "Ordner öffnen …" (Ctrl+O, or File1's context menu), a path on the command line
/// (open) or a file or folder dropped on the window.
class MainWindow : public QWidget {
    Q_OBJECT

public:
    /// Asks the user for a folder, starting in `start`; an empty answer means none was chosen.
    using FolderDialog = std::function<QString(QWidget* parent, const QString& start)>;

    /// The file list shows `nativeFolder` (in the system's encoding). Fonts and prints go to
    /// `printer`, which must outlive the window; the print preview starts from the page of
    /// `page` where given, and a page set up there goes back to it. Where `started` lists the
    /// same folder, the list takes its listing (see PictureModel::openFolder).
    MainWindow(PrinterSurface& printer, QByteArray nativeFolder, PrinterPage* page = nullptr,
               QWidget* parent = nullptr, BackgroundListing* started = nullptr);
    ~MainWindow() override;

    /// Switches the list to `nativeFolder` and follows it; File1's tooltip names the folder. A
    /// picture chosen in another folder is chosen no more (its row estimate and lastInkBit
    /// stay). A folder that cannot be read leaves the list empty, with a message.
    void openFolder(QByteArray nativeFolder, BackgroundListing* started = nullptr);

    /// What paths on the command line do, and a file or folder dropped on the window; of
    /// several, the first decides. A folder: the list shows it. A text-graphic file: the list
    /// shows its folder, and its entry becomes the chosen one and previews as a click does.
    /// An image (a photo, logo or drawing): the import dialog, whose saved file is then opened.
    /// A file the list would not show: its folder, and a message names the kinds the program
    /// reads. A path that does not exist or cannot be read: a message says why, and the list
    /// stays as it is.
    void open(const QList<QByteArray>& nativePaths);

    /// The folder a window for these command-line paths starts in: the first path's folder
    /// where it can be read, else the process's current folder.
    static QByteArray startFolder(const QList<QByteArray>& nativePaths) {
        return PictureModel::startFolder(nativePaths);
    }

    /// "Ordner öffnen …": asks through the folder dialog, starting in the list's folder, and
    /// opens what was chosen as open() does.
    void chooseFolder();
    /// Replaces the system's folder dialog, which chooseFolder shows otherwise.
    void setFolderDialog(FolderDialog dialog) { folderDialog_ = std::move(dialog); }

    const PictureState& state() const { return model_.state(); }
    const PictureModel& model() const { return model_; }
    /// 1 when the prints show the printer dialog first; Label3 toggles it.
    std::int16_t printerChoice() const;
    /// How long a print runs before its progress dialog with "Abbrechen" appears.
    void setProgressDelay(std::chrono::milliseconds delay) { progressDelay_ = delay; }

    /// "Vorschau …" of a print (a print button's context menu, or its shortcut): reads the
    /// panel now and is refused with the print's own message where the print would be; else
    /// shows the print preview dialog on the printer's page. "Drucken" there closes it and runs
    /// the print the button runs, on the page as set up in the preview.
    void showPrintPreview(PrintKind kind);

    /// "Als Plakat drucken …" (the sheet's print button's context menu, or its shortcut):
    /// refused with the print's own message where "Drucken" would be; else the poster dialog,
    /// whose "Drucken" prints the poster as "Drucken" prints the sheet, the progress counting
    /// the sheets.
    void showPosterDialog();

signals:
    /// The poster dialog is about to be shown; lets a caller see it, print from it or close it.
    void posterDialogShown(PosterDialog* dialog);
    /// A message box is about to be shown; lets a caller see or close it.
    void messageShown(QMessageBox* box);
    /// A print preview is about to be shown; lets a caller see it, print from it or close it.
    void printPreviewShown(PrintPreview* preview);

protected:
    void closeEvent(QCloseEvent* event) override;
    /// Only drags of local files and folders are taken, as a copy or a link.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildControls(PrinterSurface& printer);
    /// Shows a listing of the model's: the entries, what became of the choice, a failure.
    void showListing(PictureModel::Listing listing);
    /// Brings File1 up to date with the folder after a change there.
    void refreshFileList();
    void openPath(const QByteArray& nativePath);
    /// Once the window is on the screen, a preview of the program's own picture, drawn where
    /// nobody sees it: the user's first preview is then as quick as the next.
    void rehearsePreview();
    /// Takes a page set up in `preview` over as the printer's page.
    void keepPreviewPage(const PrintPreview& preview);
    void runPreview(QListWidgetItem* item);
    void runPrint(PrintKind kind);
    void runPosterPrint(const PosterRequest& poster, const PrintRequest& request);
    /// The poster's print preview of `poster` with `request`; true where its "Drucken" closed it.
    bool showPosterPreview(const PosterRequest& poster, const PrintRequest& request);
    /// The panel's values where a print of them can begin, after the list is brought up to
    /// date; else none, and the print's message is shown.
    std::optional<PrintRequest> checkedRequest();
    /// The printable area of the page the prints go to, in points; empty without a printer.
    QSizeF printableArea() const;
    /// What the window tells once a print of `picture` is over.
    void tellPrintOutcome(const Result<PrinterSurface::Outcome, PrintProblem>& result,
                          const QString& picture, const PrintReport& report);
    void showMessage(int icon, const QString& text);

    PictureModel model_;
    PrinterPage* page_ = nullptr;
    /// A child of the window, as are its controls.
    PrintPanel* panel_ = nullptr;
    std::chrono::milliseconds progressDelay_;
    FolderDialog folderDialog_;

    FileListBox* file1_ = nullptr;
    PictureBox* ausgabe_ = nullptr;
    PictureBox* bild1_ = nullptr;
    QLabel* label1_ = nullptr;
};
