#include "desktop/mainwindow.h"

#include "desktop/controltable.h"
#include "desktop/designfont.h"
#include "desktop/filelistbox.h"
#include "desktop/importdialog.h"
#include "desktop/messagebox.h"
#include "desktop/picturebox.h"
#include "desktop/posterdialog.h"
#include "desktop/printpanel.h"
#include "desktop/printpreview.h"
#include "desktop/progressgate.h"
#include "desktop/wholepictureview.h"
#include "messages/filemessages.h"
#include "messages/openmessages.h"
#include "messages/postermessages.h"
#include "messages/previewmessages.h"
#include "messages/printmessages.h"
#include "messages/windowtexts.h"
#include "output/printerpage.h"
#include "preview/preview.h"
#include "preview/windowmeasures.h"
#include "printing/printersurface.h"
#include "printing/printreport.h"
#include "printing/printrequest.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr int kNativeNameRole = Qt::UserRole;

// The two picture surfaces, in twips.
constexpr QRect kAusgabeTwips{3240, 120, static_cast<int>(WindowMeasures::kAusgabe.width),
                              static_cast<int>(WindowMeasures::kAusgabe.height)};
constexpr QRect kBild1Twips{3240, 3960, static_cast<int>(WindowMeasures::kBild1.width),
                            static_cast<int>(WindowMeasures::kBild1.height)};

QString systemDialog(QWidget* parent, const QString& start) {
    return QFileDialog::getExistingDirectory(parent, QStringLiteral("Ordner öffnen"), start);
}

using Kind = ControlSpec::Kind;
using Look = ControlSpec::Look;

// The window's own controls besides the file list and the two picture surfaces; the print
// panel makes its own.
// clang-format off
const ControlSpec kWindowControls[] = {
    // name, kind, left/top/width/height in twips, shown at start, look, back colour, font,
    // list, caption or text
    {"Label1",   Kind::Label,   {8400, 3720, 3495, 255},  false, Look::Border,  {},                {}, {}, {}},
    {"Command2", Kind::Button,  {6840, 240, 6735, 375},   true,  Look::Plain,   QColor(0, 255, 0), {}, {}, QStringLiteral("Druckdatei vorbereiten")},
    {"Text2",    Kind::TextBox, {240, 4800, 9735, 375},   true,  Look::Centred, {},                {}, {}, WindowTexts::welcome()},
    {"Command1", Kind::Button,  {10680, 4680, 2895, 375}, true,  Look::Plain,   QColor(255, 0, 0), {}, {}, QStringLiteral("&Beenden")},
};
// clang-format on

}  // namespace

// The icon lives in the static core library, whose resources are only set up on request.
static void initIconResource() {
    Q_INIT_RESOURCE(bildbetrachter);
}

