/*
 * Drives the image import dialog from start to saved file, inside a real main window. A test
 * writes a picture into its own folder, brings it in by drop, by the window's open call or by
 * Ctrl+I, and then polls for the dialog, because it may appear after that call has returned. It
 * sets controls, clicks Speichern and compares what lands on disk, in the file list and in the
 * messages with results worked out by another route, such as the preview, the importer used
 * directly or the converter program. The fixture redirects the settings before a test and closes
 * leftover dialogs after it, so tests do not see one another's state.
 */
#include "desktop/imagepicturesurface.h"
#include "desktop/importdialog.h"
#include "format/kindtag.h"
#include "format/textgraphicfile.h"
#include "imaging/textgraphicencoder.h"
#include "output/qtprintersurface.h"
#include "preview/preview.h"
#include "preview/windowmeasures.h"
#include "support/fixturefolder.h"
#include "support/recordingpicturesurface.h"
#include "support/recordingprintersurface.h"
#include "support/smallfilesystem.h"
#include "support/windowdriver.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <map>

namespace {

// Each test starts from the dialog's first defaults: the settings live in a folder of its own.
class ImportWindow : public ::testing::Test {
protected:
    // The path is set first because it does not affect QSettings objects that already exist. On
    // Windows and macOS it has no effect on native settings; there, removing the group is what
    // brings back the defaults.
    void SetUp() override {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder_.path());
        const QString application = QCoreApplication::applicationName();
        QSettings(QSettings::NativeFormat, QSettings::UserScope, application, application)
            .remove(QStringLiteral("Bildimport"));
    }
    // Closes dialogs a test left open, since dialog() searches the whole application and could
    // otherwise pick up one from the test before. The list of widgets is a copy, so closing while
    // looping over it does no harm.
    void TearDown() override {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<ImportDialog*>(widget) != nullptr) {
                widget->close();
            }
        }
    }

    // Returns what the folder's write() gives back, which the tests use as the picture's path. The
    // colours run across and down, so the dots depend on the threshold, which a flat picture would
    // not show.
    QString photo(const QString& name = QStringLiteral("foto.png")) {
        QImage image(120, 80, QImage::Format_RGB32);
        for (int y = 0; y < 80; ++y) {
            for (int x = 0; x < 120; ++x) {
                // The largest values are 2 · 119 = 238 and 3 · 79 = 237, so no channel passes 255.
                image.setPixel(x, y, qRgb(2 * x, 3 * y, 100));
            }
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "png");
        return pictures_.write(name, bytes);
    }

    // Waits up to three seconds for a visible import dialog and returns null if none comes, so
    // callers assert on the result before using it. Hidden dialogs are skipped, which keeps one
    // that was closed but not yet deleted from being taken for a new one. With several visible,
    // the last in the list wins.
    ImportDialog* dialog() {
        ImportDialog* found = nullptr;
        // qWaitFor handles events between its tries; a plain loop would keep a dialog that opens
        // from the event loop from ever appearing.
        const bool shown = QTest::qWaitFor(
            [&found] {
                for (QWidget* widget : QApplication::topLevelWidgets()) {
                    if (auto* d = qobject_cast<ImportDialog*>(widget); d && d->isVisible()) {
                        found = d;
                    }
                }
                return found != nullptr;
            },
            3000);
        return shown ? found : nullptr;
    }

    // An empty string stands for no selection, so waiting loops can compare the text while the
    // list is still being refilled.
    QString current(WindowDriver& driver) {
        QListWidgetItem* item = driver.control<QListWidget>("File1")->currentItem();
        return item != nullptr ? item->text() : QString();
    }

    // The settings have a folder apart from the pictures, so their file never turns up beside the
    // images. The drivers are locals of the tests and are gone before printer_, which they are
    // given, is destroyed.
    FixtureFolder settingsFolder_;
    FixtureFolder pictures_;
    RecordingPrinterSurface printer_;
};

