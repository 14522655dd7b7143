/*
 * Shows the chosen picture in a window of its own and lets the user zoom, step, save and copy it.
 * What is on view comes from follow(), which reads the choice out of the model, measures the file
 * and hands the dots to the canvas; step() calls it after moving the list's choice, and so do the
 * model's and list's signals, the canvas's read failures and a timer. Saving and copying take the
 * dots from the canvas, not from the model. Messages go through note_, which reaches the screen
 * only when updateStatus() puts it beside the size and zoom.
 */
#include "desktop/wholepictureview.h"

#include "messages/windowtexts.h"

#include "desktop/filelistbox.h"
#include "desktop/picturecanvas.h"
#include "messages/exportmessages.h"
#include "model/picturemodel.h"
#include "preview/pictureexport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

/// The picture as an image of at most WholePictureView::kMaxCopySide pixels a side: one pixel
/// per dot, or every k-th dot of every k-th row where it is larger.
Result<QImage, DotsProblem> copiedImage(const PictureDots& dots) {
    // At least 1, so that an empty picture gives k = 1 rather than k = 0 and a division by zero
    // below.
    const std::int64_t longest = std::max<std::int64_t>(std::max(dots.width(), dots.height()), 1);
    // Rounded up, so that the longest side fits: 20000 dots give k = 28191 / 8192 = 3 and an image
    // side of 6667 pixels, while 8192 dots still give k = 1.
    const std::int64_t k =
        (longest + WholePictureView::kMaxCopySide - 1) / WholePictureView::kMaxCopySide;
    const int width = static_cast<int>(std::max<std::int64_t>((dots.width() + k - 1) / k, 1));
    const int height = static_cast<int>(std::max<std::int64_t>((dots.height() + k - 1) / k, 1));
    QImage image(width, height, QImage::Format_Mono);
    // Index 0 is white and index 1 black, so fill(0) leaves blank paper and a set bit is ink.
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    image.fill(0);
    // Format_Mono keeps the leftmost pixel of a byte in its highest bit: x = 10 lands in byte 1
    // with the mask 0x80 >> 2 = 0x20.
    auto set = [&image](int x, int y) {
        uchar* line = image.scanLine(y);
        line[x / 8] = static_cast<uchar>(line[x / 8] | (0x80 >> (x % 8)));
    };
    // An empty picture still gives a valid white image, at least one pixel a side.
    if (dots.width() == 0 || dots.height() == 0) {
        return image;
    }
    if (k == 1) {
        // As many whole rows as the tile limit allows, but at least one. Tiles that start at dot 0
        // and span the full width let each row be copied as bytes, without shifting bits.
        const std::int64_t band = std::max<std::int64_t>(
            PictureDots::kMaxTileDots / std::max<std::int64_t>(dots.width(), 1), 1);
        for (std::int64_t y = 0; y < dots.height(); y += band) {
            auto tile = dots.tile(0, y, dots.width(), band);
            if (!tile) {
                return tile.error();
            }
            // The last band may ask for rows past the picture's end; rows the tile does not hold
            // or the image has no room for are left out.
            for (std::int64_t row = 0; row < tile.value().height && y + row < height; ++row) {
                std::copy_n(tile.value().bits.data() + row * tile.value().stride,
                            tile.value().stride, image.scanLine(static_cast<int>(y + row)));
            }
        }
        return image;
    }
    // Read along the shorter side: one tile per row (or column) that lands on a pixel.
    const bool byRows = dots.width() <= dots.height();
    const int lines = byRows ? height : width;
    for (int p = 0; p < lines; ++p) {
        // Stays inside the picture although the image's sides were rounded up: of 20000 rows with
        // k = 3, the last line p = 6666 reads row 19998. The product is 64 bits wide because k is.
        const std::int64_t d = p * k;
        auto tile = byRows ? dots.tile(0, d, dots.width(), 1) : dots.tile(d, 0, 1, dots.height());
        if (!tile) {
            return tile.error();
        }
        for (int q = 0; q < (byRows ? width : height); ++q) {
            const std::int64_t e = q * k;
            if (byRows ? tile.value().dot(e, 0) : tile.value().dot(0, e)) {
                // A column tile runs down the picture, so there p is the image's x and q its y.
                byRows ? set(q, p) : set(p, q);
            }
        }
    }
    return image;
}

}  // namespace

