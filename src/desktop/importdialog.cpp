/*
 * Lets the user turn an image into a file of one of five kinds and shows, as the fields change,
 * how it will look in the window and on a printed sheet. A change is gathered by settings(),
 * handed to import_, and both previews are then drawn from what import_ computed, so import_ has
 * to be updated before its dots, bytes or threshold are read. The dialog does not block its
 * caller: an image that cannot be opened is reported at once, a saved file later through the
 * callback. The choices are loaded before the fields are connected and stored only after a
 * successful save.
 */
#include "desktop/importdialog.h"

#include "desktop/imagepicturesurface.h"
#include "desktop/programsettings.h"
#include "format/kindtag.h"
#include "format/safefile.h"
#include "imaging/importsaver.h"
#include "imaging/printedproportions.h"
#include "imaging/textgraphicencoder.h"
#include "messages/importmessages.h"
#include "messages/windowtexts.h"
#include "preview/preview.h"
#include "preview/unseensurface.h"
#include "preview/windowmeasures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// The order is that of the "Art" box, so "sty" is what an unknown stored kind falls back to.
// isImportable compares these with the last three characters of a path in lower case, so an entry
// has to be three lower-case letters to match.
constexpr std::array<const char*, 5> kKinds = {"sty", "kif", "dov", "arb", "kle"};
/// The previews' room; the dots are drawn smaller where they need more.
constexpr int kPreviewSide = 320;

