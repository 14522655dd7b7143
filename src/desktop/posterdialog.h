#pragma once

#include "format/result.h"
#include "printing/posterfigures.h"
#include "printing/printcommand.h"
#include "printing/printproblem.h"
#include "printing/printrequest.h"

#include <QDialog>
#include <QPageLayout>
#include <QString>

#include <map>
#include <memory>
#include <optional>

class LetterInk;
class PageImagePrinter;
class QtPrinterSurface;
class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

/// "Als Plakat drucken …": the single sheet's print over several sheets. The user gives the
/// sheets across (the sheets down follow from the picture) or, instead, the size the letters are
/// to be legible in (the fewest sheets whose cells they fit), the overlap to glue in millimetres
/// and whether a page with the plan of the sheets comes last. Live, it shows the sheets, a
/// cell's size in points, whether the letters in the font that really prints fit the cells and
/// the poster's size. The figures come from the print's own planning (PrintCommand::
/// posterRegion, PosterFigures) on a printer laid out as the one the print goes to, so they are
/// the print's. The values are remembered for the next poster.
///
/// "Drucken" accepts the dialog, "Vorschau …" tells previewRequested and leaves it open,
/// "Abbrechen" rejects it.
class PosterDialog : public QDialog {
    Q_OBJECT

public:
    /// A poster of `picture` with the panel's `request`, on sheets laid out as `page` at
    /// `resolution` dots per inch.
    PosterDialog(const PrintRequest& request, const PrintPicture& picture, const QPageLayout& page,
                 int resolution, QWidget* parent = nullptr);
    ~PosterDialog() override;

    /// The poster as the controls say now, labelled as runPoster() labels its sheets; empty
    /// where none can be laid.
    std::optional<PosterRequest> poster() const;
    /// The panel's request, in the letters' size where the dialog chose the sheets by it.
    PrintRequest printRequest() const;
    /// The figures shown now; empty where no poster can be laid.
    const std::optional<PosterFigures>& figures() const { return figures_; }

    /// The figures' lines as shown.
    QLabel& sheetsLine() const { return *sheets_; }
    QLabel& cellLine() const { return *cell_; }
    QLabel& lettersLine() const { return *letters_; }
    QLabel& posterLine() const { return *poster_; }
    QPushButton& printButton() const { return *print_; }
    QPushButton& previewButton() const { return *preview_; }
    QPushButton& cancelButton() const { return *cancel_; }

signals:
    /// "Vorschau …" of the poster as the controls say now.
    void previewRequested(const PosterRequest& poster);

private:
    void loadChoices();
    void storeChoices() const;
    void update();
    /// The region the print tiles with the letters of `values`, found once for each size.
    const Result<PosterRegion, PrintProblem>& region(const PrintRequest& values);

    PrintRequest request_;
    PrintPicture picture_;
    QSizeF areaPoints_;
    int resolution_;
    std::unique_ptr<PageImagePrinter> page_;
    std::unique_ptr<QtPrinterSurface> measure_;
    std::unique_ptr<LetterInk> ink_;
    std::map<QString, Result<PosterRegion, PrintProblem>> regions_;
    std::optional<PosterFigures> figures_;
    QString family_;

    QRadioButton* byAcross_;
    QSpinBox* across_;
    QRadioButton* byLetters_;
    QDoubleSpinBox* letterPoints_;
    QSpinBox* overlap_;
    QCheckBox* planPage_;
    QLabel* sheets_;
    QLabel* cell_;
    QLabel* letters_;
    QLabel* poster_;
    QLabel* message_;
    QPushButton* print_;
    QPushButton* preview_;
    QPushButton* cancel_;
};
