#include "desktop/mainwindow.h"

#include "desktop/controltable.h"
#include "desktop/filelistbox.h"
#include "desktop/openmessages.h"
#include "desktop/picturebox.h"
#include "desktop/printpanel.h"
#include "desktop/printpreview.h"
#include "desktop/progressgate.h"
#include "format/filelisting.h"
#include "format/opentarget.h"
#include "messages/filemessages.h"
#include "messages/previewmessages.h"
#include "messages/printmessages.h"
#include "output/qtprintersurface.h"
#include "preview/preview.h"
#include "printing/printcommand.h"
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
#include <QFileSystemWatcher>
#include <QFontDatabase>
#include <QFontInfo>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr int kNativeNameRole = Qt::UserRole;

const QString kDesignFamily = QStringLiteral("MS Sans Serif");

// The two picture surfaces, in twips.
constexpr QRect kAusgabeTwips{3240, 120, 3495, 3375};
constexpr QRect kBild1Twips{3240, 3960, 3495, 255};

// Changes in a folder come in bursts (a copy of many files, a program saving through a
// temporary file): the list follows once the first change is this old.
constexpr std::chrono::milliseconds kRefreshDelay{200};

QString systemDialog(QWidget* parent, const QString& start) {
    return QFileDialog::getExistingDirectory(parent, QStringLiteral("Ordner öffnen"), start);
}

// A path given to the program, for a message: absolute, as the system reads it.
QString shownPath(const QByteArray& nativePath) {
    return QFile::decodeName(OpenTarget::absolute(nativePath, FileListing::currentFolder()));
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
    {"Text2",    Kind::TextBox, {240, 4800, 9735, 375},   true,  Look::Centred, {},                {}, {}, QStringLiteral("Bildbetrachter zeigt Textgrafiken als Punktbild und druckt sie als Buchstabengitter")},
    {"Command1", Kind::Button,  {10680, 4680, 2895, 375}, true,  Look::Plain,   QColor(255, 0, 0), {}, {}, QStringLiteral("&Beenden")},
};
// clang-format on

}  // namespace

// The icon lives in the static core library, whose resources are only set up on request.
static void initIconResource() {
    Q_INIT_RESOURCE(bildbetrachter);
}

