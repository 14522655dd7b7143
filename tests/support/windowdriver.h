#pragma once

#include "desktop/mainwindow.h"

#include <QLatin1String>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

class ImagePictureSurface;
class PrinterSurface;

/// A message box the window showed, as the driver read it before closing it.
struct ShownMessage {
    QMessageBox::Icon icon;
    QString title;
    QString text;
    /// Whether one of the window's progress dialogs was still up behind the message.
    bool progressShown;
};

/// The window over a folder, driven through its widgets as a user would: every message box it
/// shows is read and closed as it appears, so a test never waits on one.
class WindowDriver {
public:
    /// The window lists `folder` and prints to `printer`, which must outlive the driver. It is
    /// not shown until show().
    WindowDriver(PrinterSurface& printer, const QString& folder);

    WindowDriver(const WindowDriver&) = delete;
    WindowDriver& operator=(const WindowDriver&) = delete;

    MainWindow& window() { return window_; }
    /// The messages in the order they were shown.
    const std::vector<ShownMessage>& messages() const { return messages_; }
    QStringList messageTexts() const;

    /// The window's control of that object name; a failure where there is none.
    template <typename T = QWidget>
    T* control(const char* name) {
        T* widget = window_.findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    /// Shows the window and waits until it is exposed and active, so clicks and keys reach it,
    /// and past the work that follows its first frame.
    void show();

    /// The entries of the file list, as shown.
    QStringList listed();
    /// Clicks the entry shown as `shownName`, scrolled into view first as a user would.
    void clickEntry(const QString& shownName);
    /// Clicks the file list's entry in `row`, counted from 0.
    void clickRow(int row);
    /// Clicks the control of that name with the left button.
    void click(const char* name);
    /// "Druckdatei vorbereiten" unless the print buttons already show, then `caption` typed
    /// into Text1.
    void preparePanel(const QString& caption);

    /// The backing surface of the picture box of that name (Ausgabe, Bild1).
    const ImagePictureSurface& surface(const char* name);
    /// Its device pixels that differ from the background, as (x, y).
    std::set<std::pair<int, int>> inkedPixels(const char* surfaceName);
    /// The lines printed on it since its last Cls.
    QStringList printedLines(const char* surfaceName);

private:
    MainWindow window_;
    std::vector<ShownMessage> messages_;
};
