/*
 * Drives the main window with simulated clicks and keys and compares the visible controls, the
 * painted pixels, the message boxes and the calls a recording printer has noted. The usual path
 * through a WindowFixture is to show the window, click a list entry to choose a picture, and click
 * Command2 to bring up the print panel; the panel's controls are of use only after that. Widgets
 * are looked up by object name, so a renamed control fails here even if it still works. The tests
 * at the end leave the window out and exercise ProgressGate and ImagePictureSurface directly.
 */
#include "desktop/imagepicturesurface.h"
#include "desktop/mainwindow.h"
#include "desktop/picturebox.h"
#include "desktop/progressgate.h"
#include "printing/printersurface.h"
#include "support/fixturefolder.h"
#include "support/graphicbytes.h"
#include "support/recordingprintersurface.h"
#include "support/windowdriver.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "desktop/designfont.h"
#include "support/printers.h"
#include "support/windowpictures.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace {

using testcases::PrintTo;

using windowpictures::Pixel;

// Not in alphabetical order, so the tests that expect Arial, bodoni, courier in Combo1 also show
// that the window sorts what the printer reports.
const QStringList kFonts = {QStringLiteral("courier"), QStringLiteral("Arial"),
                            QStringLiteral("bodoni")};

using Files = std::vector<std::pair<QString, QByteArray>>;

/// The test's files in a fixture folder of their own, and a recording printer with three fonts;
/// a base of WindowFixture, so both are there before its window lists the folder.
class FilesAndPrinter {
protected:
    // Writes the files in the constructor body, which ends before the next base class, the
    // window's driver, is constructed.
    explicit FilesAndPrinter(const Files& files) {
        for (const auto& [name, bytes] : files) {
            folder_.write(name, bytes);
        }
    }

    FixtureFolder folder_;
    // Built even when a test passes a printer of its own; the window is then connected to the
    // other one.
    RecordingPrinterSurface ownPrinter_{kFonts};
};

/// The window over the test's files, printing to `printer` where one is given and to the
/// recording printer of its own otherwise.
class WindowFixture : private FilesAndPrinter, public WindowDriver {
public:
    // The order of the base classes matters: FilesAndPrinter comes first, so folder_ and
    // ownPrinter_ are complete when WindowDriver receives them, and they are destroyed only after
    // the window is gone. A printer passed in is held by reference and has to outlive the fixture.
    explicit WindowFixture(const Files& files = {}, RecordingPrinterSurface* printer = nullptr)
        : FilesAndPrinter(files),
          WindowDriver(printer != nullptr ? *printer : ownPrinter_, folder_.path()),
          printer_(printer != nullptr ? *printer : ownPrinter_) {}

    const FixtureFolder& folder() const { return folder_; }
    RecordingPrinterSurface& printer() { return printer_; }

private:
    RecordingPrinterSurface& printer_;
};

using windowpictures::kTurnedPixels;
using windowpictures::kUprightPixels;
using windowpictures::turnedFile;
using windowpictures::uprightFile;