MainWindow::MainWindow(PrinterSurface& printer, QByteArray nativeFolder, PrinterPage* page,
                       QWidget* parent, BackgroundListing* started)
    : QWidget(parent),
      model_(printer),
      page_(page),
      progressDelay_(ProgressGate::kShowAfter),
      folderDialog_(&systemDialog) {
    initIconResource();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Bildbetrachter"));
    // Read as the PNG it is: Qt's image reader would otherwise load every image-format plugin
    // (and libjpeg) to ask whether it reads the file, before the window's first frame.
    setWindowIcon([] {
        QImageReader reader(QStringLiteral(":/icons/bildbetrachter.png"), "png");
        reader.setAutoDetectImageFormat(false);
        return QIcon(QPixmap::fromImage(reader.read()));
    }());
    setFont(designFont(8.25));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Base));
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Text));
    setPalette(palette);
    setAutoFillBackground(true);
    setFixedSize(WindowMeasures::fromTwips({0, 0, 13740, 5085}).size());

    buildControls(printer);
    connect(&model_, &PictureModel::folderChanged, this, &MainWindow::refreshFileList);
    setAcceptDrops(true);
    openFolder(std::move(nativeFolder), started);

    if (const QScreen* screen = this->screen()) {
        QRect frame = rect();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

MainWindow::~MainWindow() = default;

std::int16_t MainWindow::printerChoice() const {
    return panel_->printerChoice();
}

void MainWindow::buildControls(PrinterSurface& printer) {
    const QColor background = palette().color(QPalette::Base);
    const QColor foreground = palette().color(QPalette::Text);
    auto picture = [&](const char* name, QRect twips) {
        const QRect geometry = WindowMeasures::fromTwips(twips);
        auto* box = new PictureBox(geometry.size(), font(), background, foreground, this);
        box->setObjectName(QLatin1String(name));
        box->setGeometry(geometry);
        return box;
    };

    file1_ = new FileListBox(this);
    file1_->setObjectName(QStringLiteral("File1"));
    file1_->setGeometry(WindowMeasures::fromTwips({240, 120, 2895, 4320}));
    ausgabe_ = picture("Ausgabe", kAusgabeTwips);
    bild1_ = picture("Bild1", kBild1Twips);
    connect(ausgabe_, &PictureBox::firstPainted, this, &MainWindow::rehearsePreview);

    bild1_->setToolTip(PreviewMessages::infoLineToolTip());
    const ControlTable controls(kWindowControls, this);
    label1_ = controls.control<QLabel>("Label1");
    auto* command2 = controls.control<QPushButton>("Command2");
    auto* text2 = controls.control<QLineEdit>("Text2");
    auto* command1 = controls.control<QPushButton>("Command1");
    panel_ = new PrintPanel(this, printer, page_);
    panel_->setPictureSource([this] { return model_.printPicture(); });
    connect(panel_, &PrintPanel::warning, this,
            [this](const QString& text) { showMessage(QMessageBox::Warning, text); });
    const PrintPanel::Controls& panel = panel_->controls();

    // Labels take no focus, and Qt skips hidden controls on its own.
    const QList<QWidget*> tabOrder = {file1_,       command1,     ausgabe_,       bild1_,
                                      command2,     panel.text1,  panel.command3, text2,
                                      panel.combo1, panel.combo2, panel.combo3,   panel.command4};
    for (qsizetype i = 1; i < tabOrder.size(); ++i) {
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    }

    // Also in File1's context menu; the shortcut works anywhere in the window.
    auto* openFolderAction = new QAction(QStringLiteral("Ordner öffnen …"), this);
    openFolderAction->setObjectName(QStringLiteral("OrdnerOeffnen"));
    openFolderAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    openFolderAction->setShortcutVisibleInContextMenu(true);
    connect(openFolderAction, &QAction::triggered, this, &MainWindow::chooseFolder);
    addAction(openFolderAction);
    file1_->addAction(openFolderAction);
    auto* importAction = new QAction(QStringLiteral("Bild importieren …"), this);
    importAction->setObjectName(QStringLiteral("BildImportieren"));
    importAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    importAction->setShortcutVisibleInContextMenu(true);
    connect(importAction, &QAction::triggered, this, [this] {
        const QString chosen =
            ImportDialog::chooseImage(this, QFile::decodeName(model_.nativeFolder()));
        if (!chosen.isEmpty()) {
            openPath(QFile::encodeName(chosen));
        }
    });
    addAction(importAction);
    file1_->addAction(importAction);
    file1_->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The chosen picture whole: File1's context menu, a double click on Ausgabe, Ctrl+G.
    auto* wholeAction = new QAction(QStringLiteral("Ganzes Bild …"), this);
    wholeAction->setObjectName(QStringLiteral("GanzesBildZeigen"));
    wholeAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    wholeAction->setShortcutVisibleInContextMenu(true);
    connect(wholeAction, &QAction::triggered, this,
            [this] { WholePictureView::showFor(this, model_, file1_); });
    addAction(wholeAction);
    file1_->addAction(wholeAction);
    connect(ausgabe_, &PictureBox::doubleClicked, wholeAction, &QAction::trigger);
    ausgabe_->setToolTip(WindowTexts::ausgabeToolTip());

    connect(file1_, &QListWidget::itemClicked, this, &MainWindow::runPreview);
    connect(file1_, &FileListBox::keyboardMoved, this, &MainWindow::runPreview);
    connect(command2, &QPushButton::clicked, this, [this] { panel_->prepare(); });
    connect(panel.command3, &QPushButton::clicked, this,
            [this] { runPrint(PrintKind::SingleSheet); });
    connect(panel.command4, &QPushButton::clicked, this,
            [this] { runPrint(PrintKind::FourPostcards); });
    connect(panel_, &PrintPanel::previewRequested, this, &MainWindow::showPrintPreview);
    connect(panel_, &PrintPanel::posterRequested, this, &MainWindow::showPosterDialog);
    const auto quit = [this] {
        close();
        QCoreApplication::quit();
    };
    connect(command1, &QPushButton::clicked, this, quit);
    // As "Beenden" does, as Ctrl+Q does in every desktop program.
    auto* quitAction = new QAction(this);
    quitAction->setObjectName(QStringLiteral("BeendenTaste"));
    quitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quitAction, &QAction::triggered, this, quit);
    addAction(quitAction);
}

