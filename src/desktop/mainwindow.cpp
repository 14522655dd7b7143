#include "desktop/mainwindow.h"

#include "desktop/controltable.h"
#include "desktop/filelistbox.h"
#include "desktop/picturebox.h"
#include "desktop/printpanel.h"
#include "desktop/progressgate.h"
#include "format/filelisting.h"
#include "messages/filemessages.h"
#include "messages/previewmessages.h"
#include "messages/printmessages.h"
#include "preview/preview.h"
#include "printing/printcommand.h"
#include "printing/printersurface.h"
#include "printing/printrequest.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

#include <utility>

namespace {

constexpr int kNativeNameRole = Qt::UserRole;

const QString kDesignFamily = QStringLiteral("MS Sans Serif");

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
      progressDelay_(ProgressGate::kShowAfter) {
    initIconResource();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Bildbetrachter"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/bildbetrachter.png")));
    setFont(designFont(8.25));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Base));
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Text));
    setPalette(palette);
    setAutoFillBackground(true);
    setFixedSize(ControlTable::fromTwips({0, 0, 13740, 5085}).size());

    buildControls();
    fillFileList();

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
    ausgabe_ = picture("Ausgabe", {3240, 120, 3495, 3375});
    bild1_ = picture("Bild1", {3240, 3960, 3495, 255});

    const QList<QWidget*> controls = ControlTable::make(kWindowControls, this);
    label1_ = static_cast<QLabel*>(controls[0]);
    auto* command2 = static_cast<QPushButton*>(controls[1]);
    auto* text2 = controls[2];
    auto* command1 = static_cast<QPushButton*>(controls[3]);
    panel_ = new PrintPanel(this, printer_);
    const PrintPanel::Controls& panel = panel_->controls();

    // Labels take no focus, and Qt skips hidden controls on its own.
    const QList<QWidget*> tabOrder = {file1_,       command1,     ausgabe_,       bild1_,
                                      command2,     panel.text1,  panel.command3, text2,
                                      panel.combo1, panel.combo2, panel.combo3,   panel.command4};
    for (qsizetype i = 1; i < tabOrder.size(); ++i) {
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    }

    connect(file1_, &QListWidget::itemClicked, this, &MainWindow::runPreview);
    connect(file1_, &FileListBox::keyboardMoved, this, &MainWindow::runPreview);
    connect(command2, &QPushButton::clicked, this, [this] { panel_->prepare(); });
    connect(panel.command3, &QPushButton::clicked, this,
            [this] { runPrint(PrintKind::SingleSheet); });
    connect(panel.command4, &QPushButton::clicked, this,
            [this] { runPrint(PrintKind::FourPostcards); });
    connect(command1, &QPushButton::clicked, this, [this] {
        close();
        QCoreApplication::quit();
    });
}

void MainWindow::fillFileList() {
    const auto listing = FileListing::list(nativeFolder_);
    if (!listing) {
        // The window is not shown yet: tell the user once the event loop runs.
        QMetaObject::invokeMethod(
            this,
            [this, text = FileMessages::message(listing.error(), nativeFolder_)] {
                showMessage(QMessageBox::Warning, text);
            },
            Qt::QueuedConnection);
        return;
    }
    for (const FileListEntry& entry : listing.value()) {
        auto* item = new QListWidgetItem(entry.displayName, file1_);
        item->setData(kNativeNameRole, entry.nativeName);
    }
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
    const auto result = [&] {
        // Gone before the outcome is shown: a message never sits on top of a progress dialog
        // of a print that is over.
        ProgressGate gate(this,
                          QStringLiteral("„%1“ wird gedruckt …").arg(state_.picture.selectedPath),
                          progressDelay_);
        return PrintCommand::run(
            kind, request, picture, panel_->printerChoice() == 1, printer_,
            [&gate](std::int64_t done, std::int64_t total) { return gate.step(done, total); });
    }();
    if (!result) {
        showMessage(QMessageBox::Warning,
                    PrintMessages::message(result.error(), state_.picture.selectedPath));
        return;
    }
    const PrinterSurface::Outcome& outcome = result.value();
    switch (outcome.status) {
        case PrinterSurface::Outcome::Status::Failed:
            showMessage(QMessageBox::Warning, outcome.message);
            break;
        case PrinterSurface::Outcome::Status::SavedAsPdf:
            showMessage(QMessageBox::Information, outcome.message);
            break;
        case PrinterSurface::Outcome::Status::Printed:
        case PrinterSurface::Outcome::Status::Discarded:
            break;
    }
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