/// What the window's picture box will show of the file `bytes` of kind `kind`: the window's
/// own preview, run on a copy held in memory, so that no file is written before "Speichern".
QImage windowPreview(const QByteArray& bytes, const QString& kind) {
    // The descriptor stays open until the preview has run, since the path under /proc/self/fd
    // exists only as long as it does. A failure here or in writing gives a null image.
    const int fd = ::memfd_create("bildbetrachter-import", MFD_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    QImage image;
    if (SafeFile::writeAll(fd, bytes)) {
        ImagePictureSurface ausgabe(WindowMeasures::pixels(WindowMeasures::kAusgabe), 1.0, QFont(),
                                    Qt::white, Qt::black);
        // The preview needs a second surface for its header; the dialog does not show it, so only
        // `ausgabe` is turned into an image.
        UnseenSurface header(WindowMeasures::kBild1);
        // With descriptor 7 the file is /proc/self/fd/7. Opening that path starts at the first
        // byte, although writing has left the descriptor's own position at the end.
        const QByteArray name = QByteArray::number(fd);
        // The name shown carries the kind tag, as a listed file's does.
        Preview::run({QStringLiteral("/proc/self/fd"), QStringLiteral("bild.") + kind,
                      QByteArrayLiteral("/proc/self/fd"), name},
                     0, ausgabe, header);
        image = ausgabe.image().convertToFormat(QImage::Format_Grayscale8);
    }
    ::close(fd);
    return image;
}

/// The dots reduced to `size`: each pixel as dark as the share of ink in its part of the
/// picture, so that a reduced photo keeps its tones; each dot a block where they grow.
QImage reduced(const DotImage& dots, QSize size) {
    // Each target pixel stands for a block of dots, found with whole-number bounds in both
    // directions. The sums work as counts because an inked dot is 1 and a blank one 0.
    QImage image(size, QImage::Format_Grayscale8);
    // The ink of a band of rows, column by column, then summed over each pixel's columns.
    std::vector<std::uint16_t> columns(static_cast<std::size_t>(dots.width));
    for (int ty = 0; ty < size.height(); ++ty) {
        const int top = std::min(dots.height - 1, int(qint64{ty} * dots.height / size.height()));
        const int bottom =
            std::clamp(int(qint64{ty + 1} * dots.height / size.height()), top + 1, dots.height);
        // The sums belong to one band; without clearing them, ink of the bands above would darken
        // this one.
        std::fill(columns.begin(), columns.end(), 0);
        for (int y = top; y < bottom; ++y) {
            const std::uint8_t* row = dots.dots.data() + dots.index(0, y);
            for (int x = 0; x < dots.width; ++x) {
                columns[static_cast<std::size_t>(x)] =
                    static_cast<std::uint16_t>(columns[static_cast<std::size_t>(x)] + row[x]);
            }
        }
        uchar* line = image.scanLine(ty);
        for (int tx = 0; tx < size.width(); ++tx) {
            const int left = std::min(dots.width - 1, int(qint64{tx} * dots.width / size.width()));
            const int right =
                std::clamp(int(qint64{tx + 1} * dots.width / size.width()), left + 1, dots.width);
            int inked = 0;
            for (int x = left; x < right; ++x) {
                inked += columns[static_cast<std::size_t>(x)];
            }
            // With 3 of 6 dots inked the pixel is 255 - 765 / 6 = 128, a middle grey; none gives
            // 255 (white), all give 0 (black).
            const int counted = (right - left) * (bottom - top);
            line[tx] = uchar(255 - 255 * inked / counted);
        }
    }
    return image;
}

/// The sheet as a single-sheet print lays the dots out on it: the printable area kPreviewSide
/// high, the grid on E × (E + 2) cells of it from column 1 on, each dot a cell.
QPixmap sheetOf(const DotImage& dots, QSizeF area, double extent) {
    // An area of 210 × 280 becomes 240 × 320 pixels. The two pixels added to each side length hold
    // the grey frame, so the printable area itself starts at pixel 1.
    const double pageHeight = kPreviewSide;
    const double pageWidth = pageHeight * area.width() / area.height();
    QImage page(QSize(int(pageWidth) + 2, int(pageHeight) + 2), QImage::Format_Grayscale8);
    page.fill(255);
    {
        // The painter has its own block so that it is finished before the lines are written
        // straight into the page's memory.
        QPainter painter(&page);
        painter.setPen(Qt::gray);
        painter.drawRect(QRectF(0, 0, pageWidth + 1, pageHeight + 1));
    }
    // For a page 240 wide and an extent of 60 a cell is 4 pixels wide and 320 / 62, about 5.2,
    // high. 40 × 30 dots then start at x = 5, one cell in from the frame, and take 160 × 155
    // pixels.
    const QRectF grid(1 + pageWidth / extent, 1, dots.width * pageWidth / extent,
                      dots.height * pageHeight / (extent + 2.0));
    // At least one pixel each way, as very few dots in a large extent could round to nothing.
    const QSize size(std::max(1, int(std::lround(grid.width()))),
                     std::max(1, int(std::lround(grid.height()))));
    const QImage picture = reduced(dots, size);
    // Copied in whole lines: the grid is never larger than the page.
    const int left = int(std::lround(grid.left()));
    for (int y = 0; y < picture.height() && 1 + y < page.height(); ++y) {
        // Left edge and width are rounded separately, so the line is clipped to what is left of
        // the page, and a negative rest copies nothing.
        const int width = std::min(picture.width(), page.width() - left);
        std::copy_n(picture.constScanLine(y), std::max(0, width), page.scanLine(1 + y) + left);
    }
    return QPixmap::fromImage(page);
}

/// Where the choices are kept: beside the print panel's.
std::unique_ptr<QSettings> choices() {
    return ProgramSettings::open(QStringLiteral("Bildimport"));
}

// One chooser for the whole process, made on first use. It is empty until setImageChooser fills
// it, and setting an empty function brings the file dialog back.
std::function<QString(QWidget*, const QString&)>& imageChooser() {
    static std::function<QString(QWidget*, const QString&)> chooser;
    return chooser;
}

}  // namespace

QString ImportDialog::chooseImage(QWidget* parent, const QString& folder) {
    if (imageChooser()) {
        return imageChooser()(parent, folder);
    }
    // Gives an empty string when the user cancels.
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Bild importieren"), folder,
                                        imageFilter());
}

void ImportDialog::setImageChooser(std::function<QString(QWidget*, const QString&)> chooser) {
    imageChooser() = std::move(chooser);
}