// Unpacks a saved file into one value per dot, 0 or 1, row by row, to compare with the dialog's
// dots. The size comes from `shown`, so the file must hold at least height · stride bytes after
// its first record.
std::vector<std::uint8_t> dotsReadBack(const QString& path, const DotImage& shown) {
    TextGraphicFile file;
    EXPECT_TRUE(file.open(QFile::encodeName(path)));
    const int rowBytes = file.get(1).bytes[0];
    // The kind is taken from the last three letters of the path. Where rows flow, one starts right
    // after the other: with 15 bytes a row, row 1 starts at byte 15, the last of the first data
    // record. In the other layouts a row starts on a 16-byte record of its own.
    const int stride = KindTag(path.right(3)).layout() == RowLayout::FlowingRows ? rowBytes : 16;
    QByteArray data;
    // Record 1 holds the row length read above, so the dots start at record 2. The end is tested
    // before each read.
    for (std::int64_t r = 2; !file.eof(); ++r) {
        data.append(reinterpret_cast<const char*>(file.get(r).bytes.data()), 16);
    }
    std::vector<std::uint8_t> dots;
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            // The leftmost dot is the highest bit. With a stride of 16, dot x = 10, y = 2 is in
            // byte 2 · 16 + 1 = 33, shifted right by 7 - 2 = 5.
            dots.push_back((static_cast<std::uint8_t>(data[y * stride + x / 8]) >> (7 - x % 8)) &
                           1);
        }
    }
    return dots;
}

TEST_F(ImportWindow, aDroppedImageOpensTheDialogAndSavingChoosesTheNewFile) {
    const QString source = photo();
    WindowDriver driver(printer_, pictures_.path());
    driver.show();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(source)});
    const QPoint at(400, 100);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The enter event goes first, as in a real drag, where a widget must accept it before it is
    // offered the drop. Both are sent synchronously, so the data and events on the stack outlive
    // their use.
    QCoreApplication::sendEvent(&driver.window(), &enter);
    QCoreApplication::sendEvent(&driver.window(), &drop);
    ImportDialog* d = dialog();
    ASSERT_NE(d, nullptr);
    // Both previews show a picture, the sheet's one lower for its taller cells.
    const QPixmap screen = d->findChild<QLabel*>(QStringLiteral("VorschauSchirm"))->pixmap();
    const QPixmap sheet = d->findChild<QLabel*>(QStringLiteral("VorschauDruck"))->pixmap();
    ASSERT_FALSE(screen.isNull());
    ASSERT_FALSE(sheet.isNull());
    // The dots and the preview are copied before the click on Speichern, so nothing below needs
    // the dialog to be still there.
    const DotImage shown = d->import().dots();
    const QImage windowPreview = d->screenImage();
    EXPECT_EQ(shown.width, 120);

    d->findChild<QPushButton*>(QStringLiteral("Speichern"))->click();
    const QString saved = pictures_.filePath(QStringLiteral("foto.sty"));
    ASSERT_TRUE(QFile::exists(saved));
    // The list may choose the new file some time after the click, so the selection is waited for,
    // while the file itself must exist at once.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return current(driver) == QStringLiteral("foto.sty"); }, 3000))
        << current(driver).toStdString();
    EXPECT_EQ(dotsReadBack(saved, shown), shown.dots);
    // The preview "Im Fenster" is what the window's picture box draws of the saved file.
    ImagePictureSurface ausgabe(WindowMeasures::pixels(WindowMeasures::kAusgabe), 1.0, QFont(),
                                Qt::white, Qt::black);
    // Preview::run draws on two surfaces; this one only takes the second picture, which is not
    // compared.
    RecordingPictureSurface bild1(WindowMeasures::kBild1);
    const QFileInfo savedInfo(saved);
    Preview::run({savedInfo.absolutePath(), savedInfo.fileName(), {}, {}}, 0, ausgabe, bild1);
    // Both images are compared as dark or light at 128, so small differences in grey from the
    // conversion do not count. The assertion in the loop stops at the first differing pixel
    // instead of reporting thousands.
    QImage expected = ausgabe.image().convertToFormat(QImage::Format_Grayscale8);
    expected.setDevicePixelRatio(1.0);
    ASSERT_EQ(windowPreview.size(), expected.size());
    int inked = 0;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const bool dark = qGray(expected.pixel(x, y)) < 128;
            inked += dark ? 1 : 0;
            ASSERT_EQ(qGray(windowPreview.pixel(x, y)) < 128, dark) << x << "," << y;
        }
    }
    // Two blank images would also agree, so the picture must really have ink.
    EXPECT_GT(inked, 100);
    EXPECT_EQ(driver.messageTexts(), QStringList{});
}