// Returns the object names of the window's direct children, sorted so that the order of creation
// does not matter. Inner widgets, such as the viewport of a list, are left out because only direct
// children are searched.
std::vector<QString> visibleControls(MainWindow& window) {
    std::vector<QString> names;
    for (QWidget* child : window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Asks whether the child would be seen with the window shown, so a child counts by its own
        // hidden state and not by the window's.
        if (child->isVisibleTo(&window)) {
            names.push_back(child->objectName());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Brings an expected list into the order visibleControls returns, so the tests can write their
// names in any order.
std::vector<QString> sorted(std::vector<QString> names) {
    std::sort(names.begin(), names.end());
    return names;
}

// Collects the list entries alone. The text of an editable combo box is separate from them: Combo1
// starts with "Times New Roman" as its text and no entries.
std::vector<QString> comboItems(QComboBox* combo) {
    std::vector<QString> items;
    for (int i = 0; i < combo->count(); ++i) {
        items.push_back(combo->itemText(i));
    }
    return items;
}

TEST(MainWindow, showsOnlyTheListSurfacesAndButtonsAtStart) {
    WindowFixture fixture;
    fixture.show();
    EXPECT_EQ(visibleControls(fixture.window()),
              sorted({"File1", "Ausgabe", "Bild1", "Command2", "Text2", "Command1"}));
    EXPECT_EQ(fixture.window().objectName(), "Form1");
    EXPECT_EQ(fixture.window().windowTitle(), "Bildbetrachter");
    EXPECT_EQ(fixture.window().size(), QSize(916, 339));
    // Equal minimum and maximum sizes mean that the user cannot resize the window.
    EXPECT_EQ(fixture.window().minimumSize(), fixture.window().maximumSize());
}

struct GeometryCase {
    const char* name;
    const char* control;
    QRect pixels;
};

class ControlGeometry : public testing::TestWithParam<GeometryCase> {};

// Twips divided by 15, worked out by hand.
TEST_P(ControlGeometry, comesFromTheTwipsOfTheDesign) {
    // The window is never shown here, so the geometry has to be in place once it is constructed.
    WindowFixture fixture;
    EXPECT_EQ(fixture.control(GetParam().control)->geometry(), GetParam().pixels);
}

// The values are left, top, width and height in pixels. Command1's left edge, for instance, is 712
// pixels, which is 10680 twips divided by 15. Text2 runs from 320 to 345 and so reaches below the
// window's height of 339; that is part of the expected geometry.
INSTANTIATE_TEST_SUITE_P(
    Controls, ControlGeometry,
    testing::Values(GeometryCase{"file1", "File1", QRect(16, 8, 193, 288)},
                    GeometryCase{"ausgabe", "Ausgabe", QRect(216, 8, 233, 225)},
                    GeometryCase{"bild1", "Bild1", QRect(216, 264, 233, 17)},
                    GeometryCase{"label3", "Label3", QRect(464, 136, 441, 25)},
                    GeometryCase{"combo2", "Combo2", QRect(848, 96, 57, 21)},
                    GeometryCase{"command4", "Command4", QRect(664, 176, 241, 25)},
                    GeometryCase{"text2", "Text2", QRect(16, 320, 649, 25)},
                    GeometryCase{"command1", "Command1", QRect(712, 312, 193, 25)}));

TEST(MainWindow, controlsCarryTheirCaptionsAndLists) {
    WindowFixture fixture;
    EXPECT_EQ(fixture.control<QPushButton>("Command2")->text(), "Druckdatei vorbereiten");
    EXPECT_EQ(fixture.control<QPushButton>("Command3")->text(), "Drucken");
    EXPECT_EQ(fixture.control<QPushButton>("Command4")->text(), "Drucken 4 Postkarten");
    EXPECT_EQ(fixture.control<QPushButton>("Command1")->text(), "&Beenden");
    EXPECT_EQ(fixture.control<QLabel>("Label2")->text(), "Text:");
    EXPECT_EQ(fixture.control<QLabel>("Label3")->text(), "Es wird der Standarddrucker genutzt");
    EXPECT_EQ(fixture.control<QLabel>("Label1")->text(), "");
    EXPECT_EQ(fixture.control<QLineEdit>("Text1")->text(), "Text1");
    EXPECT_FALSE(fixture.control<QLineEdit>("Text2")->text().isEmpty());
    EXPECT_FALSE(fixture.control<QLineEdit>("Text2")->hasFrame());
    // The alignment also carries vertical flags, so it is masked before the comparison.
    EXPECT_EQ(fixture.control<QLineEdit>("Text2")->alignment() & Qt::AlignHCenter,
              Qt::AlignHCenter);

    auto* combo1 = fixture.control<QComboBox>("Combo1");
    EXPECT_EQ(combo1->currentText(), "Times New Roman");
    // The list stays empty until Command2 asks the printer for its fonts; the text shown above is
    // not one of its entries.
    EXPECT_EQ(combo1->count(), 0);
    auto* combo3 = fixture.control<QComboBox>("Combo3");
    EXPECT_EQ(combo3->currentText(), "normal");
    EXPECT_EQ(comboItems(combo3),
              (std::vector<QString>{"normal", "kursiv", "fett", "fett+kursiv"}));
    auto* combo2 = fixture.control<QComboBox>("Combo2");
    EXPECT_EQ(combo2->currentText(), "10");
    EXPECT_EQ(comboItems(combo2),
              (std::vector<QString>{"6,0", "6,5", "7,0", "7,5", "8,0", "9,0", "10", "11", "12",
                                    "14", "16", "18", "20", "25"}));
    // Being editable is what lets the tests further down enter font names and styles with
    // setEditText.
    for (QComboBox* combo : {combo1, combo2, combo3}) {
        EXPECT_TRUE(combo->isEditable()) << combo->objectName().toStdString();
    }
}

TEST(MainWindow, buttonsAndLabelsShowTheirBackColours) {
    WindowFixture fixture({{"a.dov", uprightFile()}});
    fixture.show();
    fixture.clickEntry("a.dov");
    // Command3, Command4, Label2 and Label3 are hidden until a picture is chosen and the panel
    // prepared, and a grab does not paint hidden children.
    fixture.click("Command2");
    const QImage shot = fixture.window().grab().toImage();
    const std::vector<std::pair<const char*, QColor>> colours = {
        {"Command2", QColor(0, 255, 0)}, {"Command3", QColor(0, 255, 0)},
        {"Command4", QColor(0, 192, 0)}, {"Command1", QColor(255, 0, 0)},
        {"Label2", QColor(0, 255, 0)},   {"Label3", QColor(192, 255, 255)}};
    // The grabbed image is measured in device pixels while the geometry is in logical ones. At a
    // ratio of 2 the probe 4 pixels inside a corner lies 8 device pixels inside it.
    const qreal ratio = shot.devicePixelRatio();
    for (const auto& [name, colour] : colours) {
        const QRect geometry = fixture.control(name)->geometry();
        // A point inside the frame, clear of the caption.
        const QPoint probe = geometry.topLeft() + QPoint(4, 4);
        EXPECT_EQ(QColor(shot.pixel(probe * ratio)), colour) << name;
    }
}

TEST(MainWindow, usesTheDesignFontOrTheSystemsSansSerif) {
    WindowFixture fixture;
    const QFont font = fixture.window().font();
    EXPECT_DOUBLE_EQ(font.pointSizeF(), 8.25);
    EXPECT_TRUE(font.bold());
    const QFont label3 = fixture.control("Label3")->font();
    EXPECT_DOUBLE_EQ(label3.pointSizeF(), 9.75);
    EXPECT_TRUE(label3.bold());
    // The expected family depends on the machine. Where the design's font is installed it has to
    // be used; elsewhere the window has to carry the family that the system's general font, hinted
    // as sans serif, resolves to.
    if (QFontDatabase::families().contains("MS Sans Serif", Qt::CaseInsensitive)) {
        EXPECT_EQ(font.family(), "MS Sans Serif");
    } else {
        QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        system.setStyleHint(QFont::SansSerif);
        // QFontInfo tells the family really used after matching, whereas the font itself only
        // tells the one asked for.
        EXPECT_EQ(font.family(), QFontInfo(system).family());
        // The window's font has to name a family that exists in the database, not a generic alias.
        EXPECT_TRUE(QFontDatabase::families().contains(font.family()));
    }
    EXPECT_EQ(label3.family(), font.family());
}

TEST(MainWindow, carriesItsIconOf32PixelsAndAtMost16Colours) {
    WindowFixture fixture;
    const QIcon icon = fixture.window().windowIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_TRUE(icon.availableSizes().contains(QSize(32, 32)));
    // Loaded from the resource directly, so the colours counted are those of the picture file and
    // not of a pixmap made from the icon.
    QImage image(QStringLiteral(":/icons/bildbetrachter.png"));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(32, 32));
    // The set keeps each colour once, so its size is the number of different colours. The upper
    // limit is 16, and the lower one rules out an image that is blank or has just two colours.
    std::set<QRgb> colours;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            colours.insert(image.pixel(x, y));
        }
    }
    EXPECT_LE(colours.size(), 16u);
    EXPECT_GT(colours.size(), 2u);
}

