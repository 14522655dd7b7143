// "Ganzes Bild …" over the window: how it opens, its dots at fit, 1:1 and 400 % against the
// preview's plain walk, its zoom keys, full screen, stepping through the list with the main
// window's choice following, and the view following the file as the list does.

#include "desktop/picturebox.h"
#include "desktop/picturecanvas.h"
#include "desktop/wholepictureview.h"
#include "preview/pictureexport.h"
#include "support/canvasdots.h"
#include "support/fixturefolder.h"
#include "support/graphicbytes.h"
#include "support/printers.h"
#include "support/recordingprintersurface.h"
#include "support/referencedots.h"
#include "support/windowdriver.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

#include <cmath>

namespace {

// Builds one file's bytes: a header from row width and orientation, then dataBytes of dots. Since
// 37 leaves 4 when divided by 11, byte i is marked once in every 11 bytes: seed 1 marks bytes 8,
// 19, 30 and so on, seed 2 marks 5, 16, 27. Different seeds thus give different pictures, and the
// period of 11 does not divide the row widths used here, so the marks shift from row to row.
QByteArray picture(std::uint8_t rowBytes, char orientation, int dataBytes, int seed) {
    QByteArray data(dataBytes, '\0');
    for (qsizetype i = 0; i < data.size(); ++i) {
        data[i] = static_cast<char>(((i * 37 + seed) % 11 == 0) ? 0xA5 : 0);
    }
    // The last byte has ink whatever the pattern put there, so the data never ends in blanks. The
    // index needs dataBytes to be at least 1.
    data[data.size() - 1] = '\x01';
    return GraphicBytes::header(rowBytes, orientation) + data;
}

// Three small pictures in a folder of their own, with the main window opened on that folder. Each
// test starts with the first picture chosen and mostly reaches the view through open().
class WholePictureViewTest : public testing::Test {
protected:
    WholePictureViewTest() : driver(printer, folder.path()) {}

    // The tests speak of rows by number, so the order is checked first: row 0 is a.dov, 1 is
    // b.sty, 2 is c.kif. A failed ASSERT here keeps the test body from running.
    void SetUp() override {
        driver.show();
        ASSERT_EQ(driver.listed(), (QStringList{QStringLiteral("a.dov"), QStringLiteral("b.sty"),
                                                QStringLiteral("c.kif")}));
        driver.clickRow(0);
    }

    /// Opens the view with Ctrl+G in the main window and waits until it can take keys.
    WholePictureView* open() {
        QTest::keyClick(&driver.window(), Qt::Key_G, Qt::ControlModifier);
        auto* view = driver.window().findChild<WholePictureView*>(QStringLiteral("GanzesBild"));
        // An ASSERT returns without a value and cannot stand in a function that returns one. A
        // missing view is therefore only recorded here, and callers check the pointer themselves
        // before using it.
        EXPECT_NE(view, nullptr);
        if (view != nullptr) {
            // The key's release went to the main window, which may have taken the focus back.
            view->activateWindow();
            EXPECT_TRUE(QTest::qWaitFor([view] { return QApplication::activeWindow() == view; }));
        }
        return view;
    }

