#pragma once

#include "imaging/imageimport.h"

#include <QByteArray>
#include <QDialog>
#include <QImage>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;
class QSpinBox;

/// "Bild importieren": a photo, logo or drawing made into a text graphic, with the dots
/// previewed as the window shows them and, beside them, as a single sheet prints them (its
/// cells taller than wide). The choices are remembered for the next import. "Speichern" writes
/// a new file, never over another one, and hands its path on.
class ImportDialog : public QDialog {
    Q_OBJECT

public:
    /// Whether opening `nativePath` means importing it: a file no text-graphic kind names
    /// whose content an image reader knows.
    static bool isImportable(const QByteArray& nativePath);
    /// The file chooser's filter for every image the readers know.
    static QString imageFilter();
    /// Asks for an image with the file chooser, starting in `folder`; empty when none was
    /// chosen.
    static QString chooseImage(QWidget* parent, const QString& folder);
    /// Replaces the file chooser (for the tests); an empty function brings it back.
    static void setImageChooser(std::function<QString(QWidget*, const QString&)> chooser);

    /// Told the path of the file written and, where it is not the name proposed, a sentence
    /// that says so.
    using Saved = std::function<void(const QString& path, const QString& note)>;

    /// Opens the dialog for `source` over `parent` (deleted when it closes). `shownFolder` is
    /// the window's folder, one of the places to save in; `printableArea` (points) the page of
    /// the printer the window prints on, whose cells the rows are kept for (empty: A4 with the
    /// usual margins). A picture that cannot be read opens no dialog: the German message comes
    /// back instead.
    static std::optional<QString> start(QWidget* parent, const QString& source,
                                        const QString& shownFolder, Saved saved,
                                        QSizeF printableArea = {});

    ImportDialog(ImageImport import, const QString& shownFolder, Saved saved,
                 QWidget* parent = nullptr, QSizeF printableArea = {});

    const ImageImport& import() const { return import_; }
    /// What the controls say now.
    ImportSettings settings() const;
    /// The preview "Im Fenster": what the window's picture box will show of the file.
    const QImage& screenImage() const { return screenImage_; }

private:
    void loadChoices();
    void storeChoices() const;
    void update();
    void save();

    ImageImport import_;
    QString shownFolder_;
    Saved saved_;
    QSizeF printableArea_;
    QComboBox* kind_;
    QSpinBox* width_;
    QCheckBox* keepAspect_;
    QCheckBox* automatic_;
    QSlider* threshold_;
    QLabel* thresholdValue_;
    QComboBox* dithering_;
    QCheckBox* invert_;
    QComboBox* orientation_;
    QLineEdit* title_;
    QLabel* titleNote_;
    QComboBox* folder_;
    QLabel* screen_;
    QLabel* sheet_;
    QLabel* message_;
    QImage screenImage_;
};