TEST_F(ImportWindow, anImageOnTheCommandLineOpensTheDialogWithTheFirstDefaults) {
    const QString source = photo();
    WindowDriver driver(printer_, pictures_.path());
    driver.window().open({QFile::encodeName(source)});
    ImportDialog* d = dialog();
    ASSERT_NE(d, nullptr);
    // Apart from the defaults, the dialog fills in the image's own width in pixels and its file
    // name without the extension as title.
    ImportSettings expected;
    expected.width = 120;
    expected.title = QStringLiteral("foto");
    EXPECT_EQ(d->settings(), expected);
    // The same bytes as the command line's converter without options.
    auto import = ImageImport::open(source);
    ASSERT_TRUE(import);
    ASSERT_FALSE(import.value().update(ImportSettings{}));
    // One stamp serves both encodings; asking for the day twice could give two different ones
    // around midnight.
    const auto stamp = TextGraphicEncoder::todayStamp();
    EXPECT_EQ(d->import().bytes(stamp), import.value().bytes(stamp));
}

TEST_F(ImportWindow, aSecondSaveTakesTheNextFreeNameAndSaysSo) {
    const QString source = photo();
    // Occupies the name the save would take. Its 32 known bytes show at the end that it was not
    // overwritten.
    pictures_.write(QStringLiteral("foto.sty"), QByteArray(32, '\x01'));
    WindowDriver driver(printer_, pictures_.path());
    driver.show();
    driver.window().open({QFile::encodeName(source)});
    ImportDialog* d = dialog();
    ASSERT_NE(d, nullptr);
    d->findChild<QPushButton*>(QStringLiteral("Speichern"))->click();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return current(driver) == QStringLiteral("foto-2.sty"); }, 3000));
    ASSERT_EQ(driver.messageTexts().size(), 1);
    EXPECT_TRUE(driver.messageTexts()[0].contains(QStringLiteral("foto-2.sty")));
    QFile kept(pictures_.filePath(QStringLiteral("foto.sty")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray(32, '\x01'));
}

TEST_F(ImportWindow, speichernCanWriteIntoTheWindowsFolderInstead) {
    FixtureFolder elsewhere;
    const QString source = photo();
    WindowDriver driver(printer_, elsewhere.path());
    driver.show();
    driver.window().open({QFile::encodeName(source)});
    ImportDialog* d = dialog();
    ASSERT_NE(d, nullptr);
    QComboBox* place = nullptr;
    // The box is recognised by its data: it is the one that offers the window's folder as a place
    // to save.
    for (QComboBox* box : d->findChildren<QComboBox*>()) {
        if (box->findData(elsewhere.path()) >= 0) {
            place = box;
        }
    }
    ASSERT_NE(place, nullptr);
    place->setCurrentIndex(place->findData(elsewhere.path()));
    d->findChild<QPushButton*>(QStringLiteral("Speichern"))->click();
    EXPECT_TRUE(QFile::exists(QDir(elsewhere.path()).filePath(QStringLiteral("foto.sty"))));
    EXPECT_FALSE(QFile::exists(pictures_.filePath(QStringLiteral("foto.sty"))));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return current(driver) == QStringLiteral("foto.sty"); }, 3000));
    EXPECT_EQ(driver.control<QListWidget>("File1")->toolTip(), elsewhere.path());
}