    // Members are built in this order, and it matters: the folder must exist before the three
    // files are written, and the files and the printer before the driver opens its window on them.
    FixtureFolder folder;
    // The members hold full paths, not names. A row byte is eight dots, so a is 128 × 30 dots, b
    // 80 × 25 and c 16 × 50.
    const QString a = folder.write(QStringLiteral("a.dov"), picture(16, 'H', 16 * 30, 1));
    const QString b = folder.write(QStringLiteral("b.sty"), picture(10, 'V', 10 * 25, 2));
    const QString c = folder.write(QStringLiteral("c.kif"), picture(2, 'H', 2 * 50, 3));
    RecordingPrinterSurface printer;
    WindowDriver driver;
};

TEST_F(WholePictureViewTest, OpensByADoubleClickOnAusgabeAndFromFile1sMenuWithItsShortcut) {
    auto* action = driver.window().findChild<QAction*>(QStringLiteral("GanzesBildZeigen"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), QStringLiteral("Ganzes Bild …"));
    EXPECT_EQ(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
    EXPECT_TRUE(action->isShortcutVisibleInContextMenu());
    EXPECT_TRUE(driver.control<QListWidget>("File1")->actions().contains(action));
    EXPECT_TRUE(driver.control<QWidget>("Ausgabe")->toolTip().contains(QStringLiteral("Strg+G")));

    QTest::mouseDClick(driver.control<QWidget>("Ausgabe"), Qt::LeftButton);
    auto* view = driver.window().findChild<WholePictureView*>(QStringLiteral("GanzesBild"));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Ganzes Bild – a.dov"));
    // The zoom figure is left out of the comparison, as a fitted zoom depends on the size the
    // window happens to have.
    EXPECT_TRUE(view->statusText().startsWith(QStringLiteral("128 × 30 Punkte, Zoom ")))
        << view->statusText().toStdString();
    EXPECT_TRUE(view->statusText().contains(QStringLiteral("(eingepasst)")));
}

TEST_F(WholePictureViewTest, ShowsThePlainWalksDotsAtFitOneToOneAndFourHundredPercent) {
    WholePictureView* view = open();
    ASSERT_NE(view, nullptr);
    for (int row = 0; row < 3; ++row) {
        if (row > 0) {
            QTest::keyClick(view, Qt::Key_PageDown);  // a new picture shows fitted again
        }
        PictureCanvas& canvas = *view->canvas();
        const QString path = view->shown().selectedPath;
        const std::int64_t rowDots = row == 0 ? 128 : row == 1 ? 80 : 16;
        // The last five characters of the path are the file name, because every name in the
        // fixture is five long; a longer name would need another cut.
        const auto dots = ReferenceDots::of(path, path.right(5), rowDots);
        ASSERT_TRUE(canvas.isFitted())
            << "row " << row << " zoom " << canvas.zoom() << ' ' << path.toStdString();
        // Fitted, the whole picture is in view and fills one side.
        EXPECT_EQ(canvas.horizontalScrollBar()->maximum(), 0);
        EXPECT_EQ(canvas.verticalScrollBar()->maximum(), 0);
        const QSize area = canvas.viewport()->size();
        const double wide = canvas.zoom() * static_cast<double>(canvas.picture()->width());
        const double high = canvas.zoom() * static_cast<double>(canvas.picture()->height());
        // Which side fills the view depends on the shapes of picture and window, so either may
        // match, to within a pixel.
        EXPECT_TRUE(std::abs(wide - area.width()) < 1 || std::abs(high - area.height()) < 1);
        expectTheDots(canvas, dots);
        QTest::keyClick(view, Qt::Key_1, Qt::ControlModifier);
        EXPECT_EQ(canvas.zoom(), 1.0);
        expectTheDots(canvas, dots);
        // Set directly because the zoom keys go in steps of 1.25 and miss 4.0 from 1.0: six steps
        // give about 3.81, seven about 4.77.
        canvas.setZoom(4.0, {0, 0});
        expectTheDots(canvas, dots);
    }
}

TEST_F(WholePictureViewTest, ZoomKeysAndFullScreen) {
    WholePictureView* view = open();
    ASSERT_NE(view, nullptr);
    PictureCanvas& canvas = *view->canvas();
    // Kept so that Ctrl+0 can be shown to return to the same zoom; this holds as long as the
    // viewport keeps its size.
    const double fitted = canvas.zoom();
    QTest::keyClick(view, Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(canvas.zoom(), 1.0);
    EXPECT_FALSE(canvas.isFitted());
    EXPECT_TRUE(view->statusText().contains(QStringLiteral("Zoom 100 %")))
        << view->statusText().toStdString();
    // Plus and Equal both zoom in by 1.25 and Minus undoes one step: 1, 1.25, 1.5625, then back
    // through 1.25 to 1.
    QTest::keyClick(view, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(canvas.zoom(), 1.25);
    QTest::keyClick(view, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(canvas.zoom(), 1.5625);
    QTest::keyClick(view, Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(canvas.zoom(), 1.0);
    QTest::keyClick(view, Qt::Key_0, Qt::ControlModifier);
    EXPECT_TRUE(canvas.isFitted());
    EXPECT_DOUBLE_EQ(canvas.zoom(), fitted);

    QTest::keyClick(view, Qt::Key_F11);
    EXPECT_TRUE(view->isFullScreen());
    // Escape works in two stages: in full screen it only leaves full screen, and the view stays
    // open; the next one closes it.
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(view->isFullScreen());
    EXPECT_TRUE(view->isVisible());
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(view->isVisible());
}

TEST_F(WholePictureViewTest, StepsThroughTheListAndTheMainWindowsChoiceFollows) {
    WholePictureView* view = open();
    ASSERT_NE(view, nullptr);
    auto* list = driver.control<QListWidget>("File1");
    // The paths are references to the fixture's members. The steps go 0, 1, 2, 1, 0 and so end on
    // the first row, which the check after the loop relies on.
    const struct {
        Qt::Key key;
        int row;
        const QString& path;
    } steps[] = {{Qt::Key_PageDown, 1, b},
                 {Qt::Key_Space, 2, c},
                 {Qt::Key_Backspace, 1, b},
                 {Qt::Key_PageUp, 0, a}};
    for (const auto& step : steps) {
        QTest::keyClick(view, step.key);
        // No waiting here: list, main window and view must all have changed by the time the key
        // click returns.
        EXPECT_EQ(list->currentRow(), step.row);
        EXPECT_EQ(driver.window().state().picture.selectedPath, step.path);
        EXPECT_EQ(view->shown().selectedPath, step.path);
        EXPECT_EQ(view->windowTitle(),
                  QStringLiteral("Ganzes Bild – ") + QFileInfo(step.path).fileName());
    }
    // The main window previewed each: Ausgabe shows the picture the view shows.
    EXPECT_FALSE(driver.inkedPixels("Ausgabe").empty());
    // On the first row there is nothing before it, so the choice stays put instead of wrapping to
    // the end, and the status line says why.
    QTest::keyClick(view, Qt::Key_PageUp);
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_TRUE(view->statusText().contains(QStringLiteral("das erste Bild der Liste")));

    // A choice made in the main window shows in the view.
    driver.clickRow(2);
    // Unlike the view's own keys, a choice made in the main window may take a moment to arrive,
    // hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->shown().selectedPath == c; }, 3000));
}

TEST_F(WholePictureViewTest, FollowsTheFileRenamedAndDeletedAsTheListDoes) {
    WholePictureView* view = open();
    ASSERT_NE(view, nullptr);
    const QString renamed = folder.filePath(QStringLiteral("a2.dov"));
    // Renamed behind the program's back. The view must stay with the same picture under its new
    // name rather than lose it or move to another row.
    ASSERT_TRUE(QFile::rename(a, renamed));
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->shown().selectedPath == renamed; }, 5000))
        << view->shown().selectedPath.toStdString();
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Ganzes Bild – a2.dov"));
    EXPECT_TRUE(view->canvas()->picture().has_value());

    ASSERT_TRUE(QFile::remove(renamed));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return view->statusText().contains(QStringLiteral("nicht mehr in der Liste")); },
        5000));
    // With the file gone the canvas holds no picture at all, so the old dots cannot be taken for a
    // current file.
    EXPECT_FALSE(view->canvas()->picture().has_value());
    EXPECT_EQ(view->statusText(),
              QStringLiteral("Die Datei „%1“ ist nicht mehr in der Liste.").arg(renamed));
}

