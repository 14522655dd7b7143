// Opening pictures from wherever they are, in the window: paths from the command line, the
// folder chooser, drops, and a list that follows its folder.

#include "desktop/mainwindow.h"
#include "desktop/picturebox.h"
#include "preview/thumbnail.h"
#include "support/fixturefolder.h"
#include "support/graphicbytes.h"
#include "support/inkedpixels.h"
#include "support/printers.h"
#include "support/recordingprintersurface.h"
#include "support/specialfiles.h"
#include "support/testtexts.h"
#include "support/windowpictures.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QRect>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace {

using testcases::PrintTo;

using windowpictures::kTurnedPixels;
using windowpictures::kUprightPixels;
using windowpictures::Pixel;
using windowpictures::spreadFile;
using windowpictures::turnedFile;
using windowpictures::uprightFile;

// MainWindow takes paths as bytes in the file system's encoding, the form a command line has them
// in. encodeName() makes those bytes from a QString, so startFolder()'s result can be compared
// with a fixture path byte for byte.
QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

/// The process's folder, for relative paths; put back at the end of the test.
class CurrentFolder {
public:
    // The old folder is read in the initialiser, before the body changes it; the other way round
    // the destructor would put back the test's own folder.
    explicit CurrentFolder(const QString& path) : before_(QDir::currentPath()) {
        QDir::setCurrent(path);
    }
    // In a test the guard is declared after the fixture folder, so it is destroyed first and the
    // process has left that folder before the fixture goes.
    ~CurrentFolder() { QDir::setCurrent(before_); }

private:
    QString before_;
};

/// A window over a folder, as the program makes it, with its messages caught and closed.
class WindowFixture {
public:
    // Has to run before window(), control() and whatever builds on them, since window_ is null
    // until then. The signal is connected once the constructor has returned, so a message emitted
    // inside the constructor would not be recorded, while one queued there still is. A second call
    // would replace the window but keep the messages gathered so far.
    void open(const QByteArray& nativeFolder) {
        window_ = std::make_unique<MainWindow>(printer_, nativeFolder);
        QObject::connect(window_.get(), &MainWindow::messageShown, window_.get(),
                         [this](QMessageBox* box) {
                             // The text is copied while the box surely exists. accept() waits for
                             // the next turn of the event loop, so this slot returns to the
                             // emitter with the box still open. With the box as the timer's
                             // context, the call is dropped if the box is deleted first.
                             messages_ << box->text();
                             QTimer::singleShot(0, box, &QMessageBox::accept);
                         });
    }
    /// As main() does with the command line's paths.
    void openAsProgram(const QList<QByteArray>& paths) {
        // Two steps, in this order: the paths first decide which folder the window is made over,
        // then the finished window opens them. The messages are connected in between, so a
        // complaint about a missing path is already recorded here.
        open(MainWindow::startFolder(paths));
        window_->open(paths);
    }

    // Dereferences window_, so open() or openAsProgram() must have been called.
    MainWindow& window() { return *window_; }
    const QStringList& messages() const { return messages_; }
    /// Queued messages (a folder that cannot be read) come once the event loop runs.
    bool waitForMessages(qsizetype count) {
        // Returns at once if enough messages are there, otherwise runs the event loop for up to
        // three seconds. The test is "at least", so callers that need an exact number compare
        // messages().size() themselves.
        return QTest::qWaitFor([&] { return messages_.size() >= count; }, 3000);
    }

    // Looks a child widget up by object name and type; both must match. EXPECT is used because
    // gtest's ASSERT macros need a function returning void, so a widget that is not found is
    // recorded as a failure and still comes back as null.
    template <typename T = QWidget>
    T* control(const char* name) {
        T* widget = window_->findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QListWidget* list() { return control<QListWidget>("File1"); }

    // Names in row order, so comparing them with an expected list checks the sorting too, not just
    // which files are there.
    QStringList entries() {
        QStringList names;
        for (int row = 0; row < list()->count(); ++row) {
            names << list()->item(row)->text();
        }
        return names;
    }
    /// The current entry's name, or empty.
    QString current() {
        // The current entry is the one with the keyboard focus and need not be selected: a list
        // that takes the focus makes its first entry current without selecting it. Tests therefore
        // check current() and selected() separately.
        const QListWidgetItem* item = list()->currentItem();
        return item ? item->text() : QString();
    }
    QStringList selected() {
        QStringList names;
        for (const QListWidgetItem* item : list()->selectedItems()) {
            names << item->text();
        }
        return names;
    }
    // Waits for the whole list to match, order included, and returns false after three seconds. An
    // expectation that already holds returns at once, so a test that expects no change has to wait
    // some other way.
    bool waitForEntries(const QStringList& expected) {
        return QTest::qWaitFor([&] { return entries() == expected; }, 3000);
    }

    /// Shown, active and past the work that follows its first frame, as a user finds it.
    void show() {
        // The spy is set up before show(), as the first painting may happen while the window is
        // being exposed or activated. For the same reason count() is looked at before wait():
        // wait() returns only for a further signal and would time out if the one wanted had
        // already come.
        QSignalSpy painted(control<PictureBox>("Ausgabe"), &PictureBox::firstPainted);
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        ASSERT_TRUE(painted.count() > 0 || painted.wait(5000));
    }

    void clickEntry(const QString& name) {
        // Exactly one match is required, so a name that is missing or listed twice fails here and
        // not as a puzzling preview later. The ASSERT leaves this function only; the calling test
        // goes on.
        const auto items = list()->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << name.toStdString();
        // visualItemRect() answers in the viewport's coordinates, so the click goes to the
        // viewport and not to the list widget around it. The press and release are delivered
        // before mouseClick() returns, which lets tests look at the preview right after.
        const QRect rect = list()->visualItemRect(items.front());
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rect.center());
    }

    std::set<Pixel> inkedPixels(const char* surfaceName) {
        // The leading :: is needed: inside the class the plain name finds this member, which hides
        // the support function of the same name.
        return ::inkedPixels(control<PictureBox>(surfaceName)->surface());
    }
    QImage image(const char* surfaceName) {
        return control<PictureBox>(surfaceName)->surface().image();
    }

