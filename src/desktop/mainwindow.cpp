#include "desktop/mainwindow.h"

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

QRect fromTwips(int left, int top, int width, int height) {
    constexpr int k = MainWindow::kTwipsPerPixel;
    return QRect(left / k, top / k, width / k, height / k);
}

// A label paints its back colour itself.
void setBackColour(QLabel* label, QColor colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    label->setAutoFillBackground(true);
}

// Styles tint or shade a button's palette colour; a style sheet shows it as it is.
void setBackColour(QPushButton* button, QColor colour) {
    button->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; color: black; text-align: center;"
                       " border: 1px solid #404040; border-radius: 2px; }"
                       "QPushButton:focus { border: 2px solid black; }"
                       "QPushButton:pressed { background-color: %2; }")
            .arg(colour.name(), colour.darker(125).name()));
}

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
    setFixedSize(fromTwips(0, 0, 13740, 5085).size());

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

    auto place = [this](QWidget* widget, const char* name, QRect geometry) {
        widget->setObjectName(QLatin1String(name));
        widget->setGeometry(geometry);
    };
    auto makeButton = [&](const char* name, const QString& caption, QRect geometry, QColor colour) {
        auto* button = new QPushButton(caption, this);
        place(button, name, geometry);
        setBackColour(button, colour);
        return button;
    };
    auto makeLabel = [&](const char* name, const QString& caption, QRect geometry) {
        auto* label = new QLabel(caption, this);
        place(label, name, geometry);
        label->setFrameShape(QFrame::Box);
        label->setFocusPolicy(Qt::NoFocus);
        return label;
    };
    auto makeCombo = [&](const char* name, QRect geometry) {
        auto* combo = new QComboBox(this);
        place(combo, name, geometry);
        combo->setEditable(true);
        // Typing a text picks it for the print; it never joins the list.
        combo->setInsertPolicy(QComboBox::NoInsert);
        return combo;
    };

    file1_ = new FileListBox(this);
    place(file1_, "File1", fromTwips(240, 120, 2895, 4320));

    ausgabe_ =
        new PictureBox(fromTwips(0, 0, 3495, 3375).size(), font(), background, foreground, this);
    place(ausgabe_, "Ausgabe", fromTwips(3240, 120, 3495, 3375));
    bild1_ =
        new PictureBox(fromTwips(0, 0, 3495, 255).size(), font(), background, foreground, this);
    place(bild1_, "Bild1", fromTwips(3240, 3960, 3495, 255));

    label1_ = makeLabel("Label1", QString(), fromTwips(8400, 3720, 3495, 255));

    command2_ = makeButton("Command2", QStringLiteral("Druckdatei vorbereiten"),
                           fromTwips(6840, 240, 6735, 375), QColor(0, 255, 0));

    label2_ = makeLabel("Label2", QStringLiteral("Text:"), fromTwips(6960, 840, 615, 375));
    label2_->setAlignment(Qt::AlignCenter);
    setBackColour(label2_, QColor(0, 255, 0));

    text1_ = new QLineEdit(QStringLiteral("Text1"), this);
    place(text1_, "Text1", fromTwips(7560, 840, 6015, 375));

    combo1_ = makeCombo("Combo1", fromTwips(6960, 1440, 3255, 315));
    combo1_->setEditText(QStringLiteral("Times New Roman"));

    combo3_ = makeCombo("Combo3", fromTwips(10320, 1440, 2295, 315));
    combo3_->addItems({QStringLiteral("normal"), QStringLiteral("kursiv"), QStringLiteral("fett"),
                       QStringLiteral("fett+kursiv")});
    combo3_->setCurrentIndex(0);

    combo2_ = makeCombo("Combo2", fromTwips(12720, 1440, 855, 315));
    combo2_->addItems(
        {"6,0", "6,5", "7,0", "7,5", "8,0", "9,0", "10", "11", "12", "14", "16", "18", "20", "25"});
    combo2_->setCurrentIndex(combo2_->findText(QStringLiteral("10")));

    label3_ =
        makeLabel("Label3", PrintPanel::printerChoiceCaption(0), fromTwips(6960, 2040, 6615, 375));
    label3_->setAlignment(Qt::AlignCenter);
    label3_->setFont(designFont(9.75));
    setBackColour(label3_, QColor(192, 255, 255));
    label3_->installEventFilter(this);

    command3_ = makeButton("Command3", QStringLiteral("Drucken"), fromTwips(6960, 2640, 2775, 375),
                           QColor(0, 255, 0));
    command4_ = makeButton("Command4", QStringLiteral("Drucken 4 Postkarten"),
                           fromTwips(9960, 2640, 3615, 375), QColor(0, 192, 0));

    text2_ = new QLineEdit(
        QStringLiteral("Bildbetrachter zeigt Textgrafiken als Punktbild und druckt sie als "
                       "Buchstabengitter"),
        this);
    place(text2_, "Text2", fromTwips(240, 4800, 9735, 375));
    text2_->setFrame(false);
    text2_->setAlignment(Qt::AlignCenter);

    command1_ = makeButton("Command1", QStringLiteral("&Beenden"),
                           fromTwips(10680, 4680, 2895, 375), QColor(255, 0, 0));

    for (QWidget* hidden : std::initializer_list<QWidget*>{
             label1_, label2_, text1_, combo1_, combo3_, combo2_, label3_, command3_, command4_}) {
        hidden->setVisible(false);
    }

    // Labels take no focus, and Qt skips hidden controls on its own.
    const QList<QWidget*> tabOrder = {file1_,    command1_, ausgabe_,  bild1_,
                                      command2_, text1_,    command3_, text2_,
                                      combo1_,   combo2_,   combo3_,   command4_};
    for (qsizetype i = 1; i < tabOrder.size(); ++i) {
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    }

    connect(file1_, &QListWidget::itemClicked, this, &MainWindow::runPreview);
    connect(file1_, &FileListBox::keyboardMoved, this, &MainWindow::runPreview);
    panel_ =
        std::make_unique<PrintPanel>(PrintPanel::Controls{text1_, label2_, combo1_, combo3_,
                                                          combo2_, label3_, command3_, command4_},
                                     printer_);
    connect(command2_, &QPushButton::clicked, this, [this] { panel_->prepare(); });
    connect(command3_, &QPushButton::clicked, this,
            [this] { runPrint(PrintKind::SingleSheet); });
    connect(command4_, &QPushButton::clicked, this,
            [this] { runPrint(PrintKind::FourPostcards); });
    connect(command1_, &QPushButton::clicked, this, [this] {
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
        ProgressGate gate(
            this, QStringLiteral("„%1“ wird gedruckt …").arg(state_.picture.selectedPath),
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

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == label3_ && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            label3_->rect().contains(mouse->position().toPoint())) {
            panel_->togglePrinterChoice();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    QCoreApplication::quit();
}