// Written in place, as a program that does not save through a new file writes it.
TEST_F(WholePictureViewTest, FollowsTheFileWrittenInPlace) {
    WholePictureView* view = open();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->canvas()->picture()->height(), 30);
    {
        // The block closes the file at its end, so everything is written out before the wait
        // begins.
        QFile file(a);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The header is 16 bytes, so 45 rows of 16 bytes make 736 in all.
        ASSERT_EQ(file.write(picture(16, 'H', 16 * 45, 4)), 16 + 16 * 45);
    }
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return view->canvas()->picture() && view->canvas()->picture()->height() == 45; },
        3 * WholePictureView::kCheckMilliseconds));
    EXPECT_TRUE(view->statusText().startsWith(QStringLiteral("128 × 45 Punkte")))
        << view->statusText().toStdString();
}

TEST_F(WholePictureViewTest, SavesAsPngAsksBeforeReplacingAndCopiesTheDots) {
    WholePictureView* view = open();
    ASSERT_NE(view, nullptr);
    const QString target = folder.filePath(QStringLiteral("ganz.png"));
    QString suggested;
    view->setSaveDialog([&](QWidget*, const QString& offered) {
        suggested = offered;
        return target;
    });
    QStringList asked;
    bool answer = false;
    view->setQuestion([&](QWidget*, const QString& text) {
        asked << text;
        return answer;
    });
    // Pixels per side of a dot; an empty value plays the user cancelling the scale dialog.
    std::optional<int> scale = 1;
    int largest = 0;
    view->setScaleDialog([&](QWidget*, int most) {
        largest = most;
        return scale;
    });
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(suggested, folder.filePath(QStringLiteral("a.png")));
    EXPECT_EQ(largest, PictureExport::kMaxScale);
    const QImage saved(target);
    ASSERT_EQ(saved.size(), QSize(128, 30));
    // The target did not exist yet, so there was nothing to ask about.
    EXPECT_TRUE(asked.isEmpty());

    QFile::remove(target);
    // Contents that are no picture show plainly whether the refused save left the file alone.
    folder.write(QStringLiteral("ganz.png"), "alt");
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(asked.size(), 1);
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "alt");
    // Closed before the next save, as some platforms do not let an open file be replaced.
    kept.close();
    answer = true;
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(QImage(target).size(), QSize(128, 30));

    // Three pixels a side a dot, each dot a square of its own.
    answer = true;
    scale = 3;
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
    const QImage larger(target);
    ASSERT_EQ(larger.size(), QSize(3 * 128, 3 * 30));
    {
        const auto dots = ReferenceDots::of(a, QStringLiteral("a.dov"), 128);
        for (int y = 0; y < 3 * 30; ++y) {
            for (int x = 0; x < 3 * 128; ++x) {
                // Integer division maps pixels back to dots: x 0 to 2 belong to dot 0, and x 383
                // to dot 127. Dark pixels are ink.
                ASSERT_EQ(qGray(larger.pixel(x, y)) < 128, dots.contains({x / 3, y / 3}))
                    << x << "," << y;
            }
        }
    }
    // Cancelled, nothing is written.
    QFile::remove(target);
    scale.reset();
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(QFileInfo::exists(target));

    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    const QImage copied = QApplication::clipboard()->image();
    // The copy is one pixel a dot, whatever scale was last used or refused for saving.
    ASSERT_EQ(copied.size(), QSize(128, 30));
    const auto dots = ReferenceDots::of(a, QStringLiteral("a.dov"), 128);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 128; ++x) {
            ASSERT_EQ(qGray(copied.pixel(x, y)) < 128, dots.contains({x, y})) << x << "," << y;
        }
    }
    EXPECT_TRUE(view->statusText().contains(QStringLiteral("in die Zwischenablage kopiert")));
}