    /// What a preview leaves behind: the state, both drawings and Label1.
    struct Snapshot {
        PictureState state;
        // QImage shares its data between copies until one of them is written to. Holding a copy
        // here therefore makes later drawing on the surface detach into new data with a new
        // cacheKey(), while the snapshot keeps the old dots and the old key.
        QImage ausgabe;
        QImage bild1;
        QStringList bild1Lines;
        QString label1;
    };
    Snapshot snapshot() {
        // The values fill Snapshot by position, so their order must follow the order of its
        // fields.
        return {window_->state(), image("Ausgabe"), image("Bild1"),
                control<PictureBox>("Bild1")->surface().printedLines(),
                control<QLabel>("Label1")->text()};
    }
    /// Everything as before; the chosen picture under `renamedTo` where given.
    void expectUnchanged(const Snapshot& before, const QString& renamedTo = {}) {
        // Compares the window now with an earlier snapshot. With `renamedTo` empty the picture and
        // Label1 must be the same as well; with a path given, those two must carry the new path
        // while the drawings, the row estimate, lastInkBit and the printed lines still have to
        // match the old ones.
        const Snapshot now = snapshot();
        if (renamedTo.isEmpty()) {
            EXPECT_EQ(now.state.picture, before.state.picture);
            EXPECT_EQ(now.label1, before.label1);
        } else {
            // The expected picture is built from the new path alone, so whatever PictureFile
            // derives from the path must have followed the renaming too.
            EXPECT_EQ(now.state.picture, PictureFile::fromPath(renamedTo));
            EXPECT_EQ(now.label1, renamedTo);
        }
        EXPECT_EQ(now.state.imageExtent, before.state.imageExtent);
        EXPECT_EQ(now.state.lastInkBit, before.state.lastInkBit);
        EXPECT_EQ(now.ausgabe, before.ausgabe);
        EXPECT_EQ(now.bild1, before.bild1);
        // Drawn on at all, even the same dots again, a surface's image is a new one.
        EXPECT_EQ(now.ausgabe.cacheKey(), before.ausgabe.cacheKey());
        EXPECT_EQ(now.bild1.cacheKey(), before.bild1.cacheKey());
        EXPECT_EQ(now.bild1Lines, before.bild1Lines);
    }
    /// Nothing chosen any more: both surfaces blank and Label1 empty; the row estimate and
    /// lastInkBit as the last preview left them.
    void expectCleared(const Snapshot& before) {
        // Of `before`, just imageExtent and lastInkBit are used, as clearing leaves them alone.
        // The rest is compared with empty values, so the snapshot may be taken with a picture
        // showing.
        const Snapshot now = snapshot();
        EXPECT_TRUE(now.state.picture.isEmpty()) << now.state.picture.selectedPath.toStdString();
        EXPECT_EQ(now.state.imageExtent, before.state.imageExtent);
        EXPECT_EQ(now.state.lastInkBit, before.state.lastInkBit);
        EXPECT_EQ(inkedPixels("Ausgabe"), std::set<Pixel>{});
        EXPECT_EQ(inkedPixels("Bild1"), std::set<Pixel>{});
        EXPECT_EQ(now.bild1Lines, QStringList{});
        EXPECT_EQ(now.label1, QString());
    }

private:
    // Declared before window_, and so destroyed after it: the window is made over this printer and
    // must not outlive it.
    RecordingPrinterSurface printer_;
    std::unique_ptr<MainWindow> window_;
    QStringList messages_;
};

using testtexts::expectWords;

// ---------------------------------------------------------------------------------------------
// Paths given to the window: the command line, and what drops and the chooser do alike

/// A fixture folder holding "x.dov" and a folder "bilder" with two pictures, an image of
/// another kind, a dot-file and a FIFO.
class PictureFolders {
public:
    PictureFolders() {
        // The turned picture in x.dov and b.dov and the upright one in a.dov leave different dots
        // on Ausgabe, so the ink alone tells a preview of a.dov from one of b.dov.
        root_.write("x.dov", turnedFile());
        SpecialFiles::makeFolder(root_.filePath("bilder"));
        write("a.dov", uprightFile());
        write("b.dov", turnedFile());
        // The bytes are those of a good picture, so what keeps this file and the dot-file below
        // out of the list is their names and not their content.
        write("bild.png", uprightFile());
        write(".versteckt.dov", uprightFile());
        // A FIFO with a listed ending: its name would pass, its file type must not. Opening one
        // for reading normally blocks until something writes to it, so a window that tried to
        // preview it could hang.
        SpecialFiles::makeFifo(root_.filePath("bilder/rohr.dov"));
        SpecialFiles::makeFolder(root_.filePath("leer"));
    }
    QString root() const { return root_.path(); }
    QString path(const QString& relative) const { return root_.filePath(relative); }
    QString bilder() const { return path(QStringLiteral("bilder")); }
    void write(const QString& name, const QByteArray& bytes) const {
        root_.write(QStringLiteral("bilder/") + name, bytes);
    }

private:
    FixtureFolder root_;
};

// One start of the program: the paths it is given and what the window must show afterwards. The
// cases fill the fields by position, so a field added in the middle shifts the values of the cases
// below.
struct OpenCase {
    const char* name;
    /// Relative to the fixture folder, which is the process's current folder; "%F" stands for
    /// the fixture folder.
    QList<QByteArray> paths;
    /// The folder the window starts in and shows at the end, relative; "." for the fixture.
    QString folder;
    QStringList entries;
    /// The chosen entry, previewed; empty for none.
    QString chosen;
    // The dots expected on Ausgabe; an empty set means the surface must be blank.
    std::set<Pixel> ausgabe;
    /// Words of the one message, "%F" for the fixture folder; empty for no message.
    QStringList message;
};

// The folder "bilder" holds five things, but bild.png, .versteckt.dov and rohr.dov must stay out,
// which leaves these two in sorted order.
const QStringList kBilder = {"a.dov", "b.dov"};
// A message about a file the list does not take has to name these endings; the cases copy this
// list and append the words particular to them.
const QStringList kKinds = {".dov", ".arb", ".sty", ".kle", ".kif"};