// Climbs from the focused widget to the ancestor that is a direct child of the window, so focus on
// an inner widget counts for the control it belongs to. The result is "(none)" if nothing has the
// focus, if the window itself has it, or if it lies in another window.
QString focusName(MainWindow& window) {
    for (QWidget* widget = QApplication::focusWidget(); widget != nullptr;
         widget = widget->parentWidget()) {
        if (widget->parentWidget() == &window) {
            return widget->objectName();
        }
    }
    return QStringLiteral("(none)");
}

// Sets the focus on `start` and presses Tab `steps` times, returning steps + 1 names with the
// start as the first. The window has to be shown before, because the keys go to the application's
// focus widget and there must be one.
std::vector<QString> tabRound(MainWindow& window, const char* start, int steps) {
    window.findChild<QWidget*>(QLatin1String(start))->setFocus(Qt::OtherFocusReason);
    std::vector<QString> order = {focusName(window)};
    for (int i = 0; i < steps; ++i) {
        // The focus widget is fetched anew for each key, since the previous Tab has moved it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.push_back(focusName(window));
    }
    return order;
}

TEST(MainWindow, tabsThroughTheVisibleControlsInTheirOrder) {
    WindowFixture fixture({{"a.dov", uprightFile()}});
    fixture.show();
    // Six controls can take the focus, so the sixth Tab has to come back to File1; the repeated
    // name at the end proves that the round closes.
    EXPECT_EQ(tabRound(fixture.window(), "File1", 6),
              (std::vector<QString>{"File1", "Command1", "Ausgabe", "Bild1", "Command2", "Text2",
                                    "File1"}));

    fixture.clickEntry("a.dov");
    fixture.click("Command2");
    // The print panel adds Text1, Command3, the three combo boxes and Command4, which makes twelve
    // stops. Label2 and Label3 are visible as well but are not stops on the round.
    EXPECT_EQ(tabRound(fixture.window(), "File1", 12),
              (std::vector<QString>{"File1", "Command1", "Ausgabe", "Bild1", "Command2", "Text1",
                                    "Command3", "Text2", "Combo1", "Combo2", "Combo3", "Command4",
                                    "File1"}));
}

TEST(MainWindow, altBEndsTheProgram) {
    WindowFixture fixture;
    fixture.show();
    // The spy is connected before the key is pressed, so a click that comes at once is counted
    // too. The check below looks at the count first because wait() reports only signals that
    // arrive after it is called.
    QSignalSpy clicked(fixture.control<QPushButton>("Command1"), &QPushButton::clicked);
    QTest::keyClick(&fixture.window(), Qt::Key_B, Qt::AltModifier);
    // An access key presses the button visibly: the click follows a moment later.
    EXPECT_TRUE(clicked.count() == 1 || clicked.wait(5000));
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_FALSE(fixture.window().isVisible());
}

// One way of ending the program; `trigger` runs inside the event loop with the fixture of the
// test.
struct ExitCase {
    const char* name;
    std::function<void(WindowFixture&)> trigger;
};

class ProgramExit : public testing::TestWithParam<ExitCase> {};

