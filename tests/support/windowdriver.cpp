/*
 * Drives a real MainWindow by sending mouse and key events to widgets found by object name.
 * Message boxes are handled on the side: a slot on messageShown records each one and schedules its
 * closing, so the click that raised it can return. Call show() before clicking, since it waits
 * until the window can receive input.
 */
#include "support/windowdriver.h"

#include "desktop/imagepicturesurface.h"
#include "desktop/picturebox.h"
#include "output/printerpage.h"
#include "support/inkedpixels.h"

#include <QFile>
#include <QListWidget>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace {

// A hidden dialog can still be a child of the window, so visibility decides, not existence.
bool progressDialogShown(const QWidget& window) {
    const auto dialogs = window.findChildren<QProgressDialog*>();
    return std::any_of(dialogs.begin(), dialogs.end(),
                       [](const QProgressDialog* dialog) { return dialog->isVisible(); });
}

}  // namespace

WindowDriver::WindowDriver(PrinterSurface& printer, const QString& folder)
    // A printer with a page (the Qt printer surface) hands it to the window, as the program
    // does.
    : window_(printer, QFile::encodeName(folder), dynamic_cast<PrinterPage*>(&printer)) {
    QObject::connect(&window_, &MainWindow::messageShown, &window_, [this](QMessageBox* box) {
        // The box's contents are copied now, while it exists; whether progress is showing is also
        // read at this moment, not when the test asks.
        messages_.push_back(
            {box->icon(), box->windowTitle(), box->text(), progressDialogShown(window_)});
        // Closed once its own event loop runs.
        QTimer::singleShot(0, box, &QMessageBox::accept);
    });
}

QStringList WindowDriver::messageTexts() const {
    QStringList texts;
    for (const ShownMessage& message : messages_) {
        texts << message.text;
    }
    return texts;
}

void WindowDriver::show() {
    // The spy must exist before the window is shown, or a first paint during the waits below would
    // go unnoticed.
    QSignalSpy painted(control<PictureBox>("Ausgabe"), &PictureBox::firstPainted);
    window_.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window_));
    window_.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window_));
    // The count is checked first because wait() only notices a signal emitted after it starts; it
    // gives up after 5 seconds.
    EXPECT_TRUE(painted.count() > 0 || painted.wait(5000));
}

QStringList WindowDriver::listed() {
    QStringList names;
    auto* list = control<QListWidget>("File1");
    for (int i = 0; i < list->count(); ++i) {
        names << list->item(i)->text();
    }
    return names;
}

void WindowDriver::clickEntry(const QString& shownName) {
    auto* list = control<QListWidget>("File1");
    const auto items = list->findItems(shownName, Qt::MatchExactly);
    // No match and duplicate names both fail here; the assertion leaves only this method, not the
    // calling test.
    ASSERT_EQ(items.size(), 1) << shownName.toStdString();
    clickRow(list->row(items.front()));
}

void WindowDriver::clickRow(int row) {
    auto* list = control<QListWidget>("File1");
    ASSERT_TRUE(row >= 0 && row < list->count()) << row << " of " << list->count();
    QListWidgetItem* item = list->item(row);
    list->scrollToItem(item);
    // Taken after scrolling, since the rectangle is in viewport coordinates and moves with the
    // list.
    const QRect rect = list->visualItemRect(item);
    ASSERT_TRUE(list->viewport()->rect().contains(rect.center()));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

void WindowDriver::click(const char* name) {
    QTest::mouseClick(control(name), Qt::LeftButton);
}

void WindowDriver::preparePanel(const QString& caption) {
    // With the panel already open, `caption` is not typed and Text1 keeps what it holds.
    if (control("Command3")->isVisible()) {
        return;
    }
    click("Command2");
    ASSERT_TRUE(control("Command3")->isVisible());
    QTest::keyClicks(control("Text1"), caption);
}

const ImagePictureSurface& WindowDriver::surface(const char* name) {
    return control<PictureBox>(name)->surface();
}

std::set<std::pair<int, int>> WindowDriver::inkedPixels(const char* surfaceName) {
    // The leading :: reaches the free function, which this method's own name would otherwise hide.
    return ::inkedPixels(surface(surfaceName));
}

QStringList WindowDriver::printedLines(const char* surfaceName) {
    return surface(surfaceName).printedLines();
}