// Needs a small file system that can be mounted, and is skipped with the reason where that fails.
// The failure must be told in the dialog's own label, with the full path, and the dialog must stay
// open.
TEST_F(ImportWindow, aFullFolderGetsItsMessageInTheDialogAndKeepsNothing) {
    SmallFileSystem small(64 * 1024);
    if (!small.mounted()) {
        GTEST_SKIP() << small.whyNot().toStdString();
    }
    ASSERT_TRUE(small.fill());
    const QString source = photo();
    WindowDriver driver(printer_, small.path());
    driver.window().open({QFile::encodeName(source)});
    ImportDialog* d = dialog();
    ASSERT_NE(d, nullptr);
    // At 2040 dots a row takes 255 bytes, so the file to write is far larger than at the photo's
    // own width.
    d->findChild<QSpinBox*>()->setValue(2040);
    for (QComboBox* box : d->findChildren<QComboBox*>()) {
        if (const int i = box->findData(small.path()); i >= 0) {
            box->setCurrentIndex(i);
        }
    }
    d->findChild<QPushButton*>(QStringLiteral("Speichern"))->click();
    const QString message = d->findChild<QLabel*>(QStringLiteral("Meldung"))->text();
    EXPECT_TRUE(message.contains(QStringLiteral("nichts geschrieben"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QDir(small.path()).filePath(QStringLiteral("foto.sty"))))
        << message.toStdString();
    EXPECT_TRUE(d->isVisible());
    // Hidden entries are listed too, so a leftover temporary file would be noticed. Only the file
    // that fills the disk may remain.
    EXPECT_EQ(QDir(small.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("voll")});
}

TEST_F(ImportWindow, theRowsAreKeptForThePageTheWindowPrintsOn) {
    const QString source = photo();
    QtPrinterSurface printer(
        QtPrinterSurface::Destination::pdfFile(pictures_.filePath(QStringLiteral("druck.pdf"))));
    const QPageLayout landscape(QPageSize(QPageSize::A5), QPageLayout::Landscape,
                                QMarginsF(10, 10, 10, 10), QPageLayout::Point);
    // The layout is set before the window and the dialog exist, so the dialog finds it when it
    // opens. With 10 points off each side, A5 landscape leaves 575 × 400 points.
    printer.printer().setPageLayout(landscape);
    WindowDriver driver(printer, pictures_.path());
    driver.window().open({QFile::encodeName(source)});
    ImportDialog* d = dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->settings().printableArea, landscape.paintRect(QPageLayout::Point).size());
    // A landscape sheet's cells are wider than tall: more rows than the upright A4's.
    ImportSettings upright = d->settings();
    // Only the printable area differs between the two imports, so the difference in height comes
    // from the page alone. The margin of 20 rows rules out mere rounding.
    upright.printableArea = ImportSettings{}.printableArea;
    auto a4 = ImageImport::open(source);
    ASSERT_TRUE(a4);
    ASSERT_FALSE(a4.value().update(upright));
    EXPECT_GT(d->import().dots().height, a4.value().dots().height + 20);
}

TEST_F(ImportWindow, aDamagedImageGetsItsMessageAndNoDialog) {
    QByteArray bytes;
    {
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(Qt::gray);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "png");
    }
    // Sixty bytes keep the PNG signature (8) and the header chunk (25), so the file still passes
    // for a PNG with a valid size, but its picture data is cut off.
    const QString source = pictures_.write(QStringLiteral("kaputt.png"), bytes.left(60));
    WindowDriver driver(printer_, pictures_.path());
    driver.window().open({QFile::encodeName(source)});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !driver.messageTexts().isEmpty(); }, 3000));
    ASSERT_EQ(driver.messageTexts().size(), 1);
    EXPECT_TRUE(driver.messageTexts()[0].contains(source));
    EXPECT_TRUE(driver.messageTexts()[0].contains(QStringLiteral("beschädigt")));
    // Checked after the message has arrived, and hidden dialogs count here as well, unlike in
    // dialog().
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        EXPECT_EQ(qobject_cast<ImportDialog*>(widget), nullptr);
    }
}