// Takes the words by value, so the case's own list keeps its "%F". With the fixture folder at
// /tmp/f, "„%F/weg“" becomes "„/tmp/f/weg“".
QStringList withFolder(QStringList words, const QString& folder) {
    for (QString& word : words) {
        word.replace(QStringLiteral("%F"), folder);
    }
    return words;
}

class OpeningPaths : public testing::TestWithParam<OpenCase> {};

// Starts the window as the program does, without showing it, and checks the folder, the list, the
// chosen entry, the drawing, the label and the message together. Nothing here runs the event loop
// between opening and checking, so both the preview and the message must have come by the time
// open() returns.
TEST_P(OpeningPaths, showTheFolderAndPreviewTheFile) {
    const OpenCase& c = GetParam();
    PictureFolders folders;
    CurrentFolder current(folders.root());
    // cleanPath() brings the expected folder into the form the window reports: "." under /tmp/f
    // gives "/tmp/f/." and then "/tmp/f".
    const QString folder = QDir::cleanPath(folders.path(c.folder));
    QList<QByteArray> paths = c.paths;
    // The parameter is const and belongs to gtest, so the placeholder is replaced in a copy.
    for (QByteArray& path : paths) {
        path.replace("%F", native(folders.root()));
    }
    EXPECT_EQ(MainWindow::startFolder(paths), native(folder));

    WindowFixture fixture;
    fixture.openAsProgram(paths);
    // The list's tooltip carries the full path of the folder shown, which is how the tests read
    // the folder.
    EXPECT_EQ(fixture.list()->toolTip(), folder);
    EXPECT_EQ(fixture.entries(), c.entries);
    EXPECT_EQ(fixture.current(), c.chosen);
    EXPECT_EQ(fixture.inkedPixels("Ausgabe"), c.ausgabe);
    if (c.chosen.isEmpty()) {
        EXPECT_TRUE(fixture.selected().isEmpty());
        EXPECT_TRUE(fixture.window().state().picture.isEmpty());
        EXPECT_EQ(fixture.control<QLabel>("Label1")->text(), "");
    } else {
        const QString path = folder + QLatin1Char('/') + c.chosen;
        EXPECT_EQ(fixture.selected(), QStringList{c.chosen});
        EXPECT_EQ(fixture.window().state().picture.selectedPath, path);
        EXPECT_TRUE(fixture.window().state().imageExtent.has_value());
        EXPECT_EQ(fixture.control<QLabel>("Label1")->text(), path);
    }
    if (c.message.isEmpty()) {
        EXPECT_EQ(fixture.messages(), QStringList{});
    } else {
        // Fatal on purpose: front() on an empty list would be invalid. The messages are printed so
        // that a surplus one can be read in the log.
        ASSERT_EQ(fixture.messages().size(), 1) << fixture.messages().join('\n').toStdString();
        expectWords(fixture.messages().front(), withFolder(c.message, folders.root()));
    }
}

// The first path decides alone. If it cannot be reached, the window stays on the current folder:
// "bilder/fehlt.dov" shows "." with x.dov, although "bilder" exists. If it exists but is not a
// file for the list, like bild.png, its folder is shown with nothing chosen and a message saying
// why. A path leading through a file, "bilder/a.dov/b.dov", gets its own wording, "kein Ordner",
// and not "nicht vorhanden".
INSTANTIATE_TEST_SUITE_P(
    Cases, OpeningPaths,
    testing::Values(
        OpenCase{"noPath", {}, ".", {"x.dov"}, {}, {}, {}},
        OpenCase{"aFolder", {"bilder"}, "bilder", kBilder, {}, {}, {}},
        OpenCase{"aFolderByItsFullPath", {"%F/bilder"}, "bilder", kBilder, {}, {}, {}},
        OpenCase{
            "aFolderWithDotsAndSlashes", {"./leer/../bilder//"}, "bilder", kBilder, {}, {}, {}},
        OpenCase{"anEmptyFolder", {"leer"}, "leer", {}, {}, {}, {}},
        OpenCase{"aFile", {"bilder/a.dov"}, "bilder", kBilder, "a.dov", kUprightPixels, {}},
        OpenCase{"aTurnedFile", {"bilder/b.dov"}, "bilder", kBilder, "b.dov", kTurnedPixels, {}},
        OpenCase{"aFileInTheCurrentFolder", {"x.dov"}, ".", {"x.dov"}, "x.dov", kTurnedPixels, {}},
        OpenCase{"severalPathsTheFirstDecides",
                 {"bilder/b.dov", "bilder/a.dov", "leer"},
                 "bilder",
                 kBilder,
                 "b.dov",
                 kTurnedPixels,
                 {}},
        OpenCase{"aMissingFile",
                 {"bilder/fehlt.dov"},
                 ".",
                 {"x.dov"},
                 {},
                 {},
                 {"„%F/bilder/fehlt.dov“", "nicht vorhanden"}},
        OpenCase{
            "aMissingFolder", {"weg/"}, ".", {"x.dov"}, {}, {}, {"„%F/weg“", "nicht vorhanden"}},
        OpenCase{"aPathThroughAFile",
                 {"bilder/a.dov/b.dov"},
                 ".",
                 {"x.dov"},
                 {},
                 {},
                 {"„%F/bilder/a.dov/b.dov“", "kein Ordner"}},
        OpenCase{"aMissingFirstPathDecides",
                 {"fehlt.dov", "bilder/a.dov"},
                 ".",
                 {"x.dov"},
                 {},
                 {},
                 {"„%F/fehlt.dov“", "nicht vorhanden"}},
        OpenCase{"aFileOfAnotherKind",
                 {"bilder/bild.png"},
                 "bilder",
                 kBilder,
                 {},
                 {},
                 QStringList(kKinds) << "„%F/bilder/bild.png“"
                                     << "nicht in der Liste"},
        OpenCase{"aDotFile",
                 {"bilder/.versteckt.dov"},
                 "bilder",
                 kBilder,
                 {},
                 {},
                 QStringList(kKinds) << "„%F/bilder/.versteckt.dov“"
                                     << "Punkt"},
        OpenCase{"aFifo",
                 {"bilder/rohr.dov"},
                 "bilder",
                 kBilder,
                 {},
                 {},
                 QStringList(kKinds) << "„%F/bilder/rohr.dov“"
                                     << "FIFO"}));

