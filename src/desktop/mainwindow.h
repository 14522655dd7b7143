#pragma once

#include "desktop/windowstate.h"
#include "printing/printkind.h"

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <chrono>
#include <cstdint>

class FileListBox;
class PictureBox;
class PrintPanel;
class PrinterSurface;
class QLabel;
class QListWidgetItem;
class QMessageBox;

/// Form1, the program's one window: the file list, the two picture surfaces, the print panel
/// and the exit button, and the state that the preview and the print commands share.
///
/// Every control carries its name (File1, Ausgabe, ...) as object name. Positions and sizes
/// are kept in twips, 15 to a logical pixel, in tables that read like the window's design.
class MainWindow : public QWidget {
    Q_OBJECT

public:
    /// The file list shows `nativeFolder` (in the system's encoding). Fonts and prints go to
    /// `printer`, which must outlive the window.
    MainWindow(PrinterSurface& printer, QByteArray nativeFolder, QWidget* parent = nullptr);
    ~MainWindow() override;

    const WindowState& state() const { return state_; }
    /// 1 when the prints show the printer dialog first; Label3 toggles it.
    std::int16_t printerChoice() const;
    /// How long a print runs before its progress dialog with "Abbrechen" appears.
    void setProgressDelay(std::chrono::milliseconds delay) { progressDelay_ = delay; }

    /// The window's font: "MS Sans Serif" at `points`, bold, or where that family is missing
    /// the system's sans-serif family at the same size and weight.
    static QFont designFont(double points);

signals:
    /// A message box is about to be shown; lets a caller see or close it.
    void messageShown(QMessageBox* box);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void fillFileList();
    void runPreview(QListWidgetItem* item);
    void runPrint(PrintKind kind);
    void showMessage(int icon, const QString& text);

    PrinterSurface& printer_;
    WindowState state_;
    /// A child of the window, as are its controls.
    PrintPanel* panel_ = nullptr;
    QByteArray nativeFolder_;
    std::chrono::milliseconds progressDelay_;

    FileListBox* file1_ = nullptr;
    PictureBox* ausgabe_ = nullptr;
    PictureBox* bild1_ = nullptr;
    QLabel* label1_ = nullptr;
};
