#pragma once

#include "printing/printersurface.h"
#include "printing/printkind.h"
#include "printing/printrequest.h"

#include <QObject>
#include <QPageLayout>
#include <QString>

#include <cstdint>
#include <functional>

struct PrintPicture;
struct PrintReport;
class LetterFit;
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
/// the sheet's menu also has "Als Plakat drucken …" (Ctrl+Shift+A), the postcards' menu
/// "Schnittmarken", remembered between runs; where it cannot be
/// stored, the panel says so once.
///
/// Combo2's context menu offers "Passende Größe" for the sheet and for the postcards (their
/// cells are half as large): the largest size, in steps of half a point, whose letters in the
/// font that really prints do not run into each other in the cells of the chosen picture's
/// sheet.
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
    PrintPanel(QWidget* window, PrinterSurface& printer, PrinterPage* page = nullptr);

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

    /// Where the panel finds the chosen picture and its row estimate, for the fitting size;
    /// nothing is chosen until it is set.
    void setPictureSource(std::function<PrintPicture()> source) {
        pictureSource_ = std::move(source);
    }
    /// Puts `sizeText` into Combo2, picking the list's entry where it has one.
    void setSize(const QString& sizeText);
    /// "Passende Größe" of `kind`: sets Combo2 to the largest size that fits the chosen
    /// picture's sheet, or says why there is none.
    void fitSize(PrintKind kind);
    /// The fitting size's action for `kind` in Combo2's context menu.
    QAction* fitSizeAction(PrintKind kind) const {
        return kind == PrintKind::SingleSheet ? fitSheet_ : fitPostcards_;
    }
    /// What the page of a print that laid out `report` with the panel's values and ended as
    /// `outcome` shows where its letters do not fit (a blank page, letters running into each
    /// other and the size that would fit); empty where they fit. Only a printed or saved page
    /// of a printer whose page is known gets it.
    QString letterNote(const PrintReport& report, const PrinterSurface::Outcome& outcome) const;

    /// The page a print's cells are measured on: `page`'s printer where the program has one,
    /// else A4 with margins of 10 mm at 1200 dpi (a test's printer, which has no page).
    struct MeasuredPage {
        QPageLayout layout;
        int resolution = 0;
    };
    static MeasuredPage measuredPage(PrinterPage* page);

    /// Label3's caption for a printer choice.
    static QString printerChoiceCaption(std::int16_t printerChoice);
    /// Label3's tooltip: what a click on it does.
    static QString label3ToolTip();

signals:
    /// "Vorschau …" of that print was asked for.
    void previewRequested(PrintKind kind);
    /// "Als Plakat drucken …" was asked for.
    void posterRequested();
    /// Something the user must be told: a setting that cannot be kept, no fitting size.
    void warning(const QString& text);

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
    /// Combo2's context menu: the line edit's own entries and the fitting sizes.
    void makeFitActions(QWidget* window);
    /// Stores "Schnittmarken"; says so once where it cannot.
    void storeCutMarks(bool on);
    /// The letters of the panel's values in the cells of a page of `pageExtent` on the
    /// printer's page.
    LetterFit letterFit(std::int64_t pageExtent, bool marked) const;
    /// The same in the cells of a sheet `sheetWidth` by `sheetHeight` user units.
    LetterFit letterFit(double sheetWidth, double sheetHeight) const;

    Controls controls_;
    PrinterSurface& printer_;
    /// The page of the printer the prints go to, where the program has one: the cells' size.
    PrinterPage* page_ = nullptr;
    bool pictureChosen_ = false;
    /// Whether "Druckdatei vorbereiten" has shown the lists.
    bool prepared_ = false;
    /// Whether the text entry has been emptied for its first showing.
    bool textStarted_ = false;
    /// Set by a double click on Label3 until the release that ends it.
    bool doubleClicked_ = false;
    QAction* previewSheet_ = nullptr;
    QAction* previewPostcards_ = nullptr;
    QAction* poster_ = nullptr;
    QAction* cutMarks_ = nullptr;
    QAction* fitSheet_ = nullptr;
    QAction* fitPostcards_ = nullptr;
    std::function<PrintPicture()> pictureSource_;
    bool settingsWarned_ = false;
    std::int16_t printerChoice_ = 0;
};