// Goes from the cheapest test to the dearest: the name, then the kind of file, and only then its
// content. A yes means that Qt recognises the format, not that the image decodes whole, so start
// can still report an error for the same file.
bool ImportDialog::isImportable(const QByteArray& nativePath) {
    const QString path = QFile::decodeName(nativePath);
    const QString kind = path.right(3).toLower();
    if (std::any_of(kKinds.begin(), kKinds.end(),
                    [&kind](const char* k) { return kind == QLatin1String(k); })) {
        return false;
    }
    // Folders, pipes and devices stop here, before anything is opened; reading from a pipe could
    // wait without end.
    const QFileInfo info(path);
    if (!info.isFile()) {
        return false;
    }
    QImageReader reader(path);
    // The content decides, not the suffix, so a PNG named "foto.jpg" or having no suffix at all is
    // still recognised.
    reader.setDecideFormatFromContent(true);
    return reader.canRead();
}

QString ImportDialog::imageFilter() {
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    }
    return QStringLiteral("Bilder (%1);;Alle Dateien (*)").arg(patterns.join(QLatin1Char(' ')));
}

// Returns a message, and opens no dialog, where the image cannot be opened; returns nothing once
// the dialog is up. The dialog outlives this call, so whatever `saved` captures has to stay valid
// until it closes.
std::optional<QString> ImportDialog::start(QWidget* parent, const QString& source,
                                           const QString& shownFolder, Saved saved,
                                           QSizeF printableArea) {
    auto import = ImageImport::open(source);
    if (!import) {
        return ImportMessages::message(import.error(), source);
    }
    auto* dialog = new ImportDialog(std::move(import).value(), shownFolder, std::move(saved),
                                    parent, printableArea);
    // Nobody keeps the pointer: the dialog deletes itself when it is saved, cancelled or closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    return std::nullopt;
}