// Another window stays open, so only an explicit end stops the event loop.
TEST_P(ProgramExit, endsTheEventLoopAtOnce) {
    WindowFixture fixture;
    fixture.show();
    QWidget other;
    other.show();
    // The timer fires only once exec() is running. Triggered directly, the exit would come before
    // there is a loop to stop and would have no effect.
    QTimer::singleShot(0, &fixture.window(), [&] { GetParam().trigger(fixture); });
    // Only a guard against hanging the test run: the loop would otherwise never end.
    QTimer guard;
    guard.setSingleShot(true);
    // The exit code 99 differs from the expected 0, so a loop that did not end by itself shows up
    // as a failed comparison after ten seconds.
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(10000);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(fixture.window().isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ProgramExit,
    testing::Values(ExitCase{"beenden", [](WindowFixture& f) { f.click("Command1"); }},
                    ExitCase{"frame", [](WindowFixture& f) { f.window().close(); }},
                    ExitCase{"ctrlQ", [](WindowFixture& f) {
                                 QTest::keyClick(&f.window(), Qt::Key_Q, Qt::ControlModifier);
                             }}));

TEST(MainWindow, aClickPreviewsTheFileAndKeepsLabel1Hidden) {
    WindowFixture fixture({{"a.dov", uprightFile()}});
    fixture.show();
    fixture.clickEntry("a.dov");

    // The path is the folder's path plus the entry's name; the window's state and the text of the
    // hidden Label1 both have to hold exactly this.
    const QString expectedPath = fixture.folder().path() + "/a.dov";
    EXPECT_EQ(fixture.window().state().picture.selectedPath, expectedPath);
    EXPECT_EQ(fixture.control<QLabel>("Label1")->text(), expectedPath);
    EXPECT_FALSE(fixture.control("Label1")->isVisible());
    EXPECT_EQ(fixture.inkedPixels("Ausgabe"), kUprightPixels);
    // The widget paints from its backing image, so a repaint shows the dots again.
    auto* ausgabe = fixture.control<PictureBox>("Ausgabe");
    const QImage shown = ausgabe->grab().toImage();
    // The ink is taken from the surface itself, so the comparison does not depend on which colour
    // the window chose.
    const QRgb ink = ausgabe->surface().foreground().rgb();
    for (const auto& [x, y] : kUprightPixels) {
        EXPECT_EQ(shown.pixel(x, y), ink) << x << "," << y;
    }
    // One point that has to stay without ink, so a widget filled with ink from edge to edge would
    // not pass.
    EXPECT_NE(shown.pixel(30, 12), ink);
    EXPECT_EQ(fixture.control<PictureBox>("Bild1")->surface().printedLines(),
              QStringList{"H TITEL      12.07.98."});
    EXPECT_FALSE(fixture.inkedPixels("Bild1").empty());
    EXPECT_TRUE(fixture.messages().empty());
}

TEST(MainWindow, aClickOnTheSelectedEntryPreviewsAgain) {
    WindowFixture fixture({{"a.dov", uprightFile()}});
    fixture.show();
    fixture.clickEntry("a.dov");
    ASSERT_EQ(fixture.inkedPixels("Ausgabe"), kUprightPixels);
    // The file gets other contents under the same name. Turned pixels can appear only if the
    // second click reads the file again, although the selected row has not changed.
    fixture.folder().write("a.dov", turnedFile());
    fixture.clickEntry("a.dov");
    EXPECT_EQ(fixture.inkedPixels("Ausgabe"), kTurnedPixels);
}

TEST(MainWindow, aKeyboardMovePreviewsTheNewEntry) {
    WindowFixture fixture({{"a.dov", uprightFile()}, {"b.dov", turnedFile()}});
    fixture.show();
    fixture.clickEntry("a.dov");
    ASSERT_EQ(fixture.inkedPixels("Ausgabe"), kUprightPixels);
    QTest::keyClick(fixture.control("File1"), Qt::Key_Down);
    EXPECT_EQ(fixture.window().state().picture.selectedPath, fixture.folder().path() + "/b.dov");
    EXPECT_EQ(fixture.inkedPixels("Ausgabe"), kTurnedPixels);
    // Down on the last entry moves nowhere and previews nothing.
    fixture.folder().write("b.dov", uprightFile());
    QTest::keyClick(fixture.control("File1"), Qt::Key_Down);
    EXPECT_EQ(fixture.inkedPixels("Ausgabe"), kTurnedPixels);
}

TEST(MainWindow, focusAloneRunsNoPreview) {
    WindowFixture fixture({{"a.dov", uprightFile()}});
    fixture.show();
    fixture.control("File1")->setFocus(Qt::TabFocusReason);
    // Lets queued events run first, so a preview started with a delay would be seen by the checks
    // that follow.
    QCoreApplication::processEvents();
    EXPECT_TRUE(fixture.window().state().picture.selectedPath.isEmpty());
    EXPECT_TRUE(fixture.inkedPixels("Ausgabe").empty());
}

TEST(MainWindow, theRehearsalAfterTheFirstFrameLeavesTheWindowAsItWas) {
    WindowFixture fixture({{"a.dov", uprightFile()}});
    auto* ausgabe = fixture.control<PictureBox>("Ausgabe");
    // The spy has to exist before show(), because the first paint may already happen inside it.
    QSignalSpy painted(ausgabe, &PictureBox::firstPainted);
    fixture.show();
    ASSERT_TRUE(painted.count() == 1 || painted.wait(5000));
    // Whatever the first paint has queued gets its turn here, before the window is compared with
    // its empty state.
    QCoreApplication::processEvents();
    EXPECT_TRUE(fixture.window().state().picture.selectedPath.isEmpty());
    EXPECT_TRUE(fixture.inkedPixels("Ausgabe").empty());
    EXPECT_TRUE(fixture.inkedPixels("Bild1").empty());
    EXPECT_TRUE(fixture.printedLines("Bild1").isEmpty());
    EXPECT_TRUE(fixture.messages().empty());
}

TEST(MainWindow, aPictureOpenedBeforeTheFirstFrameStaysThroughTheRehearsal) {
    WindowFixture fixture({{"a.dov", uprightFile()}});
    auto* ausgabe = fixture.control<PictureBox>("Ausgabe");
    QSignalSpy painted(ausgabe, &PictureBox::firstPainted);
    // As the command line opens it: chosen and drawn before the window is shown.
    fixture.window().open({QFile::encodeName(fixture.folder().filePath("a.dov"))});
    const QStringList lines = fixture.printedLines("Bild1");
    // Without this, the comparison of the lines after the first frame would also hold for a
    // picture that was never drawn.
    ASSERT_FALSE(lines.isEmpty());
    fixture.show();
    ASSERT_TRUE(painted.count() == 1 || painted.wait(5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(fixture.inkedPixels("Ausgabe"), kUprightPixels);
    EXPECT_EQ(fixture.printedLines("Bild1"), lines);
    EXPECT_TRUE(fixture.messages().empty());
}

// Builds the path from bytes throughout, because a QString cannot name this file in UTF-8: the
// byte 0xE4 announces a longer sequence, but the letter r follows. The file has to exist before
// the driver's window lists the folder, so the driver is created by hand after it is written.
TEST(MainWindow, opensAFileWhoseNameIsNotUtf8) {
    FixtureFolder folder;
    const QByteArray native = "\xe4rger.dov";
    const QByteArray path = QFile::encodeName(folder.path()) + '/' + native;
    {
        // Opened with the C library, which takes the bytes of the path as they are.
        FILE* file = std::fopen(path.constData(), "wb");
        ASSERT_NE(file, nullptr);
        const QByteArray bytes = uprightFile();
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), file);
        // Closing writes out the buffered bytes, so the file is complete before the window reads
        // it.
        std::fclose(file);
    }
    RecordingPrinterSurface printer(kFonts);
    WindowDriver driver(printer, folder.path());
    driver.show();
    ASSERT_EQ(driver.listed().size(), 1);
    // Chosen by its row, as its displayed name need not match the bytes on disk.
    driver.clickRow(0);
    EXPECT_TRUE(driver.messages().empty());
    // The state has to keep the original bytes, since a path converted to text and back would no
    // longer find the file.
    EXPECT_EQ(driver.window().state().picture.nativePath, path);
    EXPECT_EQ(driver.inkedPixels("Ausgabe"), kUprightPixels);
    // The folder's own clean-up cannot name a file that is not valid UTF-8.
    ::unlink(path.constData());
}

TEST(MainWindow, aFailedPreviewTellsTheUserAndTheWindowGoesOn) {
    WindowFixture fixture({{"a.dov", uprightFile()}, {"weg.dov", uprightFile()}});
    fixture.show();
    // Removed only after the window has listed it, so the click lands on an entry whose file is
    // gone.
    ASSERT_TRUE(QFile::remove(fixture.folder().filePath("weg.dov")));
    fixture.clickEntry("weg.dov");

    ASSERT_EQ(fixture.messages().size(), 1u);
    const ShownMessage& message = fixture.messages().front();
    EXPECT_EQ(message.icon, QMessageBox::Warning);
    EXPECT_EQ(message.title, "Bildbetrachter");
    EXPECT_TRUE(message.text.contains(fixture.folder().path() + "/weg.dov"))
        << message.text.toStdString();
    // Label1 takes the path of the chosen entry even though its preview failed.
    EXPECT_EQ(fixture.control<QLabel>("Label1")->text(), fixture.folder().path() + "/weg.dov");

    fixture.clickEntry("a.dov");
    // The messages add up over the life of the fixture, so a count that stays at 1 means the
    // second click raised none.
    EXPECT_EQ(fixture.messages().size(), 1u);
    EXPECT_EQ(fixture.inkedPixels("Ausgabe"), kUprightPixels);
}

TEST(MainWindow, prepareBeforeAnyClickShowsOnlyTheLists) {
    WindowFixture fixture({{"a.dov", uprightFile()}});
    fixture.show();
    fixture.click("Command2");
    EXPECT_EQ(visibleControls(fixture.window()),
              sorted({"File1", "Ausgabe", "Bild1", "Command2", "Text2", "Command1", "Combo1",
                      "Combo2", "Combo3"}));
    auto* combo1 = fixture.control<QComboBox>("Combo1");
    EXPECT_EQ(comboItems(combo1), (std::vector<QString>{"Arial", "bodoni", "courier"}));
    EXPECT_EQ(combo1->currentText(), "Times New Roman");
    // With no picture chosen Text1 stays hidden and keeps its initial text; it is emptied once the
    // panel becomes whole.
    EXPECT_EQ(fixture.control<QLineEdit>("Text1")->text(), "Text1");
}

// Prepared before any picture was chosen, the panel stayed half until "Druckdatei vorbereiten"
// was pressed once more.
TEST(MainWindow, aPictureChosenAfterPrepareCompletesThePanelAndNoneChosenHidesItsPrintPart) {
    WindowFixture fixture({{"a.dov", uprightFile()}, {"b.dov", uprightFile()}});
    fixture.show();
    const auto lists = sorted({"File1", "Ausgabe", "Bild1", "Command2", "Text2", "Command1",
                               "Combo1", "Combo2", "Combo3"});
    const auto whole =
        sorted({"File1", "Ausgabe", "Bild1", "Command2", "Text2", "Command1", "Combo1", "Combo2",
                "Combo3", "Text1", "Label2", "Label3", "Command3", "Command4"});
    // Goes through the panel's states in turn: only the lists after Command2, everything once a
    // picture is chosen, the lists again when the picture's file vanishes, and everything once
    // more with the next choice.
    fixture.click("Command2");
    ASSERT_EQ(visibleControls(fixture.window()), lists);

    fixture.clickEntry("a.dov");
    EXPECT_EQ(visibleControls(fixture.window()), whole);
    auto* text1 = fixture.control<QLineEdit>("Text1");
    EXPECT_EQ(text1->text(), "");
    // The focus stays in the list, where the user is choosing.
    EXPECT_TRUE(fixture.control<QWidget>("File1")->hasFocus());
    QTest::keyClicks(text1, "Hallo");

    // The chosen file deleted: nothing to print, so nothing to print with.
    ASSERT_TRUE(QFile::remove(fixture.folder().filePath("a.dov")));
    // No click or key prompts the update: the window has to notice the deletion by itself, and the
    // test gives it up to five seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.listed() == QStringList{"b.dov"}; }, 5000));
    EXPECT_EQ(visibleControls(fixture.window()), lists);
    // Chosen again, the panel is whole again and the text as typed.
    fixture.clickEntry("b.dov");
    EXPECT_EQ(visibleControls(fixture.window()), whole);
    EXPECT_EQ(text1->text(), "Hallo");
}

TEST(MainWindow, bild1ExplainsTheInfoLine) {
    WindowFixture fixture;
    const QString tip = fixture.control<QWidget>("Bild1")->toolTip();
    // The tooltip has to mention both letters an info line can begin with as well as the two parts
    // that follow; the exact wording is left open.
    for (const char* word : {"H:", "Q:", "Titel", "Datumsstempel"}) {
        EXPECT_TRUE(tip.contains(QLatin1String(word))) << word << ": " << tip.toStdString();
    }
}

TEST(MainWindow, prepareAfterAClickShowsThePanelAndEmptiesText1) {
    WindowFixture fixture({{"a.dov", uprightFile()}});
    fixture.show();
    // The first Command2 comes before the picture is chosen, so the second one works on a panel
    // that the click has already completed.
    fixture.click("Command2");
    fixture.clickEntry("a.dov");
    fixture.click("Command2");
    EXPECT_EQ(visibleControls(fixture.window()),
              sorted({"File1", "Ausgabe", "Bild1", "Command2", "Text2", "Command1", "Combo1",
                      "Combo2", "Combo3", "Text1", "Label2", "Label3", "Command3", "Command4"}));
    auto* text1 = fixture.control<QLineEdit>("Text1");
    EXPECT_EQ(text1->text(), "");
    // Pressing Command2 moves the focus to the text field, unlike choosing a picture, which leaves
    // it in the list.
    EXPECT_TRUE(text1->hasFocus());

    QTest::keyClicks(text1, "Hallo");
    // Each press starts with an empty text, so what has been typed is lost; merely choosing
    // another picture keeps it.
    fixture.click("Command2");
    EXPECT_EQ(text1->text(), "");
}

// Command2 adds the printer's fonts without clearing the list: two presses with three fonts give
// six entries, and sorting puts the equal names side by side. The text typed by the user is not
// touched by this.
TEST(MainWindow, everyPrepareListsEveryFontOnceMore) {
    WindowFixture fixture;
    fixture.show();
    auto* combo1 = fixture.control<QComboBox>("Combo1");
    combo1->setEditText("Eigene Schrift");
    fixture.click("Command2");
    fixture.click("Command2");
    EXPECT_EQ(comboItems(combo1),
              (std::vector<QString>{"Arial", "Arial", "bodoni", "bodoni", "courier", "courier"}));
    EXPECT_EQ(combo1->currentText(), "Eigene Schrift");
}

TEST(MainWindow, label3ClicksToggleThePrinterChoice) {
    WindowFixture fixture({{"a.dov", uprightFile()}});
    fixture.show();
    // Label3 belongs to the print part of the panel, so a picture and Command2 are needed before
    // it can be clicked.
    fixture.clickEntry("a.dov");
    fixture.click("Command2");
    auto* label3 = fixture.control<QLabel>("Label3");

    fixture.click("Label3");
    // The choice switches between 0 and 1, and the caption has to change with it: 0 stands with
    // the text about the default printer, 1 with the one about settings that can be changed.
    EXPECT_EQ(fixture.window().printerChoice(), 1);
    EXPECT_EQ(label3->text(), "Der Drucker und seine Eigenschaften sind einstellbar");
    fixture.click("Label3");
    EXPECT_EQ(fixture.window().printerChoice(), 0);
    EXPECT_EQ(label3->text(), "Es wird der Standarddrucker genutzt");
}

TEST(MainWindow, druckenDrawsThroughThePrinterAndEndsTheDocument) {
    WindowFixture fixture({{"a.dov", uprightFile()}});
    fixture.show();
    fixture.clickEntry("a.dov");
    fixture.click("Command2");
    // Sent to Text1 after Command2, because preparing the panel would empty the field again.
    QTest::keyClicks(fixture.control("Text1"), "AB");
    fixture.click("Command3");

    const std::vector<QString>& calls = fixture.printer().calls();
    // Stops the test here if too few calls were noted, since the lines below take the first four
    // and index the fifth.
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ(std::vector<QString>(calls.begin(), calls.begin() + 4),
              (std::vector<QString>{"FontCount", "Fonts 0", "Fonts 1", "Fonts 2"}));
    // The four calls before this one come from Command2 filling the font list, so index 4 is the
    // first call of the printing itself. The font is the text of Combo1, passed on although the
    // printer does not list it.
    EXPECT_EQ(calls[4], "FontName Times New Roman");
    EXPECT_EQ(calls.back(), "EndDoc");
    // The letters of the text are printed one at a time, so the A of "AB" appears as a call of its
    // own.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Print \"A\""), calls.end());
    EXPECT_EQ(fixture.printer().documentName(), fixture.folder().path() + "/a.dov");
    EXPECT_TRUE(fixture.messages().empty());

    // A second print job on the same printer, which has to end its document and raise no message
    // just like the first.
    fixture.click("Command4");
    EXPECT_EQ(fixture.printer().calls().back(), "EndDoc");
    EXPECT_TRUE(fixture.messages().empty());
}

/// A recording printer whose documents end as `outcome` says, as a real printer's might.
class OutcomePrinterSurface : public RecordingPrinterSurface {
public:
    explicit OutcomePrinterSurface(Outcome outcome)
        : RecordingPrinterSurface(kFonts), outcome_(std::move(outcome)) {}

    // The base class still records the call, so the tests can find "EndDoc"; only the result is
    // replaced, and it is the same each time.
    Outcome EndDoc() override {
        RecordingPrinterSurface::EndDoc();
        return outcome_;
    }

private:
    Outcome outcome_;
};

// One button together with one ending of the document: what has to reach the printer, and what the
// user is told afterwards.
struct OutcomeCase {
    const char* name;
    const char* button;
    /// What tells the kinds apart on the printer: the page's user scale (W = 8 · 17 = 136 for
    /// rowBytes 16 and an imageExtent of 0; the postcards' page is 2W), how many copies of the
    /// grid and its caption are printed and the captions' size (the postcards' 3 points larger
    /// than the grid's 12).
    const char* scale;
    int copies;
    const char* captionSize;
    PrinterSurface::Outcome outcome;
    // Empty where no box may appear; `text` is then not looked at.
    std::optional<QMessageBox::Icon> icon;
    /// The text of the box.
    QString text;
};

// Makes the note an outcome carries. The path is filled in separately because the constructor
// takes only the kind and the printer.
PrintNote note(PrintNote::Kind kind, QStringView printer, QStringView path = {}) {
    PrintNote made(kind, printer.toString());
    made.path = path.toString();
    return made;
}

class PrintOutcome : public testing::TestWithParam<OutcomeCase> {};

TEST_P(PrintOutcome, isShownAsItsKindAsks) {
    const OutcomeCase& c = GetParam();
    // Declared before the fixture, so it is destroyed after the window that prints to it.
    OutcomePrinterSurface printer(c.outcome);
    WindowFixture fixture({{"a.dov", uprightFile()}}, &printer);
    fixture.show();
    fixture.clickEntry("a.dov");
    fixture.click("Command2");
    QTest::keyClicks(fixture.control("Text1"), "Hallo Welt");
    auto* combo2 = fixture.control<QComboBox>("Combo2");
    // Chosen from the list here, while the style and the font are entered as text; both ways have
    // to reach the printer.
    combo2->setCurrentIndex(combo2->findText("12"));
    fixture.control<QComboBox>("Combo3")->setEditText("fett");
    fixture.control<QComboBox>("Combo1")->setEditText("Arial");
    fixture.click(c.button);

    // One document of the panel's values reached the printer: font, size, style, the kind's
    // page, the grid's letters from the text, and the text as caption.
    const std::vector<QString> calls = printer.drawingCalls();
    // The next comparison copies the first five calls, so fewer than five have to stop the test.
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ(std::vector<QString>(calls.begin(), calls.begin() + 5),
              (std::vector<QString>{"FontName Arial", "FontSize 12", "FontItalic false",
                                    "FontBold true", c.scale}));
    // The four postcards go into one document, so even there EndDoc is called once.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "EndDoc"), 1);
    EXPECT_EQ(calls.back(), "EndDoc");
    // The page is scaled a single time, which means that the copies share one page and one
    // coordinate system.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), QString::fromLatin1(c.scale)), 1);
    // A discarded outcome is reported by the printer when the document ends; the window does not
    // cancel the document itself.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "KillDoc"), 0);
    // Byte 0x81 inks cells 1 and 8 of the first row: letters 1 and 8 of "#Hallo#Welt", once
    // on each copy.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Print \"#\""), c.copies);
    // The letters count as # H a l l o # W, which makes W the eighth. The second # is the seventh,
    // and its bit in 0x81 is 0, so it adds nothing to the count above.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Print \"W\""), c.copies);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Print \"Hallo Welt\""), c.copies);
    // The size the captions are printed in: the last one set before the first caption.
    const auto firstCaption = std::find(calls.begin(), calls.end(), "Print \"Hallo Welt\"");
    // Searches backwards: the reverse iterator made from firstCaption starts at the call just
    // before it, so the first match is the latest size set ahead of the caption.
    const auto captionSize =
        std::find_if(std::make_reverse_iterator(firstCaption), calls.rend(),
                     [](const QString& call) { return call.startsWith("FontSize "); });
    // Without a size before the caption there would be nothing to dereference in the next line.
    ASSERT_NE(captionSize, calls.rend());
    EXPECT_EQ(*captionSize, QString::fromLatin1(c.captionSize));
    EXPECT_EQ(printer.documentName(), fixture.folder().path() + "/a.dov");
    if (c.icon) {
        ASSERT_EQ(fixture.messages().size(), 1u);
        EXPECT_EQ(fixture.messages()[0].icon, *c.icon);
        EXPECT_EQ(fixture.messages()[0].text, c.text);
    } else {
        EXPECT_TRUE(fixture.messages().empty());
    }
}

using Status = PrinterSurface::Outcome::Status;

// The width is W = 136 and the height 2 more, 138. The postcards' page below doubles the width to
// 272 and again has 2 more in height.
constexpr char kSheetScale[] = "Scale 0 0 136 138";
constexpr char kPostcardScale[] = "Scale 0 0 272 274";

// Each button occurs once with a message box and once without, so the box is shown to depend on
// the outcome and not on the kind of print. Printed and discarded documents stay silent, a failure
// warns, and a saved PDF informs with its path.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, PrintOutcome,
    testing::Values(OutcomeCase{"printed",
                                "Command3",
                                kSheetScale,
                                1,
                                "FontSize 12",
                                {Status::Printed, {}},
                                std::nullopt,
                                {}},
                    OutcomeCase{"discarded",
                                "Command4",
                                kPostcardScale,
                                4,
                                "FontSize 15",
                                {Status::Discarded, {}},
                                std::nullopt,
                                {}},
                    OutcomeCase{"failed",
                                "Command3",
                                kSheetScale,
                                1,
                                "FontSize 12",
                                {Status::Failed, note(PrintNote::Kind::PrinterNotAccepting, u"X")},
                                QMessageBox::Warning,
                                QStringLiteral("Der Drucker „X“ nimmt keine Druckaufträge an. Es "
                                               "wurde nichts gedruckt.")},
                    OutcomeCase{
                        "savedAsPdf",
                        "Command4",
                        kPostcardScale,
                        4,
                        "FontSize 15",
                        {Status::SavedAsPdf, note(PrintNote::Kind::SavedAsPdf, {}, u"/tmp/a.pdf")},
                        QMessageBox::Information,
                        QStringLiteral("Der Ausdruck wurde als PDF-Datei „/tmp/a.pdf“ "
                                       "gespeichert.")}));