// A file named on the command line previews exactly as a click on its entry does.
TEST(OpeningPaths, aFileDrawsAsAClickOnItsEntry) {
    PictureFolders folders;
    // Written before either window is made, so both find it in their first reading of the folder.
    folders.write("verteilt.dov", spreadFile());
    WindowFixture clicked;
    clicked.open(native(folders.bilder()));
    clicked.show();
    clicked.clickEntry("verteilt.dov");
    // Makes sure there is a real drawing to compare; two blank surfaces would be equal too.
    ASSERT_GT(clicked.inkedPixels("Ausgabe").size(), 50u);

    WindowFixture opened;
    // This window is not shown, unlike the clicked one, so the preview must not depend on the
    // window being visible.
    opened.openAsProgram({native(folders.bilder() + "/verteilt.dov")});
    const auto a = clicked.snapshot();
    const auto b = opened.snapshot();
    // Compared field by field and not through expectUnchanged(), which also wants equal cacheKey()
    // values; images from two separate windows have different keys even when their dots agree.
    EXPECT_EQ(b.state.picture, a.state.picture);
    EXPECT_EQ(b.state.imageExtent, a.state.imageExtent);
    EXPECT_EQ(b.state.lastInkBit, a.state.lastInkBit);
    EXPECT_EQ(b.ausgabe, a.ausgabe);
    EXPECT_EQ(b.bild1Lines, a.bild1Lines);
    EXPECT_EQ(b.label1, a.label1);
    EXPECT_EQ(opened.current(), "verteilt.dov");
}

// Paths after the window is made (drops, the chooser) keep the list where it is when they
// cannot be opened, and a file in the folder shown already becomes the chosen entry.
TEST(OpeningPaths, laterPathsKeepTheListOnAMissingPath) {
    PictureFolders folders;
    WindowFixture fixture;
    fixture.open(native(folders.bilder()));
    // The contrast to starting the program: there a missing path leads to the current folder, here
    // the list must stay on "bilder".
    fixture.window().open({native(folders.path("weg.dov"))});
    EXPECT_EQ(fixture.entries(), kBilder);
    EXPECT_EQ(fixture.list()->toolTip(), folders.bilder());
    ASSERT_EQ(fixture.messages().size(), 1);

    // A file made a moment ago, before the folder's watcher has told of it.
    folders.write("neu.dov", uprightFile());
    // The new entry is expected with no event loop in between, so open() has to read the folder
    // again itself instead of relying on the watcher.
    fixture.window().open({native(folders.bilder() + "/neu.dov")});
    EXPECT_EQ(fixture.entries(), (QStringList{"a.dov", "b.dov", "neu.dov"}));
    EXPECT_EQ(fixture.current(), "neu.dov");
    EXPECT_EQ(fixture.inkedPixels("Ausgabe"), kUprightPixels);
}

// ---------------------------------------------------------------------------------------------
// openFolder

TEST(OpenFolder, switchesTheListAndLetsGoOfThePictureChosenInTheOldOne) {
    PictureFolders folders;
    WindowFixture fixture;
    fixture.open(native(folders.bilder()));
    fixture.show();
    EXPECT_EQ(fixture.list()->toolTip(), folders.bilder());
    fixture.clickEntry("a.dov");
    ASSERT_EQ(fixture.inkedPixels("Ausgabe"), kUprightPixels);
    // Taken while a.dov is showing, so that expectCleared() can tell that the row estimate and
    // lastInkBit outlive the picture.
    const auto before = fixture.snapshot();

    // List, tooltip and surfaces are checked straight after this call, so the switch has to be
    // complete when it returns.
    fixture.window().openFolder(native(folders.root()));
    EXPECT_EQ(fixture.entries(), QStringList{"x.dov"});
    EXPECT_EQ(fixture.list()->toolTip(), folders.root());
    EXPECT_EQ(fixture.current(), "");
    // The chosen picture left the list with its folder: nothing is chosen, nothing shows.
    fixture.expectCleared(before);

    // The next click previews from the new folder.
    fixture.clickEntry("x.dov");
    EXPECT_EQ(fixture.window().state().picture.selectedPath, folders.root() + "/x.dov");
    EXPECT_EQ(fixture.inkedPixels("Ausgabe"), kTurnedPixels);
    EXPECT_EQ(fixture.messages(), QStringList{});
}

// Asking openFolder() for a folder that is gone still switches to it: the list empties and the
// tooltip names the missing folder. This differs from open() and the chooser, which keep the old
// list. The message is queued, hence the wait before it is read.
TEST(OpenFolder, aFolderThatCannotBeReadEmptiesTheListWithAMessage) {
    PictureFolders folders;
    WindowFixture fixture;
    fixture.open(native(folders.bilder()));
    const QString gone = folders.path("weg");
    fixture.window().openFolder(native(gone));
    EXPECT_EQ(fixture.entries(), QStringList{});
    EXPECT_EQ(fixture.list()->toolTip(), gone);
    ASSERT_TRUE(fixture.waitForMessages(1));
    expectWords(fixture.messages().front(), {"„" + gone + "“", "Der Ordner ist nicht vorhanden"});
}

// ---------------------------------------------------------------------------------------------
// The folder chooser

/// Stands in for the folder dialog: answers with `answer` and keeps where it was asked to
/// start.
struct DialogSeam {
    // Tests build it with the answer the next call gives; an empty answer stands for a dialog that
    // was cancelled.
    explicit DialogSeam(QString answer) : answer(std::move(answer)) {}

    QString answer;
    QStringList starts;
    QList<QWidget*> parents;

    // The function holds a pointer to this object, so the object must be alive whenever the window
    // asks. In return, a later change to `answer` applies to the next call without setting the
    // function again.
    MainWindow::FolderDialog function() {
        return [this](QWidget* parent, const QString& start) {
            parents << parent;
            starts << start;
            return answer;
        };
    }
};

// One way of asking for the chooser. The test runs `ask` twice, so it must work again after a
// first use.
struct ChooserCase {
    const char* name;
    std::function<void(WindowFixture&)> ask;
};

class FolderChooser : public testing::TestWithParam<ChooserCase> {};