QFont MainWindow::designFont(double points) {
    // Resolved once: the installed families do not change while the program runs, and finding
    // the system's sans-serif loads a font.
    static const QString family = [] {
        if (QFontDatabase::families().contains(kDesignFamily, Qt::CaseInsensitive))
            return kDesignFamily;
        // fontconfig would hand out whatever it likes first; take the system's own sans-serif.
        QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        system.setStyleHint(QFont::SansSerif);
        return QFontInfo(system).family();
    }();
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

MainWindow::MainWindow(PrinterSurface& printer, QByteArray nativeFolder, QWidget* parent)
    : QWidget(parent),
      printer_(printer),
      nativeFolder_(std::move(nativeFolder)),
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
    setFixedSize(ControlTable::fromTwips({0, 0, 13740, 5085}).size());

    buildControls();
    watcher_ = new QFileSystemWatcher(this);
    refreshTimer_ = new QTimer(this);
    refreshTimer_->setSingleShot(true);
    refreshTimer_->setInterval(kRefreshDelay);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] {
        // Not restarted by each change: a folder that keeps changing is still followed.
        if (!refreshTimer_->isActive()) {
            refreshTimer_->start();
        }
    });
    connect(refreshTimer_, &QTimer::timeout, this, &MainWindow::refreshFileList);
    setAcceptDrops(true);
    openFolder(nativeFolder_);

    if (const QScreen* screen = this->screen()) {
        QRect frame = rect();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

MainWindow::~MainWindow() = default;

QSize MainWindow::ausgabeSize() {
    return ControlTable::fromTwips(kAusgabeTwips).size();
}

QSize MainWindow::bild1Size() {
    return ControlTable::fromTwips(kBild1Twips).size();
}

std::int16_t MainWindow::printerChoice() const {
    return panel_->printerChoice();
}

void MainWindow::buildControls() {
    const QColor background = palette().color(QPalette::Base);
    const QColor foreground = palette().color(QPalette::Text);
    auto picture = [&](const char* name, QRect twips) {
        const QRect geometry = ControlTable::fromTwips(twips);
        auto* box = new PictureBox(geometry.size(), font(), background, foreground, this);
        box->setObjectName(QLatin1String(name));
        box->setGeometry(geometry);
        return box;
    };

    file1_ = new FileListBox(this);
    file1_->setObjectName(QStringLiteral("File1"));
    file1_->setGeometry(ControlTable::fromTwips({240, 120, 2895, 4320}));
    ausgabe_ = picture("Ausgabe", kAusgabeTwips);
    bild1_ = picture("Bild1", kBild1Twips);
    connect(ausgabe_, &PictureBox::firstPainted, this, &MainWindow::rehearsePreview);

    const QList<QWidget*> controls = ControlTable::make(kWindowControls, this);
    label1_ = static_cast<QLabel*>(controls[0]);
    auto* command2 = static_cast<QPushButton*>(controls[1]);
    auto* text2 = controls[2];
    auto* command1 = static_cast<QPushButton*>(controls[3]);
    panel_ = new PrintPanel(this, printer_);
    panel_->setPictureSource([this] {
        return PrintPicture{state_.picture, state_.imageExtentOrZero()};
    });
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
    file1_->setContextMenuPolicy(Qt::ActionsContextMenu);

    connect(file1_, &QListWidget::itemClicked, this, &MainWindow::runPreview);
    connect(file1_, &FileListBox::keyboardMoved, this, &MainWindow::runPreview);
    connect(command2, &QPushButton::clicked, this, [this] { panel_->prepare(); });
    connect(panel.command3, &QPushButton::clicked, this,
            [this] { runPrint(PrintKind::SingleSheet); });
    connect(panel.command4, &QPushButton::clicked, this,
            [this] { runPrint(PrintKind::FourPostcards); });
    connect(panel_, &PrintPanel::previewRequested, this, &MainWindow::showPrintPreview);
    connect(command1, &QPushButton::clicked, this, [this] {
        close();
        QCoreApplication::quit();
    });
}

void MainWindow::openFolder(QByteArray nativeFolder) {
    nativeFolder_ = std::move(nativeFolder);
    file1_->setToolTip(QFile::decodeName(nativeFolder_));
    refreshTimer_->stop();
    if (const QStringList watched = watcher_->directories(); !watched.isEmpty()) {
        watcher_->removePaths(watched);
    }
    // Watched before it is listed, so no change falls between the two.
    watcher_->addPath(QFile::decodeName(nativeFolder_));
    listingFailed_ = false;
    fillFileList();
}

std::optional<std::vector<FileListEntry>> MainWindow::listFolder() {
    auto listing = FileListing::list(nativeFolder_);
    if (!listing) {
        if (!listingFailed_) {
            listingFailed_ = true;
            // Told once the event loop runs: the window may not be shown yet, and a refresh
            // comes from a timer.
            QMetaObject::invokeMethod(
                this,
                [this, text = FileMessages::message(listing.error(), nativeFolder_)] {
                    showMessage(QMessageBox::Warning, text);
                },
                Qt::QueuedConnection);
        }
        return std::nullopt;
    }
    listingFailed_ = false;
    return std::move(listing).value();
}

void MainWindow::fillFileList() {
    const auto entries = listFolder();
    // One step however large the folder: the list takes all entries at once.
    file1_->showEntries(entries ? *entries : std::vector<FileListEntry>{}, kNativeNameRole);
}

void MainWindow::refreshFileList() {
    const auto entries = listFolder();
    if (!entries) {
        file1_->clear();
        return;
    }
    // Both are in the listing's order: walked side by side, entries that stayed keep their
    // items, and with them the current entry, the selection and the scroll position. Entries
    // that came or went next to each other are inserted or removed in one step (more than a few
    // dozen coming at once make the list anew, the current entry, the selection and the top
    // row put back). Neither is a click or a key, so no preview runs.
    const auto nativeNameAt = [this](int row) {
        return file1_->item(row)->data(kNativeNameRole).toByteArray();
    };
    const auto shownAt = [&](int row) {
        return FileListEntry{file1_->item(row)->text(), nativeNameAt(row)};
    };
    const int currentRow = file1_->currentRow();
    bool currentGone = false;
    const auto remove = [&](int row, int count) {
        currentGone = currentGone || (currentRow >= 0 && file1_->currentRow() >= row &&
                                      file1_->currentRow() < row + count);
        file1_->removeEntries(row, count);
    };
    int row = 0;
    std::size_t next = 0;
    while (next < entries->size()) {
        const FileListEntry& entry = (*entries)[next];
        // Shown entries that sort before this one are gone.
        int gone = 0;
        while (row + gone < file1_->count()) {
            const FileListEntry shown = shownAt(row + gone);
            if (shown.nativeName == entry.nativeName || FileListing::lessByName(entry, shown)) {
                break;
            }
            ++gone;
        }
        remove(row, gone);
        if (row < file1_->count() && nativeNameAt(row) == entry.nativeName) {
            ++row;
            ++next;
            continue;
        }
        // New entries up to the next shown one.
        std::size_t end = next + 1;
        if (row < file1_->count()) {
            const FileListEntry shown = shownAt(row);
            while (end < entries->size() && (*entries)[end].nativeName != shown.nativeName &&
                   FileListing::lessByName((*entries)[end], shown)) {
                ++end;
            }
        } else {
            end = entries->size();
        }
        file1_->insertEntries(row, std::span(*entries).subspan(next, end - next), kNativeNameRole);
        row += static_cast<int>(end - next);
        next = end;
    }
    remove(row, file1_->count() - row);
    if (currentGone) {
        // Not a neighbour in its place: the chosen entry is gone, none is chosen now.
        file1_->setCurrentItem(nullptr);
    }

    // A folder that was removed and made again is a new one, which the watcher lost with the
    // old; so is one that the watcher could not take before.
    const QString folder = QFile::decodeName(nativeFolder_);
    if (!watcher_->directories().contains(folder)) {
        watcher_->addPath(folder);
    }
}

QByteArray MainWindow::startFolder(const QList<QByteArray>& nativePaths) {
    if (!nativePaths.isEmpty()) {
        if (const auto target = OpenTarget::resolve(nativePaths.first())) {
            return target.value().nativeFolder;
        }
    }
    return FileListing::currentFolder();
}

void MainWindow::open(const QList<QByteArray>& nativePaths) {
    if (!nativePaths.isEmpty()) {
        openPath(nativePaths.first());
    }
}

void MainWindow::openPath(const QByteArray& nativePath) {
    const auto resolved = OpenTarget::resolve(nativePath);
    if (!resolved) {
        showMessage(QMessageBox::Warning,
                    FileMessages::message(resolved.error(), shownPath(nativePath)));
        return;
    }
    const OpenTarget& target = resolved.value();
    if (target.nativeFolder == nativeFolder_ && !listingFailed_) {
        // The folder is shown already: its list as it is now, which may hold a file made a
        // moment ago, and the chosen entry as it was.
        refreshFileList();
    } else {
        openFolder(target.nativeFolder);
    }
    switch (target.kind) {
        case OpenTarget::Kind::Folder:
            break;
        case OpenTarget::Kind::ListedFile:
            for (int row = 0; row < file1_->count(); ++row) {
                QListWidgetItem* item = file1_->item(row);
                if (item->data(kNativeNameRole).toByteArray() == target.nativeName) {
                    file1_->setCurrentItem(item);
                    file1_->scrollToItem(item);
                    runPreview(item);
                    break;
                }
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
    const QString chosen = folderDialog_(this, QFile::decodeName(nativeFolder_));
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
    const PreviewRequest request{QFile::decodeName(nativeFolder_), item->text(), nativeFolder_,
                                 item->data(kNativeNameRole).toByteArray()};
    PreviewResult result;
    {
        // A huge file takes longer than reading a picture should: after a moment the preview
        // shows how far it has got and can be cancelled, which ends it as a failure does.
        ProgressGate gate(this, QStringLiteral("Vorschau von „%1“ …").arg(item->text()),
                          progressDelay_);
        result = Preview::run(
            request, state_.lastInkBit, *ausgabe_, *bild1_,
            [&gate](std::int64_t done, std::int64_t total) { return gate.step(done, total); });
    }
    state_.picture = result.picture;
    state_.lastInkBit = result.lastInkBit;
    if (result.imageExtent) {
        state_.imageExtent = result.imageExtent;
    }
    label1_->setText(state_.picture.selectedPath);
    panel_->setPictureChosen(!state_.picture.isEmpty());
    if (result.problem) {
        showMessage(QMessageBox::Warning,
                    PreviewMessages::message(*result.problem, state_.picture.selectedPath));
    }
}

void MainWindow::runPrint(PrintKind kind) {
    const PrintRequest request = panel_->request();
    const PrintPicture picture{state_.picture, state_.imageExtentOrZero()};
    PrintReport report;
    const auto result = [&] {
        // Gone before the outcome is shown: a message never sits on top of a progress dialog
        // of a print that is over.
        ProgressGate gate(this,
                          QStringLiteral("„%1“ wird gedruckt …").arg(state_.picture.selectedPath),
                          progressDelay_);
        return PrintCommand::run(
            kind, request, picture, panel_->printerChoice() == 1, printer_,
            [&gate](std::int64_t done, std::int64_t total) { return gate.step(done, total); },
            &report);
    }();
    if (!result) {
        showMessage(QMessageBox::Warning,
                    PrintMessages::message(result.error(), state_.picture.selectedPath));
        return;
    }
    const PrinterSurface::Outcome outcome = panel_->withLetterNote(report, result.value());
    switch (outcome.status) {
        case PrinterSurface::Outcome::Status::Failed:
            showMessage(QMessageBox::Warning, outcome.message);
            break;
        case PrinterSurface::Outcome::Status::SavedAsPdf:
            showMessage(QMessageBox::Information, outcome.message);
            break;
        // The job handed to the printer with its number, a print cancelled in the printer
        // dialog; a cancel in the progress dialog, which the user just saw end, says nothing.
        case PrinterSurface::Outcome::Status::Printed:
        case PrinterSurface::Outcome::Status::Discarded:
            if (!outcome.message.isEmpty()) {
                showMessage(QMessageBox::Information, outcome.message);
            }
            break;
    }
}

void MainWindow::showPrintPreview(PrintKind kind) {
    const PrintRequest request = panel_->request();
    if (const auto problem = PrintCommand::check(request, state_.picture)) {
        showMessage(QMessageBox::Warning,
                    PrintMessages::message(*problem, state_.picture.selectedPath));
        return;
    }
    // The preview starts from the page of the printer the print would go to.
    auto* qtPrinter = dynamic_cast<QtPrinterSurface*>(&printer_);
    QPrinter* real = qtPrinter != nullptr ? &qtPrinter->printer() : nullptr;
    PrintPreview preview(kind, request, {state_.picture, state_.imageExtentOrZero()}, real,
                         panel_->cutMarksAction(), this);
    connect(&preview, &PrintPreview::sizeChosen, panel_, &PrintPanel::setSize);
    emit printPreviewShown(&preview);
    if (!preview.exec()) {
        return;
    }
    // A page set up in the preview is the printer's from here on, as the printer dialog's is.
    if (real != nullptr && !preview.pageLayout().isEquivalentTo(real->pageLayout())) {
        qtPrinter->setPageLayout(preview.pageLayout());
    }
    runPrint(kind);
}

void MainWindow::showMessage(int icon, const QString& text) {
    QMessageBox box(static_cast<QMessageBox::Icon>(icon), windowTitle(), text, QMessageBox::Ok,
                    this);
    box.setWindowModality(Qt::WindowModal);
    emit messageShown(&box);
    box.exec();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    QCoreApplication::quit();
}