TEST(ProgressGate, staysOutOfSightForShortWork) {
    QWidget parent;
    // The delay of one hour cannot run out during the test, so no dialog may be created, not even
    // by the step that completes the work.
    ProgressGate gate(&parent, "Drucken", std::chrono::hours(1));
    EXPECT_TRUE(gate.step(1, 10));
    EXPECT_TRUE(gate.step(10, 10));
    EXPECT_EQ(gate.dialog(), nullptr);
}

TEST(ProgressGate, showsItsDialogForLongWorkAndStopsOnCancel) {
    QWidget parent;
    parent.show();
    // With a delay of zero the very first step already counts as long work and opens the dialog.
    ProgressGate gate(&parent, "Drucken", std::chrono::milliseconds(0));
    EXPECT_TRUE(gate.step(5, 10));
    ASSERT_NE(gate.dialog(), nullptr);
    EXPECT_TRUE(gate.dialog()->isVisible());
    EXPECT_EQ(gate.dialog()->windowModality(), Qt::WindowModal);
    // Step 5 of 10 is half of the work and stands as 500, so the bar counts in thousandths.
    EXPECT_EQ(gate.dialog()->value(), 500);
    auto* cancel = gate.dialog()->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), "Abbrechen");
    QTest::mouseClick(cancel, Qt::LeftButton);
    // The click shows its effect in the return value of the next step. Cancelling is final: later
    // steps go on returning false, and the caller has to stop by itself.
    EXPECT_FALSE(gate.step(6, 10));
    EXPECT_FALSE(gate.step(7, 10));
    EXPECT_TRUE(gate.cancelled());
}