TEST_P(FolderChooser, switchesTheListToTheChosenFolder) {
    PictureFolders folders;
    WindowFixture fixture;
    fixture.open(native(folders.root()));
    DialogSeam dialog{folders.bilder()};
    fixture.window().setFolderDialog(dialog.function());
    fixture.show();
    fixture.clickEntry("x.dov");
    const auto before = fixture.snapshot();

    GetParam().ask(fixture);
    // The dialog is to start in the folder shown at the time: the root on the first ask, and
    // "bilder" on the second, since the first answer has moved the list there. Comparing the whole
    // list of starts also shows that one ask opens one dialog.
    EXPECT_EQ(dialog.starts, QStringList{folders.root()});
    EXPECT_EQ(dialog.parents, QList<QWidget*>{&fixture.window()});
    EXPECT_EQ(fixture.entries(), kBilder);
    EXPECT_EQ(fixture.list()->toolTip(), folders.bilder());
    fixture.expectCleared(before);

    // Cancelled: nothing changes.
    dialog.answer.clear();
    GetParam().ask(fixture);
    EXPECT_EQ(dialog.starts, (QStringList{folders.root(), folders.bilder()}));
    EXPECT_EQ(fixture.entries(), kBilder);
    EXPECT_EQ(fixture.messages(), QStringList{});
}

// Finds the action by its visible text among those attached to the list. ADD_FAILURE is used since
// ASSERT cannot stand in a function that returns a value; the caller gets null when there is no
// such action.
QAction* openFolderAction(WindowFixture& fixture) {
    for (QAction* action : fixture.list()->actions()) {
        if (action->text() == QStringLiteral("Ordner öffnen …")) {
            return action;
        }
    }
    ADD_FAILURE() << "File1 has no action \"Ordner öffnen …\"";
    return nullptr;
}

// Pops File1's context menu as a right click does, and picks "Ordner öffnen …" in it.
void pickFromContextMenu(WindowFixture& fixture) {
    // With this policy Qt builds the menu from the list's own actions, so the order in which they
    // were added is the order in the menu.
    ASSERT_EQ(fixture.list()->contextMenuPolicy(), Qt::ActionsContextMenu);
    QStringList shown;
    bool popped = false;
    // Must be queued before the event is sent: the menu runs its own event loop inside
    // sendEvent(), which does not return until the menu closes. The timer fires in that inner loop
    // and is what closes it.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // With no menu open there is nothing to pick; `popped` stays false and the check at the
        // end reports it.
        if (menu == nullptr) {
            return;
        }
        popped = true;
        for (QAction* action : menu->actions()) {
            shown << action->text();
        }
        // value(0) gives null for an empty menu where indexing would be invalid. Return triggers
        // the active action and closes the menu, which lets sendEvent() below come back.
        menu->setActiveAction(menu->actions().value(0));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QWidget* viewport = fixture.list()->viewport();
    const QPoint at(20, 200);
    // The event carries the position twice, in the viewport's coordinates and on the screen; the
    // menu opens at the screen position.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QCoreApplication::sendEvent(viewport, &event);
    EXPECT_TRUE(popped);
    // The order counts as well as the texts, since the first entry is the one picked above.
    EXPECT_EQ(shown, (QStringList{"Ordner öffnen …", "Bild importieren …", "Ganzes Bild …"}));
}

INSTANTIATE_TEST_SUITE_P(Ways, FolderChooser,
                         testing::Values(ChooserCase{"ctrlO",
                                                     [](WindowFixture& f) {
                                                         QTest::keyClick(&f.window(), Qt::Key_O,
                                                                         Qt::ControlModifier);
                                                     }},
                                         ChooserCase{"ctrlOInTheList",
                                                     [](WindowFixture& f) {
                                                         // Sent to the list and not the window: the shortcut
                                                         // has to work as well when the key press starts at
                                                         // the list, where it might otherwise be taken for
                                                         // typing.
                                                         QTest::keyClick(f.list(), Qt::Key_O,
                                                                         Qt::ControlModifier);
                                                     }},
                                         ChooserCase{"contextMenu", &pickFromContextMenu},
                                         ChooserCase{"action", [](WindowFixture& f) {
                                                         openFolderAction(f)->trigger();
                                                     }}));

TEST(FolderChooser, theActionCarriesCtrlO) {
    PictureFolders folders;
    WindowFixture fixture;
    fixture.open(native(folders.root()));
    QAction* action = openFolderAction(fixture);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
}

// A chosen folder that is missing counts like a missing path, not like openFolder() on one: the
// old list stays, and the message is there when chooseFolder() returns.
TEST(FolderChooser, aChosenFolderThatCannotBeReadKeepsTheList) {
    PictureFolders folders;
    WindowFixture fixture;
    fixture.open(native(folders.root()));
    DialogSeam dialog{folders.path("weg")};
    fixture.window().setFolderDialog(dialog.function());
    fixture.window().chooseFolder();
    EXPECT_EQ(fixture.entries(), QStringList{"x.dov"});
    ASSERT_EQ(fixture.messages().size(), 1);
    expectWords(fixture.messages().front(), {"„" + folders.path("weg") + "“"});
}

// ---------------------------------------------------------------------------------------------
// Drag and drop

struct DropCase {
    const char* name;
    /// The drag's data, made from the fixture.
    std::function<void(QMimeData&, const PictureFolders&)> fill;
    // The actions the source offers. The window may answer with a copy or a link, so a drag that
    // offers neither has to be refused.
    Qt::DropActions actions;
    bool accepted;
    QString folder;
    QString chosen;
    std::set<Pixel> ausgabe;
};

class Dropping : public testing::TestWithParam<DropCase> {};

// What the window answered to each of the three events, kept apart so that a test can see which
// handler disagreed.
struct Drag {
    bool enterAccepted = false;
    bool moveAccepted = false;
    bool dropAccepted = false;
    Qt::DropAction dropAction = Qt::IgnoreAction;
};