// A picture longer than the clipboard's limit goes there as every third dot of every third
// row, and the status line says so.
TEST_F(WholePictureViewTest, CopiesALargePictureScaledDownAndSaysSo) {
    WholePictureView* view = open();
    ASSERT_NE(view, nullptr);
    {
        QFile file(a);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(picture(16, 'H', 16 * 20000, 5));
    }
    // Called directly so the new file is taken up at once, without waiting for the view's own
    // check.
    view->follow();
    ASSERT_EQ(view->canvas()->picture()->height(), 20000);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    const QImage copied = QApplication::clipboard()->image();
    // Both sides round up: 128 / 3 gives 43 and 20000 / 3 gives 6667. The last samples, dot 126 of
    // row 19998, still lie inside the picture.
    ASSERT_EQ(copied.size(), QSize(43, 6667));
    const auto dots = ReferenceDots::of(a, QStringLiteral("a.dov"), 128);
    for (int y = 0; y < copied.height(); ++y) {
        for (int x = 0; x < copied.width(); ++x) {
            // Each pixel is exactly one dot of the original, not a mean of nine, so ink between
            // the sampled dots does not show.
            ASSERT_EQ(qGray(copied.pixel(x, y)) < 128, dots.contains({3 * x, 3 * y}))
                << x << "," << y;
        }
    }
    EXPECT_TRUE(view->statusText().endsWith(
        QStringLiteral("Das Bild (128 × 20000 Punkte) ist verkleinert auf 43 × 6667 Pixel in die "
                       "Zwischenablage kopiert.")))
        << view->statusText().toStdString();
}

}  // namespace