ImportDialog::ImportDialog(ImageImport import, const QString& shownFolder, Saved saved,
                           QWidget* parent, QSizeF printableArea)
    : QDialog(parent),
      import_(std::move(import)),
      shownFolder_(shownFolder),
      saved_(std::move(saved)),
      printableArea_(printableArea),
      kind_(new QComboBox(this)),
      width_(new QSpinBox(this)),
      keepAspect_(new QCheckBox(WindowTexts::keepPrintedAspectCaption(), this)),
      automatic_(new QCheckBox(QStringLiteral("auto&matisch (Otsu)"), this)),
      threshold_(new QSlider(Qt::Horizontal, this)),
      thresholdValue_(new QLabel(this)),
      dithering_(new QComboBox(this)),
      invert_(new QCheckBox(QStringLiteral("&Umkehren (helle Teile drucken)"), this)),
      orientation_(new QComboBox(this)),
      title_(new QLineEdit(this)),
      titleNote_(new QLabel(this)),
      folder_(new QComboBox(this)),
      screen_(new QLabel(this)),
      sheet_(new QLabel(this)),
      message_(new QLabel(this)) {
    // From here on import_, shownFolder_ and saved_ are read, as the parameters `import` and
    // `saved` have been moved from.
    setObjectName(QStringLiteral("Bildimport"));
    setWindowTitle(
        QStringLiteral("Bild importieren – %1").arg(QFileInfo(import_.path()).fileName()));
    for (const char* kind : kKinds) {
        kind_->addItem(QStringLiteral(".") + QLatin1String(kind), QLatin1String(kind));
    }
    width_->setSuffix(QStringLiteral(" Punkte"));
    threshold_->setRange(0, 255);
    threshold_->setAccessibleName(QStringLiteral("Schwellwert"));
    dithering_->addItem(QStringLiteral("keins"), int(Dithering::None));
    dithering_->addItem(QStringLiteral("Floyd–Steinberg"), int(Dithering::FloydSteinberg));
    dithering_->addItem(QStringLiteral("Atkinson"), int(Dithering::Atkinson));
    dithering_->addItem(QStringLiteral("geordnet 8 × 8"), int(Dithering::Ordered8x8));
    orientation_->addItem(QStringLiteral("H (aufrecht)"), QStringLiteral("H"));
    orientation_->addItem(QStringLiteral("Q (Vierteldrehung)"), QStringLiteral("Q"));
    title_->setMaxLength(8);
    // A proposal from the file's name; the user may change it, and titleNote_ tells what becomes
    // of the text.
    title_->setText(ImportTitle::fromFileName(import_.path()).text());
    titleNote_->setWordWrap(true);
    const QString sourceFolder = QFileInfo(import_.path()).absolutePath();
    folder_->addItem(WindowTexts::besideThePicture(sourceFolder), sourceFolder);
    // The shown folder is offered only where it differs from the picture's own, so that the same
    // place is not listed twice.
    if (!shownFolder_.isEmpty() && QFileInfo(shownFolder_).absoluteFilePath() != sourceFolder) {
        folder_->addItem(WindowTexts::inTheShownFolder(shownFolder_), shownFolder_);
    }
    message_->setWordWrap(true);
    message_->setObjectName(QStringLiteral("Meldung"));
    screen_->setObjectName(QStringLiteral("VorschauSchirm"));
    sheet_->setObjectName(QStringLiteral("VorschauDruck"));
    screen_->setMinimumSize(WindowMeasures::pixels(WindowMeasures::kAusgabe));
    sheet_->setMinimumSize(kPreviewSide, kPreviewSide);
    screen_->setAlignment(Qt::AlignCenter);
    sheet_->setAlignment(Qt::AlignCenter);

    auto* form = new QFormLayout;
    // Makes the caption a label with the field as its buddy, so that the letter marked with &
    // moves the focus to that field.
    const auto row = [form, this](const QString& label, QWidget* field) {
        auto* caption = new QLabel(label, this);
        caption->setBuddy(field);
        form->addRow(caption, field);
    };
    row(QStringLiteral("&Art:"), kind_);
    row(QStringLiteral("&Breite:"), width_);
    form->addRow(QString(), keepAspect_);
    auto* thresholdRow = new QHBoxLayout;
    thresholdRow->addWidget(automatic_);
    thresholdRow->addWidget(threshold_, 1);
    thresholdRow->addWidget(thresholdValue_);
    // The field of this row is a layout, which cannot be a buddy; the slider is named as one
    // instead.
    auto* thresholdLabel = new QLabel(QStringLiteral("Sch&wellwert:"), this);
    thresholdLabel->setBuddy(threshold_);
    form->addRow(thresholdLabel, thresholdRow);
    row(QStringLiteral("&Raster:"), dithering_);
    form->addRow(QString(), invert_);
    row(QStringLiteral("&Lage:"), orientation_);
    row(QStringLiteral("&Titel:"), title_);
    form->addRow(QString(), titleNote_);
    // The bytes are shown by their hexadecimal digits, two each: 0x09 reads "09" and 0x31 reads
    // "31".
    const auto stamp = TextGraphicEncoder::todayStamp();
    form->addRow(QStringLiteral("Stempel:"), new QLabel(QStringLiteral("%1.%2.%3 (heute)")
                                                            .arg(stamp[0], 2, 16, QLatin1Char('0'))
                                                            .arg(stamp[1], 2, 16, QLatin1Char('0'))
                                                            .arg(stamp[2], 2, 16, QLatin1Char('0')),
                                                        this));
    row(QStringLiteral("Speichern &in:"), folder_);

    auto* previews = new QHBoxLayout;
    for (auto [label, title] : {std::pair{screen_, QStringLiteral("Im Fenster")},
                                std::pair{sheet_, WindowTexts::asPrintedOnASheet()}}) {
        auto* column = new QVBoxLayout;
        column->addWidget(new QLabel(title, this));
        column->addWidget(label, 1);
        previews->addLayout(column);
    }

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* saveButton =
        buttons->addButton(QStringLiteral("&Speichern"), QDialogButtonBox::AcceptRole);
    saveButton->setObjectName(QStringLiteral("Speichern"));
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    saveButton->setDefault(true);
    // Goes to save and not straight to accept, so the dialog stays open with a message where
    // saving fails.
    connect(buttons, &QDialogButtonBox::accepted, this, &ImportDialog::save);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addLayout(form);
    top->addLayout(previews, 1);
    layout->addLayout(top);
    layout->addWidget(message_);
    layout->addWidget(buttons);

    // Has to come before the connections below: otherwise each value loaded would compute the
    // import and both previews again. The single update at the end does it once for all.
    loadChoices();
    const auto changed = [this] { update(); };
    connect(kind_, &QComboBox::currentIndexChanged, this, [this] {
        // Lowering the maximum cuts a larger width down to it, which already signals a change; the
        // update after it covers the case in which the width stays.
        width_->setMaximum(KindTag(kind_->currentData().toString()).layout() ==
                                   RowLayout::RecordRows
                               ? ImageImport::kMaxRecordWidth
                               : ImageImport::kMaxFlowingWidth);
        update();
    });
    connect(width_, &QSpinBox::valueChanged, this, changed);
    connect(keepAspect_, &QCheckBox::toggled, this, changed);
    connect(automatic_, &QCheckBox::toggled, this, changed);
    connect(threshold_, &QSlider::valueChanged, this, [this] {
        // Moving the slider takes the threshold out of Otsu's hands.
        if (automatic_->isChecked() && threshold_->value() != import_.automaticThreshold()) {
            // Example: Otsu gives 131 and the slider is moved to 140. The box is unchecked without
            // its signal, so only the update below runs, and it takes 140 as the threshold. A
            // slider back at 131 while the box is still checked leaves it automatic.
            const QSignalBlocker blocker(automatic_);
            automatic_->setChecked(false);
        }
        update();
    });
    connect(dithering_, &QComboBox::currentIndexChanged, this, changed);
    connect(invert_, &QCheckBox::toggled, this, changed);
    connect(orientation_, &QComboBox::currentIndexChanged, this, changed);
    connect(title_, &QLineEdit::textChanged, this, changed);
    update();
}