TEST_F(ImportWindow, theDialogRemembersItsLastChoices) {
    const QString source = photo();
    WindowDriver driver(printer_, pictures_.path());
    driver.window().open({QFile::encodeName(source)});
    ImportDialog* d = dialog();
    ASSERT_NE(d, nullptr);
    // Unnamed lookups take the first child of a type, so this test relies on the kind being the
    // dialog's first combo box, the width its first spin box and the threshold its first slider.
    auto* kind = d->findChild<QComboBox*>();
    kind->setCurrentIndex(kind->findData(QStringLiteral("dov")));
    d->findChild<QSpinBox*>()->setValue(100);
    d->findChild<QSlider*>()->setValue(90);
    d->findChild<QPushButton*>(QStringLiteral("Speichern"))->click();
    ASSERT_TRUE(QFile::exists(pictures_.filePath(QStringLiteral("foto.dov"))));

    driver.window().open({QFile::encodeName(source)});
    ImportDialog* again = dialog();
    ASSERT_NE(again, nullptr);
    const ImportSettings settings = again->settings();
    EXPECT_EQ(settings.kind, QStringLiteral("dov"));
    EXPECT_EQ(settings.width, 100);
    EXPECT_EQ(settings.threshold, 90);
}

TEST_F(ImportWindow, movingTheThresholdChangesTheDotsAndLeavesOtsu) {
    const QString source = photo();
    WindowDriver driver(printer_, pictures_.path());
    driver.window().open({QFile::encodeName(source)});
    ImportDialog* d = dialog();
    ASSERT_NE(d, nullptr);
    const DotImage before = d->import().dots();
    auto* slider = d->findChild<QSlider*>();
    slider->setFocus();
    // Real key presses take the same path as a user's, which setting the value in code might not.
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(slider, Qt::Key_PageUp);
    }
    // An empty threshold means that no fixed value is set; once the slider has moved, there must
    // be a number.
    EXPECT_FALSE(d->settings().threshold == std::nullopt);
    EXPECT_NE(d->import().dots(), before);
}

TEST_F(ImportWindow, everyControlIsReachedWithTheTabKey) {
    const QString source = photo();
    WindowDriver driver(printer_, pictures_.path());
    driver.window().open({QFile::encodeName(source)});
    ImportDialog* d = dialog();
    ASSERT_NE(d, nullptr);
    std::set<QWidget*> reached;
    QWidget* widget = d->nextInFocusChain();
    // The focus chain is a ring that leads back to the dialog; the limit of 100 ends the walk
    // should it not. Only the focus policy is looked at, so a disabled or hidden control counts as
    // reached.
    for (int i = 0; i < 100 && widget != d; ++i, widget = widget->nextInFocusChain()) {
        if (widget->focusPolicy() & Qt::TabFocus) {
            reached.insert(widget);
        }
    }
    for (QWidget* control : d->findChildren<QWidget*>()) {
        const bool input = qobject_cast<QComboBox*>(control) || qobject_cast<QSpinBox*>(control) ||
                           qobject_cast<QCheckBox*>(control) || qobject_cast<QSlider*>(control) ||
                           qobject_cast<QPushButton*>(control);
        if (input) {
            EXPECT_TRUE(reached.count(control)) << control->metaObject()->className();
        }
    }
}

TEST_F(ImportWindow, eachMnemonicLeadsToOneControl) {
    const QString source = photo();
    WindowDriver driver(printer_, pictures_.path());
    driver.window().open({QFile::encodeName(source)});
    ImportDialog* d = dialog();
    ASSERT_NE(d, nullptr);
    QStringList texts;
    for (QLabel* label : d->findChildren<QLabel*>()) {
        texts << label->text();
    }
    for (QAbstractButton* button : d->findChildren<QAbstractButton*>()) {
        texts << button->text();
    }
    // Maps each mnemonic, in lower case, to the text that uses it: "A&bc" takes b. Labels count
    // along with buttons, since a label's mnemonic leads to its buddy control.
    std::map<QChar, QString> taken;
    for (const QString& text : texts) {
        const qsizetype at = text.indexOf(QLatin1Char('&'));
        // Skips texts without a mnemonic, and an & at the very end, which has no letter after it.
        if (at < 0 || at + 1 >= text.size()) {
            continue;
        }
        const QChar key = text[at + 1].toLower();
        EXPECT_EQ(taken.count(key), 0u)
            << "Alt+" << QString(key).toStdString() << ": " << taken[key].toStdString() << " and "
            << text.toStdString();
        taken[key] = text;
    }
    // Without this the test would also pass if no mnemonics were found at all.
    EXPECT_GE(taken.size(), 10u);
}