/// A drag over the window and a drop on it, through the events Qt sends for one.
Drag dragAndDrop(QWidget& window, const QMimeData& data, Qt::DropActions actions) {
    // Sends enter, move and drop one after the other at the same point. All three are sent
    // whatever the enter was answered, so each handler has to refuse an unsuitable drag by itself.
    // sendEvent() delivers at once, so the events and the data may live in this call and its
    // caller.
    const QPoint at(400, 100);
    Drag drag;
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &enter);
    drag.enterAccepted = enter.isAccepted();
    QDragMoveEvent move(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &move);
    drag.moveAccepted = move.isAccepted();
    QDropEvent drop(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &drop);
    drag.dropAccepted = drop.isAccepted();
    drag.dropAction = drop.dropAction();
    return drag;
}

TEST_P(Dropping, opensWhatTheCommandLineWould) {
    const DropCase& c = GetParam();
    PictureFolders folders;
    WindowFixture fixture;
    fixture.open(native(folders.root()));
    fixture.show();
    QMimeData data;
    c.fill(data, folders);
    // Showing the window may already have made x.dov current through the focus, so a refused drop
    // is compared with this value and not with "nothing".
    const QString currentBefore = fixture.current();
    const Drag drag = dragAndDrop(fixture.window(), data, c.actions);
    EXPECT_EQ(drag.enterAccepted, c.accepted);
    EXPECT_EQ(drag.moveAccepted, c.accepted);
    EXPECT_EQ(drag.dropAccepted, c.accepted);
    if (c.accepted) {
        // Opened or linked to, never moved: a move would have the source delete its file.
        EXPECT_TRUE(drag.dropAction == Qt::CopyAction || drag.dropAction == Qt::LinkAction)
            << drag.dropAction;
    }

    const QString folder = QDir::cleanPath(folders.path(c.folder));
    // An accepted drop may be opened after the drop event has returned, so the folder is waited
    // for. For a refused drop the folder is already the expected one and the wait ends at once;
    // the pause further down is what would reveal a late change.
    EXPECT_TRUE(QTest::qWaitFor([&] { return fixture.list()->toolTip() == folder; }, 3000))
        << fixture.list()->toolTip().toStdString();
    if (!c.chosen.isEmpty()) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return fixture.current() == c.chosen; }, 3000));
    }
    // Whatever a drop queued has run by now.
    QTest::qWait(50);
    EXPECT_EQ(fixture.current(), c.accepted ? c.chosen : currentBefore);
    EXPECT_EQ(fixture.inkedPixels("Ausgabe"), c.ausgabe);
    EXPECT_EQ(fixture.messages(), QStringList{});
}

// Takes the addresses as text so that local files and web addresses can be mixed in one drag, in
// the order given.
void urls(QMimeData& data, const QStringList& list) {
    QList<QUrl> all;
    for (const QString& url : list) {
        all << QUrl(url);
    }
    data.setUrls(all);
}

// Goes through fromLocalFile() so that the path gets its file scheme and the escapes it needs; a
// bare path would make a relative address that is not a local file.
QString fileUrl(const QString& path) {
    return QUrl::fromLocalFile(path).toString();
}

const Qt::DropActions kFileManager = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;

// As on the command line, the first address decides: a web address in front refuses the whole drag
// even with a local folder behind it. A path dropped as plain text is not an address and is
// refused too, as is a drag that offers a move alone. Refused cases expect ".", the folder the
// window started in.
INSTANTIATE_TEST_SUITE_P(
    Cases, Dropping,
    testing::Values(
        DropCase{"aFile",
                 [](QMimeData& d, const PictureFolders& f) {
                     urls(d, {fileUrl(f.bilder() + "/a.dov")});
                 },
                 kFileManager, true, "bilder", "a.dov", kUprightPixels},
        DropCase{"aFolder",
                 [](QMimeData& d, const PictureFolders& f) { urls(d, {fileUrl(f.bilder())}); },
                 kFileManager,
                 true,
                 "bilder",
                 {},
                 {}},
        DropCase{"severalTheFirstDecides",
                 [](QMimeData& d, const PictureFolders& f) {
                     urls(d, {fileUrl(f.bilder() + "/b.dov"), fileUrl(f.path("leer")),
                              fileUrl(f.bilder() + "/a.dov")});
                 },
                 kFileManager, true, "bilder", "b.dov", kTurnedPixels},
        DropCase{"onlyALink",
                 [](QMimeData& d, const PictureFolders& f) { urls(d, {fileUrl(f.bilder())}); },
                 Qt::LinkAction,
                 true,
                 "bilder",
                 {},
                 {}},
        DropCase{
            "aWebAddress",
            [](QMimeData& d, const PictureFolders&) { urls(d, {"https://example.org/a.dov"}); },
            kFileManager,
            false,
            ".",
            {},
            {}},
        DropCase{"aWebAddressFirst",
                 [](QMimeData& d, const PictureFolders& f) {
                     urls(d, {"https://example.org/a.dov", fileUrl(f.bilder())});
                 },
                 kFileManager,
                 false,
                 ".",
                 {},
                 {}},
        DropCase{"textOnly",
                 [](QMimeData& d, const PictureFolders& f) { d.setText(f.bilder()); },
                 kFileManager,
                 false,
                 ".",
                 {},
                 {}},
        DropCase{"onlyAMove",
                 [](QMimeData& d, const PictureFolders& f) { urls(d, {fileUrl(f.bilder())}); },
                 Qt::MoveAction,
                 false,
                 ".",
                 {},
                 {}}));

// Whether a drop is accepted depends on what is dragged, not on whether the file still exists. A
// missing file is therefore accepted first and complained of afterwards, in a message that needs
// the event loop to run.
TEST(Dropping, aMissingFileKeepsTheListWithAMessage) {
    PictureFolders folders;
    WindowFixture fixture;
    fixture.open(native(folders.root()));
    QMimeData data;
    urls(data, {fileUrl(folders.path("weg.dov"))});
    EXPECT_TRUE(dragAndDrop(fixture.window(), data, kFileManager).dropAccepted);
    ASSERT_TRUE(fixture.waitForMessages(1));
    expectWords(fixture.messages().front(), {"„" + folders.path("weg.dov") + "“"});
    EXPECT_EQ(fixture.entries(), QStringList{"x.dov"});
}

// ---------------------------------------------------------------------------------------------
// The list follows its folder