void MainWindow::openFolder(QByteArray nativeFolder, BackgroundListing* started) {
    file1_->setToolTip(QFile::decodeName(nativeFolder));
    showListing(model_.openFolder(std::move(nativeFolder), started));
}

void MainWindow::refreshFileList() {
    showListing(model_.relist());
}

void MainWindow::showListing(PictureModel::Listing listing) {
    bool currentGone = false;
    if (listing.anew) {
        // A screenful now, the rest once it is on the screen: a large folder's first frame
        // does not wait for entries nobody sees yet.
        file1_->showEntriesFromTop(std::move(listing.entries), kNativeNameRole);
    } else {
        // Neither is a click or a key, so no preview runs.
        currentGone = file1_->follow(listing.steps, kNativeNameRole);
    }
    switch (listing.choice) {
        case PictureModel::Choice::Kept:
            if (currentGone) {
                // Not a neighbour in its place: the current entry is gone, none is current now.
                file1_->setCurrentItem(nullptr);
            }
            break;
        case PictureModel::Choice::Renamed:
            // The surfaces show the same file; the list names it anew.
            file1_->setCurrentRow(file1_->rowOf(listing.chosenName, kNativeNameRole));
            label1_->setText(model_.state().picture.selectedPath);
            break;
        case PictureModel::Choice::Cleared:
            file1_->setCurrentItem(nullptr);
            ausgabe_->Cls();
            bild1_->Cls();
            label1_->setText(QString());
            panel_->setPictureChosen(false);
            break;
    }
    if (listing.newFailure) {
        // Told once the event loop runs: the window may not be shown yet, and a refresh comes
        // from a timer.
        QMetaObject::invokeMethod(
            this,
            [this, text = FileMessages::message(*listing.newFailure, model_.nativeFolder())] {
                showMessage(QMessageBox::Warning, text);
            },
            Qt::QueuedConnection);
    }
}

void MainWindow::open(const QList<QByteArray>& nativePaths) {
    if (!nativePaths.isEmpty()) {
        openPath(nativePaths.first());
    }
}

void MainWindow::openPath(const QByteArray& nativePath) {
    // A photo, logo or drawing goes to the import; what it saves is opened as any file.
    if (ImportDialog::isImportable(nativePath)) {
        const auto saved = [this](const QString& path, const QString& note) {
            open({QFile::encodeName(path)});
            if (!note.isEmpty()) {
                showMessage(QMessageBox::Information, note);
            }
        };
        // The rows are kept for the cells of the page the prints go to.
        const QSizeF area = printableArea();
        if (const auto problem =
                ImportDialog::start(this, QFile::decodeName(nativePath),
                                    QFile::decodeName(model_.nativeFolder()), saved, area)) {
            showMessage(QMessageBox::Warning, *problem);
        }
        return;
    }
    PictureModel::Opened opened = model_.open(nativePath);
    if (opened.problem) {
        showMessage(QMessageBox::Warning, FileMessages::message(*opened.problem, opened.shownPath));
        return;
    }
    file1_->setToolTip(QFile::decodeName(model_.nativeFolder()));
    showListing(std::move(opened.listing));
    const OpenTarget& target = opened.target;
    switch (target.kind) {
        case OpenTarget::Kind::Folder:
            break;
        case OpenTarget::Kind::ListedFile:
            if (const int row = file1_->rowOf(target.nativeName, kNativeNameRole); row >= 0) {
                QListWidgetItem* item = file1_->item(row);
                file1_->setCurrentItem(item);
                file1_->scrollToItem(item);
                runPreview(item);
            }
            break;
        case OpenTarget::Kind::UnlistedFile:
            showMessage(QMessageBox::Warning, OpenMessages::unlisted(target));
            break;
    }
}

void MainWindow::rehearsePreview() {
    // On surfaces of its own: the window's show what they showed, and nothing is chosen.
    ImagePictureSurface ausgabe = ausgabe_->surface().blankLike();
    ImagePictureSurface bild1 = bild1_->surface().blankLike();
    // Both boxes share their font, and with it the glyphs Qt keeps.
    bild1.prepareDrawing();
    Preview::rehearse(ausgabe, bild1);
}