void ImportDialog::loadChoices() {
    const ImportSettings defaults;
    const std::unique_ptr<QSettings> kept = choices();
    const QSettings& store = *kept;
    const QString kind = store.value(QStringLiteral("Art"), defaults.kind).toString();
    // findData gives -1 for a kind that is not in the box; the first entry is taken then.
    kind_->setCurrentIndex(std::max(0, kind_->findData(kind)));
    const bool recordRows = KindTag(kind).layout() == RowLayout::RecordRows;
    // The range is set before the value, since a spin box cuts a value to the range it has at that
    // moment.
    width_->setRange(1, recordRows ? ImageImport::kMaxRecordWidth : ImageImport::kMaxFlowingWidth);
    ImportSettings first = defaults;
    first.kind = kind;
    // The smallest of the three: a narrow source starts at its own pixel width instead of being
    // enlarged, and the kind's limit holds for wide ones.
    const int defaultWidth =
        std::min({import_.source().size().width(), ImportSettings::kDefaultWidth,
                  recordRows ? ImageImport::kMaxRecordWidth : ImageImport::kMaxFlowingWidth});
    width_->setValue(store.value(QStringLiteral("Breite"), defaultWidth).toInt());
    keepAspect_->setChecked(
        store.value(QStringLiteral("Seitenverhaeltnis"), defaults.keepPrintedAspect).toBool());
    automatic_->setChecked(store.value(QStringLiteral("Automatisch"), true).toBool());
    // Of use only while the automatic threshold is off; otherwise update puts the computed one in
    // its place.
    threshold_->setValue(store.value(QStringLiteral("Schwellwert"), 128).toInt());
    dithering_->setCurrentIndex(std::max(
        0, dithering_->findData(store.value(QStringLiteral("Raster"), int(defaults.dithering)))));
    invert_->setChecked(store.value(QStringLiteral("Umkehren"), defaults.invert).toBool());
    orientation_->setCurrentIndex(std::max(
        0, orientation_->findData(store.value(QStringLiteral("Lage"), QStringLiteral("H")))));
}