TEST_F(ImportWindow, ctrlIAsksForAnImageInTheListsFolderAndOpensTheDialog) {
    const QString source = photo();
    WindowDriver driver(printer_, pictures_.path());
    driver.show();
    QAction* action = nullptr;
    for (QAction* a : driver.control<QListWidget>("File1")->actions()) {
        if (a->text() == QStringLiteral("Bild importieren …")) {
            action = a;
        }
    }
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_I));
    QString askedIn;
    // Stands in for the file chooser, which would block the test waiting for a user. It refers to
    // locals of this test and is held statically, so it is taken out again right after the key
    // press.
    ImportDialog::setImageChooser([&](QWidget*, const QString& folder) {
        askedIn = folder;
        return source;
    });
    QTest::keyClick(&driver.window(), Qt::Key_I, Qt::ControlModifier);
    ImportDialog::setImageChooser({});
    EXPECT_EQ(askedIn, pictures_.path());
    ImportDialog* d = dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->import().path(), source);
}

// A width of 29 leaves five dots over after three full bytes, so the filling of the last byte in a
// row is compared too. The pattern shifts by y², so a row slipped or mirrored would show.
TEST_F(ImportWindow, aPbmSavedFromTheDialogIsTheConvertersFile) {
    QImage image(29, 17, QImage::Format_Mono);
    image.fill(0);
    for (int y = 0; y < 17; ++y) {
        for (int x = 0; x < 29; ++x) {
            image.setPixel(x, y, (x + y * y) % 5 < 2 ? 1 : 0);
        }
    }
    QByteArray pbm;
    {
        QBuffer buffer(&pbm);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "pbm");
    }
    const QString source = pictures_.write(QStringLiteral("muster.pbm"), pbm);
    const QString converted = pictures_.filePath(QStringLiteral("umgewandelt.sty"));
    QProcess converter;
    // The title is given as the dialog derives it from muster.pbm, and the output has another
    // name, so muster.sty stays free for the dialog's save.
    converter.start(QStringLiteral(BB_BINARY_DIR "/bb-pbm2tg"),
                    {QStringLiteral("-t"), QStringLiteral("muster"), source, converted});
    ASSERT_TRUE(converter.waitForFinished(30000));
    ASSERT_EQ(converter.exitCode(), 0);

    WindowDriver driver(printer_, pictures_.path());
    driver.window().open({QFile::encodeName(source)});
    ImportDialog* d = dialog();
    ASSERT_NE(d, nullptr);
    // One dot per bitmap dot: its own width, square dots, no dithering.
    EXPECT_EQ(d->findChild<QSpinBox*>()->value(), 29);
    d->findChild<QCheckBox*>()->setChecked(false);
    for (QComboBox* box : d->findChildren<QComboBox*>()) {
        // Another box may hold the same number in its data, so the dithering box is also told by
        // its four entries. If an entry is added or removed, this count must follow, or the box
        // keeps its default and the files differ.
        if (const int i = box->findData(int(Dithering::None)); i >= 0 && box->count() == 4) {
            box->setCurrentIndex(i);
        }
    }
    d->findChild<QPushButton*>(QStringLiteral("Speichern"))->click();
    QFile saved(pictures_.filePath(QStringLiteral("muster.sty")));
    QFile expected(converted);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), expected.readAll());
}

TEST_F(ImportWindow, theFileChoosersFilterNamesTheImageKinds) {
    const QString filter = ImportDialog::imageFilter();
    // Looks for the bare patterns anywhere in the filter, so their order and grouping are free to
    // change.
    for (const char* pattern : {"*.png", "*.jpg", "*.gif", "*.bmp", "*.webp", "*.tiff", "*.svg",
                                "*.pbm", "*.pgm", "*.ppm"}) {
        EXPECT_TRUE(filter.contains(QLatin1String(pattern))) << pattern;
    }
}

}  // namespace