void MainWindow::chooseFolder() {
    const QString chosen = folderDialog_(this, QFile::decodeName(model_.nativeFolder()));
    if (!chosen.isEmpty()) {
        openPath(QFile::encodeName(chosen));
    }
}

namespace {

// The first URL of a drag when it is a local file or folder that can be taken as a copy or a
// link, else empty. Never as a move, which would have the source delete what it handed over.
std::optional<QByteArray> droppedPath(const QDropEvent* event) {
    const QMimeData* data = event->mimeData();
    if (data == nullptr || !data->hasUrls()) {
        return std::nullopt;
    }
    const QList<QUrl> urls = data->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile() || urls.first().toLocalFile().isEmpty()) {
        return std::nullopt;
    }
    if (!(event->possibleActions() & (Qt::CopyAction | Qt::LinkAction))) {
        return std::nullopt;
    }
    return QFile::encodeName(urls.first().toLocalFile());
}

bool takeDrag(QDropEvent* event) {
    if (!droppedPath(event)) {
        event->ignore();
        return false;
    }
    event->setDropAction(event->possibleActions() & Qt::CopyAction ? Qt::CopyAction
                                                                   : Qt::LinkAction);
    event->accept();
    return true;
}

}  // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    takeDrag(event);
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
    takeDrag(event);
}

void MainWindow::dropEvent(QDropEvent* event) {
    const std::optional<QByteArray> path = droppedPath(event);
    if (!takeDrag(event)) {
        return;
    }
    // After the drop is over: the source waits for its end, and a message box or a long
    // preview would keep it waiting.
    QMetaObject::invokeMethod(
        this, [this, path = *path] { openPath(path); }, Qt::QueuedConnection);
}

void MainWindow::runPreview(QListWidgetItem* item) {
    if (item == nullptr) {
        return;
    }
    const FileListEntry entry{item->text(), item->data(kNativeNameRole).toByteArray()};
    PreviewResult result;
    {
        // A huge file takes longer than reading a picture should: after a moment the preview
        // shows how far it has got and can be cancelled, which ends it as a failure does.
        ProgressGate gate(this, WindowTexts::previewProgress(item->text()), progressDelay_);
        result = model_.preview(
            entry, *ausgabe_, *bild1_,
            [&gate](std::int64_t done, std::int64_t total) { return gate.step(done, total); });
    }
    const PictureFile& picture = model_.state().picture;
    label1_->setText(picture.selectedPath);
    panel_->setPictureChosen(!picture.isEmpty());
    if (result.problem) {
        showMessage(QMessageBox::Warning,
                    PreviewMessages::message(*result.problem, picture.selectedPath));
    }
}

void MainWindow::runPrint(PrintKind kind) {
    // The list as the folder is now, whether its change has been told or not: a print never
    // reads a file the list no longer shows.
    refreshFileList();
    const PrintRequest request = panel_->request();
    const QString picture = model_.state().picture.selectedPath;
    PrintReport report;
    const auto result = [&] {
        // Gone before the outcome is shown: a message never sits on top of a progress dialog
        // of a print that is over.
        ProgressGate gate(this, WindowTexts::printProgress(picture), progressDelay_);
        return model_.print(
            kind, request, panel_->printerChoice() == 1,
            [&gate](std::int64_t done, std::int64_t total) { return gate.step(done, total); },
            &report);
    }();
    tellPrintOutcome(result, picture, report);
}

void MainWindow::tellPrintOutcome(const Result<PrinterSurface::Outcome, PrintProblem>& result,
                                  const QString& picture, const PrintReport& report) {
    PrintMessages::Shown shown = PrintMessages::shown(result, picture);
    if (result) {
        // What the page will show where its letters do not fit their cells, or it stays blank.
        const QString note = panel_->letterNote(report, result.value());
        if (!note.isEmpty()) {
            shown.text = shown.text.isEmpty() ? note : shown.text + QStringLiteral("\n\n") + note;
        }
    }
    if (!shown.text.isEmpty()) {
        showMessage(shown.warning ? QMessageBox::Warning : QMessageBox::Information, shown.text);
    }
}

QSizeF MainWindow::printableArea() const {
    return page_ != nullptr ? page_->pagePrinter().pageLayout().paintRect(QPageLayout::Point).size()
                            : QSizeF();
}

