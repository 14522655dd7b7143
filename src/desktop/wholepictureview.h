#pragma once

#include "format/picturefile.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class FileListBox;
class PictureCanvas;
class PictureModel;
class QLabel;
class QTimer;

/// "Ganzes Bild …": the chosen picture whole, every row down to the last ink, in a window of
/// its own beside the main window. It zooms (Ctrl++, Ctrl+-, Ctrl+0 fit, Ctrl+1 one pixel per
/// dot, Ctrl+wheel), scrolls (bars, wheel, dragging), goes full screen (F11, back with Esc),
/// and steps through the list (PgDn or Space to the next picture, PgUp or Backspace to the one
/// before) by moving File1's choice as its arrow keys do, so that the main window previews it.
/// It follows the main window's choice: a new choice, a renamed or changed file shows anew, a
/// file gone from the list leaves the view empty with a line that says so. "Als Bild
/// speichern …" (Ctrl+S) writes PNG or SVG; Ctrl+C copies the picture as an image, at most
/// kMaxCopySide pixels a side (a larger picture is scaled down, and the status line says so).
class WholePictureView : public QWidget {
    Q_OBJECT

public:
    /// Asks where to save, starting with `suggested`; empty when the user cancelled.
    using SaveDialog = std::function<QString(QWidget* parent, const QString& suggested)>;
    /// Asks a yes-or-no question; true for yes.
    using Question = std::function<bool(QWidget* parent, const QString& text)>;
    /// Asks how many pixels a side a dot of a PNG takes, 1 to `largest`; empty when the user
    /// cancelled.
    using ScaleDialog = std::function<std::optional<int>(QWidget* parent, int largest)>;

    static constexpr int kMaxCopySide = 8192;
    /// How often a shown view looks whether its file was written in place (the folder's watch
    /// tells only of names that come and go).
    static constexpr int kCheckMilliseconds = 1000;

    /// The view of the window `mainWindow`, made on first use: shown, raised and showing the
    /// model's chosen picture.
    static WholePictureView* showFor(QWidget* mainWindow, const PictureModel& model,
                                     FileListBox* file1);

    WholePictureView(const PictureModel& model, FileListBox* file1, QWidget* mainWindow);

    PictureCanvas* canvas() const { return canvas_; }
    /// The status line's text.
    QString statusText() const;
    const PictureFile& shown() const { return shown_; }

    void setSaveDialog(SaveDialog dialog) { saveDialog_ = std::move(dialog); }
    void setQuestion(Question question) { question_ = std::move(question); }
    void setScaleDialog(ScaleDialog dialog) { scaleDialog_ = std::move(dialog); }
    /// Shows a warning instead of the message box the view shows otherwise.
    void setWarning(std::function<void(QWidget* parent, const QString& text)> warning) {
        warning_ = std::move(warning);
    }

    /// Shows the model's chosen picture now (it is also done after every change of choice or
    /// of the folder).
    void follow();
    /// Moves File1's choice one entry on (or back), as its arrow keys do.
    void step(int direction);
    void saveAsImage();
    void copyImage();

signals:
    /// A message for the user (a failed save, a copy made smaller); also in the status line.
    void messageShown(const QString& text);

private:
    /// The system's dialog for the PNG's pixels a dot.
    std::optional<int> askScale(int largest);
    void showMessage(const QString& text, bool warning);
    void updateStatus();

    const PictureModel& model_;
    FileListBox* file1_;
    PictureCanvas* canvas_;
    QLabel* status_;
    QTimer* check_;
    PictureFile shown_;
    QString note_;
    SaveDialog saveDialog_;
    Question question_;
    ScaleDialog scaleDialog_;
    std::function<void(QWidget*, const QString&)> warning_;
};