// One dot given in twips, 15 to a logical pixel, on a surface with the given device pixel ratio.
struct DotCase {
    const char* name;
    qreal ratio;
    std::int64_t x;
    std::int64_t y;
    /// The inked device pixels, row by row; none where the dot lies off the surface.
    std::vector<Pixel> pixels;
};

class ImageDot : public testing::TestWithParam<DotCase> {};

// A dot covers one logical pixel: one device pixel at ratio 1, two by two at ratio 2.
TEST_P(ImageDot, coversOneLogicalPixel) {
    const DotCase& c = GetParam();
    // Ten by four logical pixels are 150 by 60 twips, so x is on the surface from 0 to 149 and y
    // from 0 to 59. At ratio 2 the image behind it has 20 by 8 device pixels.
    ImagePictureSurface surface(QSize(10, 4), c.ratio, QFont(), Qt::white, Qt::black);
    surface.PSet(c.x, c.y);
    std::vector<Pixel> inked;
    const QImage& image = surface.image();
    // Rows form the outer loop, so the expected pixels of a case have to be listed row by row as
    // well; the vectors are compared in order.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Whatever is not pure white counts as inked, so a dot with soft edges would show up
            // as extra pixels.
            if (image.pixel(x, y) != QColor(Qt::white).rgb()) {
                inked.push_back({x, y});
            }
        }
    }
    EXPECT_EQ(inked, c.pixels);
}