void MainWindow::runPosterPrint(const PosterRequest& poster, const PrintRequest& request) {
    refreshFileList();
    const QString picture = model_.state().picture.selectedPath;
    PrintReport report;
    const auto result = [&] {
        ProgressGate gate(this, WindowTexts::printProgress(picture), progressDelay_);
        PosterRequest counted = poster;
        PrintMessages::wordPoster(counted, [this] { return printableArea(); });
        counted.sheetBegun = [&gate, &picture](int number, int count) {
            gate.setLabel(PosterMessages::sheetProgress(number, count, picture));
        };
        return model_.printPoster(
            counted, request, panel_->printerChoice() == 1,
            [&gate](std::int64_t done, std::int64_t total) { return gate.step(done, total); },
            &report);
    }();
    tellPrintOutcome(result, picture, report);
}

std::optional<PrintRequest> MainWindow::checkedRequest() {
    refreshFileList();
    const PrintRequest request = panel_->request();
    if (const auto problem = model_.checkPrint(request)) {
        showMessage(QMessageBox::Warning,
                    PrintMessages::message(*problem, model_.state().picture.selectedPath));
        return std::nullopt;
    }
    return request;
}

void MainWindow::showPosterDialog() {
    const auto checked = checkedRequest();
    if (!checked) {
        return;
    }
    const PrintRequest& request = *checked;
    // The figures are those of the page of the printer the print goes to.
    const PrintPanel::MeasuredPage page = PrintPanel::measuredPage(page_);
    PosterDialog dialog(request, model_.printPicture(), page.layout, page.resolution, this);
    // The poster's preview, whose "Drucken" prints what the dialog shows.
    connect(&dialog, &PosterDialog::previewRequested, this,
            [this, &dialog](const PosterRequest& poster) {
                if (showPosterPreview(poster, dialog.printRequest())) {
                    dialog.accept();
                }
            });
    emit posterDialogShown(&dialog);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const auto poster = dialog.poster();
    if (!poster) {
        return;
    }
    // Chosen by the letters' size, the poster prints in it, and the panel shows it.
    const PrintRequest values = dialog.printRequest();
    if (values.sizeText != request.sizeText) {
        panel_->setSize(values.sizeText);
    }
    runPosterPrint(*poster, values);
}

void MainWindow::showPrintPreview(PrintKind kind) {
    const auto checked = checkedRequest();
    if (!checked) {
        return;
    }
    const PrintRequest& request = *checked;
    // The preview starts from the page of the printer the print would go to.
    const QPrinter* real = page_ != nullptr ? &page_->pagePrinter() : nullptr;
    PrintPreview preview(kind, request, model_.printPicture(), real, panel_->cutMarksAction(),
                         this);
    connect(&preview, &PrintPreview::sizeChosen, panel_, &PrintPanel::setSize);
    // "Als Plakat drucken …" leaves the sheet's preview for the poster dialog.
    bool toPoster = false;
    connect(&preview, &PrintPreview::posterRequested, this, [&preview, &toPoster] {
        toPoster = true;
        preview.dialog().reject();
    });
    emit printPreviewShown(&preview);
    const bool print = preview.exec();
    if (print || toPoster) {
        keepPreviewPage(preview);
    }
    if (toPoster) {
        showPosterDialog();
    } else if (print) {
        runPrint(kind);
    }
}

bool MainWindow::showPosterPreview(const PosterRequest& poster, const PrintRequest& request) {
    const QPrinter* real = page_ != nullptr ? &page_->pagePrinter() : nullptr;
    PrintPreview preview(poster, request, model_.printPicture(), real, this);
    emit printPreviewShown(&preview);
    const bool print = preview.exec();
    if (print) {
        keepPreviewPage(preview);
    }
    return print;
}

void MainWindow::keepPreviewPage(const PrintPreview& preview) {
    // A page set up in the preview is the printer's from here on, as the printer dialog's is.
    if (page_ != nullptr &&
        !preview.pageLayout().isEquivalentTo(page_->pagePrinter().pageLayout())) {
        page_->setPageLayout(preview.pageLayout());
    }
}

void MainWindow::showMessage(int icon, const QString& text) {
    MessageBox box(static_cast<QMessageBox::Icon>(icon), windowTitle(), text, QMessageBox::Ok,
                   this);
    box.setWindowModality(Qt::WindowModal);
    emit messageShown(&box);
    box.exec();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    QCoreApplication::quit();
}
