#pragma once

#include "printing/printkind.h"
#include "printing/printrequest.h"

#include <QObject>
#include <QString>

#include <cstdint>

class PrinterSurface;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

/// The right-hand part of the window that a print reads: the text, font, style and size, the
/// printer choice and the two print buttons. Hidden at start; "Druckdatei vorbereiten" fills
/// the font list and shows it, a click on the printer-choice label switches the choice.
///
/// Each print button's context menu offers "Vorschau …" of its print, also by a shortcut that
/// works while the buttons show (Ctrl+Shift+P for the sheet, Ctrl+Shift+K for the postcards);
/// the postcards' menu also has "Schnittmarken", remembered between runs.
class PrintPanel : public QObject {
    Q_OBJECT

public:
    /// The panel's controls on the window, children of the window.
    struct Controls {
        QLineEdit* text1 = nullptr;
        QLabel* label2 = nullptr;
        QComboBox* combo1 = nullptr;
        QComboBox* combo3 = nullptr;
        QComboBox* combo2 = nullptr;
        QLabel* label3 = nullptr;
        QPushButton* command3 = nullptr;
        QPushButton* command4 = nullptr;
    };

    /// Makes the panel's controls on `window`, hidden. Fonts come from `printer`, which must
    /// outlive the panel.
    PrintPanel(QWidget* window, PrinterSurface& printer);

    const Controls& controls() const { return controls_; }

    /// Whether a picture is chosen, which "Druckdatei vorbereiten" needs to show the text
    /// entry and the print buttons. Once the panel is prepared, a picture chosen brings them as
    /// a second "Druckdatei vorbereiten" would (the text as typed, the focus where it is), and
    /// none chosen hides them again.
    void setPictureChosen(bool chosen);

    /// "Druckdatei vorbereiten": adds the printer's fonts to the font list once more and shows
    /// the lists; once a file has been clicked, also empties and shows the text entry (with the
    /// focus), the printer-choice label and the print buttons.
    void prepare();

    /// A click on the printer-choice label: between the default printer and the dialog first.
    void togglePrinterChoice();
    /// 1: the print commands show the printer dialog first; 0 at start.
    std::int16_t printerChoice() const { return printerChoice_; }

    /// The panel's values as a print reads them, cut marks included.
    PrintRequest request() const;

    /// "Schnittmarken": checkable, off unless a run before turned it on; the setting is saved
    /// whenever it changes. A print preview of the postcards shows the same action.
    QAction* cutMarksAction() const { return cutMarks_; }

    /// The sizes Combo2 offers, as it writes them.
    static QStringList sizeList();
    /// The key under which the cut-mark setting is kept.
    static QString cutMarksKey();

    /// Label3's caption for a printer choice.
    static QString printerChoiceCaption(std::int16_t printerChoice);
    /// Label3's tooltip: what a click on it does.
    static QString label3ToolTip();

signals:
    /// "Vorschau …" of that print was asked for.
    void previewRequested(PrintKind kind);

protected:
    /// A click on Label3 toggles the printer choice; a double click toggles it once.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// Files `name` into the font list in order regardless of case, after any equal entries.
    void addFont(const QString& name);
    /// The context menus, their shortcuts and the buttons' tooltips that name them.
    void makePreviewActions(QWidget* window);
    /// Shows or hides the text entry, its label, the printer choice and the print buttons.
    void showPrintControls(bool shown);

    Controls controls_;
    PrinterSurface& printer_;
    bool pictureChosen_ = false;
    /// Whether "Druckdatei vorbereiten" has shown the lists.
    bool prepared_ = false;
    /// Whether the text entry has been emptied for its first showing.
    bool textStarted_ = false;
    /// Set by a double click on Label3 until the release that ends it.
    bool doubleClicked_ = false;
    QAction* previewSheet_ = nullptr;
    QAction* previewPostcards_ = nullptr;
    QAction* cutMarks_ = nullptr;
    std::int16_t printerChoice_ = 0;
};