WholePictureView* WholePictureView::showFor(QWidget* mainWindow, const PictureModel& model,
                                            FileListBox* file1) {
    // The object name set in the constructor is how the view is found again. Closing only hides
    // it, so the same view comes back, and `model` and `file1` count only on the call that creates
    // it.
    auto* view = mainWindow->findChild<WholePictureView*>(QStringLiteral("GanzesBild"));
    if (view == nullptr) {
        view = new WholePictureView(model, file1, mainWindow);
    }
    // A hidden view ignores changes of choice and folder, so it has to catch up here before it is
    // seen.
    view->follow();
    view->show();
    view->raise();
    view->activateWindow();
    return view;
}

WholePictureView::WholePictureView(const PictureModel& model, FileListBox* file1,
                                   QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window), model_(model), file1_(file1) {
    setObjectName(QStringLiteral("GanzesBild"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    canvas_ = new PictureCanvas(this);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("Statuszeile"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(canvas_, 1);
    layout->addWidget(status_);
    status_->setContentsMargins(6, 2, 6, 2);
    resize(900, 700);

    // One command of the window: `name` becomes the action's object name, and a `text` that is not
    // empty also puts it in the canvas's context menu.
    struct Key {
        const char* name;
        QList<QKeySequence> keys;
        std::function<void()> run;
        QString text;
    };
    const std::vector<Key> keys = {
        {"Vergroessern",
         {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
         [this] { canvas_->zoomIn(); },
         {}},
        {"Verkleinern",
         {QKeySequence(Qt::CTRL | Qt::Key_Minus)},
         [this] { canvas_->zoomOut(); },
         {}},
        {"Einpassen", {QKeySequence(Qt::CTRL | Qt::Key_0)}, [this] { canvas_->fit(); }, {}},
        {"Originalgroesse",
         {QKeySequence(Qt::CTRL | Qt::Key_1)},
         [this] { canvas_->actualSize(); },
         {}},
        {"Vollbild",
         {QKeySequence(Qt::Key_F11)},
         [this] { isFullScreen() ? showNormal() : showFullScreen(); },
         {}},
        {"Zurueck",
         {QKeySequence(Qt::Key_Escape)},
         [this] {
             if (isFullScreen()) {
                 showNormal();
             } else {
                 close();
             }
         },
         {}},
        {"NaechstesBild",
         {QKeySequence(Qt::Key_PageDown), QKeySequence(Qt::Key_Space)},
         [this] { step(1); },
         {}},
        {"VorigesBild",
         {QKeySequence(Qt::Key_PageUp), QKeySequence(Qt::Key_Backspace)},
         [this] { step(-1); },
         {}},
        {"AlsBildSpeichern",
         {QKeySequence(Qt::CTRL | Qt::Key_S)},
         [this] { saveAsImage(); },
         WindowTexts::saveAsImageCaption()},
        {"Kopieren",
         {QKeySequence(Qt::CTRL | Qt::Key_C)},
         [this] { copyImage(); },
         QStringLiteral("Kopieren")},
    };
    for (const Key& key : keys) {
        auto* action = new QAction(this);
        action->setObjectName(QLatin1String(key.name));
        action->setShortcuts(key.keys);
        // The keys work whichever widget inside this window has the focus.
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, key.run);
        addAction(action);
        if (!key.text.isEmpty()) {
            action->setText(key.text);
            action->setShortcutVisibleInContextMenu(true);
            canvas_->addAction(action);
        }
    }
    canvas_->setContextMenuPolicy(Qt::ActionsContextMenu);

    connect(canvas_, &PictureCanvas::viewChanged, this, &WholePictureView::updateStatus);
    // Queued, so that the canvas has returned from the code that reported the failure before
    // follow() exchanges its picture.
    connect(
        canvas_, &PictureCanvas::readFailed, this, [this] { follow(); }, Qt::QueuedConnection);
    // After the main window has dealt with the change: its choice is then the model's. A view
    // that is not shown reads nothing; it follows when it is shown again.
    const auto followShown = [this] {
        if (isVisible()) {
            follow();
        }
    };
    connect(&model_, &PictureModel::folderChanged, this, followShown, Qt::QueuedConnection);
    connect(file1_, &QListWidget::itemClicked, this, followShown, Qt::QueuedConnection);
    connect(file1_, &FileListBox::keyboardMoved, this, followShown, Qt::QueuedConnection);
    check_ = new QTimer(this);
    check_->setInterval(kCheckMilliseconds);
    // Only a picture on the canvas can go stale. After a failed measurement there is none, so the
    // timer does not try again; the next change of choice or folder does.
    connect(check_, &QTimer::timeout, this, [this] {
        if (isVisible() && canvas_->picture() && !canvas_->picture()->isCurrent()) {
            follow();
        }
    });
    check_->start();
    canvas_->setFocus();
}

void WholePictureView::follow() {
    const PictureFile& chosen = model_.state().picture;
    if (chosen.isEmpty()) {
        // Must come before shown_ is cleared: the old path tells a picture that has left the list
        // from no choice at all, and the message names it.
        note_ = shown_.isEmpty() ? ExportMessages::noPicture()
                                 : ExportMessages::goneFromList(shown_.selectedPath);
        shown_ = {};
        canvas_->setPicture(std::nullopt);
        setWindowTitle(ExportMessages::viewTitle(QString()));
        updateStatus();
        return;
    }
    // Worked out before shown_ is overwritten. Where the last attempt left the canvas empty, the
    // same file counts as a new picture.
    const bool same = chosen == shown_ && canvas_->picture().has_value();
    auto measured = PictureDots::measure(chosen);
    shown_ = chosen;
    setWindowTitle(ExportMessages::viewTitle(QFileInfo(chosen.selectedPath).fileName()));
    if (!measured) {
        note_ = ExportMessages::dotsMessage(measured.error(), chosen.selectedPath);
        canvas_->setPicture(std::nullopt);
        updateStatus();
        return;
    }
    // A picture read successfully also wipes an older message, such as that of a save.
    note_.clear();
    if (same) {
        canvas_->replacePicture(std::move(measured.value()));
    } else {
        canvas_->setPicture(std::move(measured.value()));
    }
    updateStatus();
}

void WholePictureView::step(int direction) {
    // With nothing chosen currentRow() is -1, so a step forward aims at row 0 and a step back at
    // -2, which is refused. In an empty list both directions end in a note.
    const int row = file1_->currentRow() + direction;
    if (row < 0 || row >= file1_->count()) {
        note_ = direction > 0 ? ExportMessages::lastInList() : ExportMessages::firstInList();
        updateStatus();
        return;
    }
    // The list's own arrow keys: it moves its choice and the main window previews it.
    QKeyEvent press(QEvent::KeyPress, direction > 0 ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
    // sendEvent() delivers at once and leaves ownership here, so the event may live on the stack
    // and the list has handled the key before follow() reads the model.
    QCoreApplication::sendEvent(file1_, &press);
    follow();
}

void WholePictureView::saveAsImage() {
    if (!canvas_->picture()) {
        showMessage(note_.isEmpty() ? ExportMessages::noPicture() : note_, true);
        return;
    }
    // Only the last suffix is exchanged, and the folder stays the picture's own: "a.b.txt"
    // suggests "a.b.png".
    const QFileInfo picture(shown_.selectedPath);
    const QString suggested = picture.absolutePath() + QLatin1Char('/') +
                              picture.completeBaseName() + QStringLiteral(".png");
    // The dialog's own overwrite question is turned off, because an existing file is asked about
    // after the first save attempt; otherwise the user would be asked twice.
    const QString target =
        saveDialog_ ? saveDialog_(this, suggested)
                    : QFileDialog::getSaveFileName(this, ExportMessages::saveDialogTitle(),
                                                   suggested, ExportMessages::saveFilters(),
                                                   nullptr, QFileDialog::DontConfirmOverwrite);
    if (target.isEmpty()) {
        return;
    }
    const auto format = PictureExport::formatFor(target);
    // A PNG may give every dot a square of pixels; an SVG scales by itself.
    int scale = 1;
    if (format == PictureExport::Format::Png) {
        const std::optional<int> chosen = scaleDialog_
                                              ? scaleDialog_(this, PictureExport::kMaxScale)
                                              : askScale(PictureExport::kMaxScale);
        if (!chosen) {
            return;
        }
        scale = *chosen;
    }
    // The first attempt does not allow replacing. Only when it reports Exists is the user asked,
    // and only a yes leads to the second attempt with `true`.
    auto saved =
        PictureExport::save(*canvas_->picture(), format, scale, QFile::encodeName(target), false);
    if (!saved && saved.error().kind == ExportProblem::Kind::Exists) {
        const QString question = ExportMessages::replaceQuestion(target);
        const bool replace =
            question_ ? question_(this, question)
                      : QMessageBox::question(this, windowTitle(), question) == QMessageBox::Yes;
        if (!replace) {
            return;
        }
        saved = PictureExport::save(*canvas_->picture(), format, scale, QFile::encodeName(target),
                                    true);
    }
    if (!saved) {
        showMessage(ExportMessages::message(saved.error(), target, shown_.selectedPath), true);
        // The message comes first because follow() sets note_ anew, and with it the status line.
        if (saved.error().kind == ExportProblem::Kind::Changed) {
            follow();
        }
        return;
    }
    note_ = ExportMessages::saved(target);
    updateStatus();
}

std::optional<int> WholePictureView::askScale(int largest) {
    bool ok = false;
    // getInt() returns a number even when cancelled, so only `ok` separates a cancelled dialog
    // from a chosen 1.
    const int chosen =
        QInputDialog::getInt(this, ExportMessages::scaleDialogTitle(),
                             ExportMessages::scaleLabel(largest), 1, 1, largest, 1, &ok);
    return ok ? std::optional<int>(chosen) : std::nullopt;
}

void WholePictureView::copyImage() {
    if (!canvas_->picture()) {
        showMessage(note_.isEmpty() ? ExportMessages::noPicture() : note_, true);
        return;
    }
    const PictureDots& dots = *canvas_->picture();
    auto image = copiedImage(dots);
    if (!image) {
        showMessage(ExportMessages::dotsMessage(image.error(), shown_.selectedPath), true);
        return;
    }
    QApplication::clipboard()->setImage(image.value());
    // Either side may be the only one that shrank: 20000 × 1 dots become 6667 × 1 pixels. An empty
    // picture's image is larger than its dots and so counts as copied whole.
    const bool smaller =
        image.value().width() < dots.width() || image.value().height() < dots.height();
    note_ = smaller ? ExportMessages::copiedSmaller(dots.width(), dots.height(),
                                                    image.value().width(), image.value().height())
                    : ExportMessages::copied(dots.width(), dots.height());
    updateStatus();
}

QString WholePictureView::statusText() const {
    return status_->text();
}

void WholePictureView::updateStatus() {
    QString text;
    if (const auto& dots = canvas_->picture()) {
        text = ExportMessages::statusLine(dots->width(), dots->height(), canvas_->zoom(),
                                          canvas_->isFitted());
    }
    if (!note_.isEmpty()) {
        // Without a picture the note stands alone; with one it follows the size and zoom after a
        // dash.
        text = text.isEmpty() ? note_ : text + QStringLiteral(" – ") + note_;
    }
    status_->setText(text);
}

void WholePictureView::showMessage(const QString& text, bool warning) {
    // The status line and the signal come before the warning, since exec() returns only once the
    // box is closed.
    note_ = text;
    updateStatus();
    emit messageShown(text);
    if (warning && warning_) {
        warning_(this, text);
    } else if (warning) {
        QMessageBox box(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok, this);
        box.setWindowModality(Qt::WindowModal);
        box.exec();
    }
}