struct FollowCase {
    const char* name;
    // Made before the window opens. The test gives b.dov the turned picture and the other names
    // the upright one.
    QStringList files;
    /// Clicked before the change; empty for none.
    QString chosen;
    // Changes the folder while the window is showing it. QDir is passed by value and merely names
    // the folder, so the change acts on the real files.
    std::function<void(QDir)> change;
    QStringList entries;
    /// Still the chosen entry, current and selected, after the change; empty where it went.
    /// The current entry stays current wherever it is still there.
    QString stillChosen;
};

// WriteOnly empties a file that is already there, so the function serves for replacing too. The
// file is flushed and closed when `file` goes at the end.
void writeFile(QDir dir, const QString& name, const QByteArray& bytes = uprightFile()) {
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// As rename(2) does, replacing a file of the new name.
void renameFile(QDir dir, const QString& from, const QString& to) {
    // The C function is called because QFile::rename() refuses to overwrite an existing file, and
    // replacing one is what the case of the saved file needs.
    ASSERT_EQ(::rename(QFile::encodeName(dir.filePath(from)).constData(),
                       QFile::encodeName(dir.filePath(to)).constData()),
              0)
        << from.toStdString();
}

class FollowingTheFolder : public testing::TestWithParam<FollowCase> {};

// Changes a watched folder from outside and checks that the list catches up while the drawings
// stay untouched, or are cleared if the chosen picture has left the list.
TEST_P(FollowingTheFolder, updatesTheListWithoutAPreview) {
    const FollowCase& c = GetParam();
    FixtureFolder folder;
    const QDir dir(folder.path());
    for (const QString& name : c.files) {
        writeFile(dir, name, name == "b.dov" ? turnedFile() : uprightFile());
    }
    WindowFixture fixture;
    fixture.open(native(folder.path()));
    fixture.show();
    if (!c.chosen.isEmpty()) {
        fixture.clickEntry(c.chosen);
        // A blank surface would make the later comparison meaningless, as it could not tell
        // "unchanged" from "cleared".
        ASSERT_FALSE(fixture.inkedPixels("Ausgabe").empty());
    }
    const auto before = fixture.snapshot();
    // The list makes its first entry current when it takes the focus, unselected.
    const QString currentBefore = fixture.current();
    // Remembers the address of each item by name. The addresses are merely compared afterwards,
    // not followed, so it does not matter that an item whose file vanished may be gone.
    std::map<QString, const QListWidgetItem*> itemsBefore;
    for (int row = 0; row < fixture.list()->count(); ++row) {
        itemsBefore[fixture.list()->item(row)->text()] = fixture.list()->item(row);
    }

    c.change(dir);
    EXPECT_TRUE(fixture.waitForEntries(c.entries)) << fixture.entries().join(' ').toStdString();
    // Later changes of the same burst are in too, and nothing more comes.
    QTest::qWait(400);
    EXPECT_EQ(fixture.entries(), c.entries);
    // Three outcomes: a chosen entry that remains is current, under its new name if renamed; with
    // none, an entry that was current through the focus stays so while its file is listed;
    // otherwise nothing is current. When the chosen a.dov vanishes and b.dov remains, the last
    // applies: b.dov must not become current in its place.
    EXPECT_EQ(fixture.current(), !c.stillChosen.isEmpty()            ? c.stillChosen
                                 : c.entries.contains(currentBefore) ? currentBefore
                                                                     : QString());
    EXPECT_EQ(fixture.selected(),
              c.stillChosen.isEmpty() ? QStringList{} : QStringList{c.stillChosen});
    // Chosen and gone, as when b.dov becomes b.txt, clears the preview. Chosen under another name,
    // as when b.dov becomes c.dov, keeps the drawing and changes the path. All else, including
    // nothing chosen before and after, must be just as it was.
    if (!c.chosen.isEmpty() && c.stillChosen.isEmpty()) {
        fixture.expectCleared(before);
    } else if (c.stillChosen != c.chosen) {
        // Renamed: the same picture, under its new name.
        fixture.expectUnchanged(before, dir.filePath(c.stillChosen));
    } else {
        // Holds for the replaced file too: a.dov then has the turned picture on disk, yet the
        // upright drawing must stay, with the same cacheKey(), until the user asks for a preview
        // again.
        fixture.expectUnchanged(before);
    }
    EXPECT_EQ(fixture.messages(), QStringList{});
    // Entries that stayed are the same items, so nothing that holds one loses it.
    for (int row = 0; row < fixture.list()->count(); ++row) {
        const QListWidgetItem* item = fixture.list()->item(row);
        // A name found in both lists must still belong to the same item. Names that are new, a
        // renamed file's among them, are passed over.
        if (const auto kept = itemsBefore.find(item->text()); kept != itemsBefore.end()) {
            EXPECT_EQ(item, kept->second) << item->text().toStdString();
        }
    }
}

QStringList numbered(int count) {
    QStringList names;
    for (int i = 0; i < count; ++i) {
        // Padded to two digits, so that sorting by name is also sorting by number: 40 gives
        // n00.dov to n39.dov, where without padding n10 would come before n2.
        names << QStringLiteral("n%1.dov").arg(i, 2, 10, QLatin1Char('0'));
    }
    return names;
}

INSTANTIATE_TEST_SUITE_P(Changes, FollowingTheFolder,
                         testing::Values(FollowCase{"aFileAppears",
                                                    {"a.dov", "c.dov"},
                                                    "a.dov",
                                                    [](QDir d) { writeFile(d, "b.dov"); },
                                                    {"a.dov", "b.dov", "c.dov"},
                                                    "a.dov"},
                                         FollowCase{"aFileAppearsWithNothingChosen",
                                                    {"a.dov"},
                                                    {},
                                                    [](QDir d) { writeFile(d, "b.dov"); },
                                                    {"a.dov", "b.dov"},
                                                    {}},
                                         FollowCase{"otherKindsStayOut",
                                                    {"a.dov"},
                                                    "a.dov",
                                                    [](QDir d) {
                                                        writeFile(d, "notiz.txt");
                                                        writeFile(d, ".verborgen.dov");
                                                        // This file belongs in the list and is what the test
                                                        // waits for. Without it the expected list would
                                                        // equal the old one, and the wait would end before
                                                        // the folder's change had been noticed.
                                                        writeFile(d, "z.kif");
                                                    },
                                                    {"a.dov", "z.kif"},
                                                    "a.dov"},
                                         FollowCase{"aFileVanishes",
                                                    {"a.dov", "b.dov", "c.dov"},
                                                    "c.dov",
                                                    [](QDir d) { ASSERT_TRUE(d.remove("b.dov")); },
                                                    {"a.dov", "c.dov"},
                                                    "c.dov"},
                                         FollowCase{"aFileIsRenamed",
                                                    {"a.dov", "b.dov"},
                                                    "b.dov",
                                                    [](QDir d) { renameFile(d, "a.dov", "z.dov"); },
                                                    {"b.dov", "z.dov"},
                                                    "b.dov"},
                                         FollowCase{"theChosenFileIsRenamed",
                                                    {"a.dov", "b.dov"},
                                                    "b.dov",
                                                    [](QDir d) { renameFile(d, "b.dov", "c.dov"); },
                                                    {"a.dov", "c.dov"},
                                                    "c.dov"},
                                         FollowCase{"theChosenFileIsRenamedToAnotherKind",
                                                    {"a.dov", "b.dov"},
                                                    "b.dov",
                                                    [](QDir d) { renameFile(d, "b.dov", "b.sty"); },
                                                    {"a.dov", "b.sty"},
                                                    "b.sty"},
                                         FollowCase{"theChosenFileIsRenamedOutOfTheList",
                                                    {"a.dov", "b.dov"},
                                                    "b.dov",
                                                    [](QDir d) { renameFile(d, "b.dov", "b.txt"); },
                                                    {"a.dov"},
                                                    {}},
                                         FollowCase{"theChosenFileVanishes",
                                                    {"a.dov", "b.dov"},
                                                    "a.dov",
                                                    [](QDir d) { ASSERT_TRUE(d.remove("a.dov")); },
                                                    {"b.dov"},
                                                    {}},
                                         FollowCase{"theChosenFileIsReplaced",
                                                    {"a.dov", "b.dov"},
                                                    "a.dov",
                                                    [](QDir d) {
                                                        // As editors save: a new file renamed over
                                                        // the old one.
                                                        writeFile(d, "a.dov.neu", turnedFile());
                                                        // The temporary name ends in ".neu" and is not a
                                                        // listed kind, so a.dov is the sole name the list
                                                        // sees change. Its new content is the turned
                                                        // picture, which would show on Ausgabe if the list
                                                        // previewed it again.
                                                        renameFile(d, "a.dov.neu", "a.dov");
                                                    },
                                                    {"a.dov", "b.dov"},
                                                    "a.dov"},
                                         FollowCase{"aBurstOfFiles",
                                                    {"a.dov"},
                                                    "a.dov",
                                                    [](QDir d) {
                                                        // Forty files in quick succession may be reported in
                                                        // several parts; the list has to end with all 41
                                                        // entries, a.dov in front, however the notices
                                                        // arrive.
                                                        for (const QString& name : numbered(40)) {
                                                            writeFile(d, name);
                                                        }
                                                    },
                                                    QStringList{"a.dov"} << numbered(40),
                                                    "a.dov"}));

// Removes the watched folder itself with a picture chosen, then goes on from the empty list to
// another folder. The window must clear the preview, report the loss once and still be able to
// follow the next folder.
TEST(FollowingTheFolder, aVanishedFolderEmptiesTheListAndCtrlOStillWorks) {
    FixtureFolder outer;
    const QString watched = outer.filePath("bilder");
    ASSERT_TRUE(SpecialFiles::makeFolder(watched));
    writeFile(QDir(watched), "a.dov");
    const QString other = outer.filePath("andere");
    ASSERT_TRUE(SpecialFiles::makeFolder(other));
    writeFile(QDir(other), "b.dov", turnedFile());

    WindowFixture fixture;
    fixture.open(native(watched));
    DialogSeam dialog{other};
    fixture.window().setFolderDialog(dialog.function());
    fixture.show();
    fixture.clickEntry("a.dov");
    const auto before = fixture.snapshot();

    // The contents go before the folder does, so the window may first see an empty folder and then
    // a missing one; list and message are therefore waited for separately.
    ASSERT_TRUE(QDir(watched).removeRecursively());
    EXPECT_TRUE(fixture.waitForEntries({}));
    ASSERT_TRUE(fixture.waitForMessages(1));
    expectWords(fixture.messages().front(), {"„" + watched + "“", "nicht vorhanden"});
    fixture.expectCleared(before);
    // The message box had the focus; closed, it gives it back to the window.
    fixture.window().activateWindow();
    // Shortcuts are matched against the active window, so Ctrl+O below would be lost if it were
    // sent before the activation has come through.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fixture.window()));

    QTest::keyClick(&fixture.window(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(fixture.entries(), QStringList{"b.dov"});
    EXPECT_EQ(fixture.list()->toolTip(), other);
    // The new folder is followed in turn, and the old one is reported once only.
    writeFile(QDir(other), "c.dov");
    EXPECT_TRUE(fixture.waitForEntries({"b.dov", "c.dov"}));
    fixture.clickEntry("b.dov");
    EXPECT_EQ(fixture.inkedPixels("Ausgabe"), kTurnedPixels);
    // Counted at the very end, after the new folder has changed and an entry was clicked, so a
    // second report of the lost folder would have had time to arrive.
    EXPECT_EQ(fixture.messages().size(), 1);
}

TEST(FollowingTheFolder, afterOpenFolderOnlyTheNewFolderCounts) {
    FixtureFolder first;
    FixtureFolder second;
    writeFile(QDir(second.path()), "b.dov");
    WindowFixture fixture;
    fixture.open(native(first.path()));
    fixture.window().openFolder(native(second.path()));
    // Written before c.dov, so a notice from the first folder would tend to come no later than the
    // one the test waits for.
    writeFile(QDir(first.path()), "a.dov");
    writeFile(QDir(second.path()), "c.dov");
    EXPECT_TRUE(fixture.waitForEntries({"b.dov", "c.dov"}));
    // c.dov in the list proves that the second folder is followed; the further wait gives a late
    // notice from the first one time to do its damage before the list is compared again.
    QTest::qWait(400);
    EXPECT_EQ(fixture.entries(), (QStringList{"b.dov", "c.dov"}));
}

}  // namespace