// Title and folder are not kept, as the constructor fills both anew from each picture. The
// settings are written out at the latest when `store` goes at the end.
void ImportDialog::storeChoices() const {
    const std::unique_ptr<QSettings> kept = choices();
    QSettings& store = *kept;
    store.setValue(QStringLiteral("Art"), kind_->currentData());
    store.setValue(QStringLiteral("Breite"), width_->value());
    store.setValue(QStringLiteral("Seitenverhaeltnis"), keepAspect_->isChecked());
    store.setValue(QStringLiteral("Automatisch"), automatic_->isChecked());
    store.setValue(QStringLiteral("Schwellwert"), threshold_->value());
    store.setValue(QStringLiteral("Raster"), dithering_->currentData());
    store.setValue(QStringLiteral("Umkehren"), invert_->isChecked());
    store.setValue(QStringLiteral("Lage"), orientation_->currentData());
}

ImportSettings ImportDialog::settings() const {
    ImportSettings settings;
    settings.kind = kind_->currentData().toString();
    settings.width = width_->value();
    settings.keepPrintedAspect = keepAspect_->isChecked();
    // While the box is checked the threshold stays unset, which leaves it to the import; update
    // then reads the value back with import_.threshold().
    if (!automatic_->isChecked()) {
        settings.threshold = threshold_->value();
    }
    settings.dithering = static_cast<Dithering>(dithering_->currentData().toInt());
    settings.invert = invert_->isChecked();
    settings.orientation = orientation_->currentData().toString() == QLatin1String("Q") ? 'Q' : 'H';
    settings.title = title_->text();
    // An invalid or empty size, such as a default QSizeF, leaves the area ImportSettings starts
    // with. sheetOf divides by the area's height, so a zero must not get through.
    if (printableArea_.isValid() && !printableArea_.isEmpty()) {
        settings.printableArea = printableArea_;
    }
    return settings;
}

// Hides QWidget::update: called without arguments in this class, it computes the import and the
// previews and does not merely ask for a repaint. Where the settings are refused, only the message
// changes and both previews keep showing the last accepted state.
void ImportDialog::update() {
    if (const auto error = import_.update(settings())) {
        message_->setText(ImportMessages::message(*error, import_.path()));
        return;
    }
    message_->clear();
    if (automatic_->isChecked()) {
        // The slider follows the computed threshold silently; its signal would call this method
        // again from within.
        const QSignalBlocker blocker(threshold_);
        threshold_->setValue(import_.threshold());
    }
    thresholdValue_->setText(QString::number(import_.threshold()));
    const ImportTitle title = import_.title();
    titleNote_->setText(ImportMessages::titleNote(title.text(), title.replaced(), title.cut()));

    const DotImage& dots = import_.dots();
    // The preview gets the complete file as it would be saved today, stamp included, so the
    // window's own reading of it is what the user sees.
    screenImage_ =
        windowPreview(import_.bytes(TextGraphicEncoder::todayStamp()), import_.settings().kind);
    screen_->setPixmap(QPixmap::fromImage(screenImage_));
    // The sheet's cells: the printable width over E across, the height over E + 2 down.
    const QSizeF area = import_.settings().printableArea;
    const double extent =
        double(PrintedProportions::pageExtent(import_.layout(), dots.width, dots.height));
    sheet_->setPixmap(sheetOf(dots, area, extent));
}

void ImportDialog::save() {
    // The fields are taken over once more, so that nothing is written while the settings shown are
    // refused.
    if (const auto error = import_.update(settings())) {
        message_->setText(ImportMessages::message(*error, import_.path()));
        return;
    }
    const QString proposed = import_.proposedPath(folder_->currentData().toString());
    // The file may end up under another path than the proposed one, so the callback gets the path
    // that save returned, and the note is made from both.
    const auto written = import_.save(proposed);
    if (!written) {
        message_->setText(ImportMessages::message(written.error(), proposed));
        return;
    }
    // Reached only after the file is written: cancelling or a failed save leaves the stored
    // choices as they were.
    storeChoices();
    // The callback may be empty. It runs before accept, while the dialog is still open.
    if (saved_) {
        saved_(written.value(), ImportMessages::savedNote(proposed, written.value()));
    }
    accept();
}