// For x 14 and y 29 the division by 15 gives column 0 and row 1; for 149 and 59 it gives 9 and 3,
// the last pixel. At -1 plain integer division would round to 0 and ink the first column, so
// negative values need their own check. The huge coordinate gives a column far beyond the range of
// an int and has to be found off the surface before it is narrowed.
INSTANTIATE_TEST_SUITE_P(
    Dots, ImageDot,
    testing::Values(DotCase{"origin", 1.0, 0, 0, {{0, 0}}},
                    DotCase{"justBelowOnePixel", 1.0, 14, 29, {{0, 1}}},
                    DotCase{"lastPixel", 1.0, 149, 59, {{9, 3}}},
                    DotCase{"rightOfTheSurface", 1.0, 150, 0, {}},
                    DotCase{"belowTheSurface", 1.0, 0, 60, {}}, DotCase{"negative", 1.0, -1, 5, {}},
                    // Logical pixel (1, 1): device pixels 2 and 3 both ways.
                    DotCase{"doubleRatio", 2.0, 15, 22, {{2, 2}, {3, 2}, {2, 3}, {3, 3}}},
                    // Logical pixel (0, 0), however far into it the dot lies.
                    DotCase{"doubleRatioHalfPixel", 2.0, 8, 7, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
                    DotCase{"hugeCoordinate", 1.0, std::int64_t{1} << 62, 0, {}}));

TEST(ImagePictureSurface, printsWithTheTopLeftCornerAtTheTextPosition) {
    QFont font = designFont(8.25);
    ImagePictureSurface surface(QSize(200, 40), 1.0, font, Qt::white, Qt::black);
    // The extent is in twips: 200 · 15 = 3000 wide and 40 · 15 = 600 high. The text position
    // checked below is in pixels instead.
    EXPECT_EQ(surface.extent().width, 3000);
    EXPECT_EQ(surface.extent().height, 600);
    surface.Print("H", PictureSurface::LineEnd::Stay);
    // Measured against the surface's image, so the metrics use the same resolution as the text
    // drawn on it.
    const QFontMetricsF metrics(font, &surface.image());
    EXPECT_DOUBLE_EQ(surface.textPosition().x(), metrics.horizontalAdvance("H"));
    EXPECT_DOUBLE_EQ(surface.textPosition().y(), 0.0);
    surface.Print("I", PictureSurface::LineEnd::Stay);
    // Without arguments Print ends the line: the position goes back to x = 0 and down by one line
    // height. The two pieces printed before it therefore make up one line, "HI".
    surface.Print();
    EXPECT_DOUBLE_EQ(surface.textPosition().x(), 0.0);
    EXPECT_DOUBLE_EQ(surface.textPosition().y(), metrics.height());
    EXPECT_EQ(surface.printedLines(), QStringList{"HI"});

    // Starts at the image height and shrinks to the first row that holds ink. If nothing was drawn
    // it stays at 40, far from the expected edge.
    int top = surface.image().height();
    for (int y = 0; y < surface.image().height(); ++y) {
        for (int x = 0; x < surface.image().width(); ++x) {
            if (surface.image().pixel(x, y) != QColor(Qt::white).rgb()) {
                top = std::min(top, y);
            }
        }
    }
    // The capital's top edge sits at ascent - capital height below the position's top.
    EXPECT_NEAR(top, metrics.ascent() - metrics.capHeight(), 1.5);

    // Clearing has to reset the recorded lines and the text position too, so that the next text
    // starts at the top left again.
    surface.Cls();
    EXPECT_TRUE(surface.printedLines().isEmpty());
    EXPECT_EQ(surface.textPosition(), QPointF(0, 0));
}

}  // namespace
