/*
 * Lets the user lay a print out as a poster of several sheets, either by the number of sheets
 * across or by the size of the letters, and shows the resulting figures at once. A change of the
 * way, a value or the overlap runs update, which gets the region to be tiled, computes figures_
 * from it and fills the labels, or shows a message when there are none. Both buttons for output
 * depend on figures_, from which poster() builds the request handed on. The choices are loaded on
 * opening and stored on printing or previewing, but not on cancelling.
 */
#include "desktop/posterdialog.h"

#include "desktop/pageimageprinter.h"
#include "desktop/programsettings.h"
#include "messages/letterfitmessages.h"
#include "messages/postermessages.h"
#include "messages/printmessages.h"
#include "output/letterink.h"
#include "output/qtprintersurface.h"
#include "printing/printfont.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

/// The most millimetres of overlap the dialog offers: more than any glue needs.
constexpr int kMaxOverlapMillimetres = 100;
/// The letters' size where neither the panel nor a poster before gives one.
constexpr double kDefaultLetterPoints = 10;

/// Where the choices are kept: beside the print panel's.
std::unique_ptr<QSettings> posterChoices() {
    return ProgramSettings::open(QStringLiteral("Plakat"));
}

}  // namespace

// measure_ keeps a pointer to page_, so page_ must be constructed before it and destroyed after
// it; the order in which the class declares its members decides that, not the order of this list.
// A resolution below 1 is raised to 1.
PosterDialog::PosterDialog(const PrintRequest& request, const PrintPicture& picture,
                           const QPageLayout& page, int resolution, QWidget* parent)
    : QDialog(parent),
      request_(request),
      picture_(picture),
      areaPoints_(page.paintRect(QPageLayout::Point).size()),
      resolution_(std::max(resolution, 1)),
      // The letters and the area are measured as the printer measures them; nothing is drawn,
      // so the page's image is a single pixel.
      page_(std::make_unique<PageImagePrinter>(page, resolution_, 72, QRectF(0, 0, 1, 1))),
      measure_(
          std::make_unique<QtPrinterSurface>(QtPrinterSurface::Destination::device(page_.get()))),
      ink_(std::make_unique<LetterInk>(request, resolution_)),
      byAcross_(new QRadioButton(PosterMessages::acrossCaption(), this)),
      across_(new QSpinBox(this)),
      byLetters_(new QRadioButton(PosterMessages::lettersCaption(), this)),
      letterPoints_(new QDoubleSpinBox(this)),
      overlap_(new QSpinBox(this)),
      planPage_(new QCheckBox(PosterMessages::planPageCaption(), this)),
      sheets_(new QLabel(this)),
      cell_(new QLabel(this)),
      letters_(new QLabel(this)),
      poster_(new QLabel(this)),
      message_(new QLabel(this)) {
    setObjectName(QStringLiteral("Plakat"));
    setWindowTitle(PosterMessages::title(picture.file.selectedPath));
    const PrintFont font = PrintFont::fromRequest(request);
    // Serves only the text about the letters: the family the printer surface reports for the
    // panel's font, which needn't bear the name asked for.
    family_ = measure_->printingFamily(font.name(), font.bold(), font.italic());

    byAcross_->setObjectName(QStringLiteral("NachBlaettern"));
    across_->setObjectName(QStringLiteral("BlaetterQuer"));
    byLetters_->setObjectName(QStringLiteral("NachSchrift"));
    letterPoints_->setObjectName(QStringLiteral("Schriftgroesse"));
    overlap_->setObjectName(QStringLiteral("Ueberlappung"));
    planPage_->setObjectName(QStringLiteral("Planseite"));
    sheets_->setObjectName(QStringLiteral("Blaetter"));
    cell_->setObjectName(QStringLiteral("Zelle"));
    letters_->setObjectName(QStringLiteral("Buchstaben"));
    poster_->setObjectName(QStringLiteral("Plakatgroesse"));
    message_->setObjectName(QStringLiteral("Meldung"));
    across_->setRange(1, PosterPlan::kMaxAcross);
    // Sizes are shown and typed with a decimal comma, as 10,5, whatever the system's language.
    letterPoints_->setLocale(QLocale(QLocale::German));
    // Set before the range and the value, because the spin box rounds both to its decimals.
    letterPoints_->setDecimals(1);
    letterPoints_->setSingleStep(LetterFit::kStep);
    letterPoints_->setRange(LetterFit::kStep, PrintFont::kMaxSize);
    letterPoints_->setSuffix(PosterMessages::pointsSuffix());
    overlap_->setRange(1, kMaxOverlapMillimetres);
    overlap_->setSuffix(PosterMessages::millimetresSuffix());
    message_->setWordWrap(true);
    letters_->setWordWrap(true);

    auto* form = new QFormLayout;
    form->addRow(byAcross_, across_);
    form->addRow(byLetters_, letterPoints_);
    auto* overlapLabel = new QLabel(PosterMessages::overlapCaption(), this);
    overlapLabel->setBuddy(overlap_);
    form->addRow(overlapLabel, overlap_);
    form->addRow(QString(), planPage_);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    form->addRow(line);
    form->addRow(PosterMessages::sheetsCaption(), sheets_);
    form->addRow(PosterMessages::cellCaption(), cell_);
    form->addRow(PosterMessages::lettersFitCaption(), letters_);
    form->addRow(PosterMessages::posterCaption(), poster_);

    auto* buttons = new QDialogButtonBox(this);
    print_ = buttons->addButton(PosterMessages::printCaption(), QDialogButtonBox::AcceptRole);
    preview_ = buttons->addButton(PosterMessages::previewCaption(), QDialogButtonBox::ActionRole);
    cancel_ = buttons->addButton(PosterMessages::cancelCaption(), QDialogButtonBox::RejectRole);
    print_->setObjectName(QStringLiteral("Drucken"));
    preview_->setObjectName(QStringLiteral("Vorschau"));
    cancel_->setObjectName(QStringLiteral("Abbrechen"));
    print_->setDefault(true);
    connect(print_, &QPushButton::clicked, this, [this] {
        // Stored before accept(), which ends the dialog. Its caller can still ask for poster() and
        // printRequest() afterwards, as closing changes neither.
        storeChoices();
        accept();
    });
    connect(preview_, &QPushButton::clicked, this, [this] {
        // An empty result stores nothing and sends nothing. The button has no accepting role, so
        // the dialog stays open beside the preview.
        if (const auto poster = this->poster()) {
            storeChoices();
            emit previewRequested(*poster);
        }
    });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(message_);
    layout->addWidget(buttons);

    // The order the controls are read in, the buttons last.
    const QList<QWidget*> order = {byAcross_, across_, byLetters_, letterPoints_, overlap_,
                                   planPage_, print_,  preview_,   cancel_};
    // Each call places one control behind the one before it, so the pairs must be linked from
    // first to last.
    for (qsizetype i = 1; i < order.size(); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }

    // The two ways exclude each other by hand: in a group of their own Tab would reach only
    // the chosen one.
    for (QRadioButton* way : {byAcross_, byLetters_}) {
        // Radio buttons of one parent exclude each other by default; the handler below takes over
        // that rule and keeps exactly one way chosen.
        way->setAutoExclusive(false);
        connect(way, &QRadioButton::toggled, this, [this, way](bool on) {
            QRadioButton* other = way == byAcross_ ? byLetters_ : byAcross_;
            // Switched off while the other way is off too, this button was clicked although
            // already chosen, and leaving it so would leave no way chosen.
            if (!on) {
                // A click on the chosen way keeps it.
                if (!other->isChecked()) {
                    // Blocked, since switching it back on would run this handler again and
                    // recompute figures that haven't changed.
                    const QSignalBlocker blocker(way);
                    way->setChecked(true);
                }
                return;
            }
            {
                // Blocked, so that one change of way runs the handler and update() once.
                const QSignalBlocker blocker(other);
                other->setChecked(false);
            }
            update();
        });
    }
    // Placed after the toggles are connected and before the values are: filling in the stored
    // numbers then neither chooses a way nor computes figures for each of them.
    loadChoices();
    const auto changed = [this] { update(); };
    // Changing a way's value chooses that way.
    connect(across_, &QSpinBox::valueChanged, this, [this] {
        // Choosing the way shows the figures once (its toggle does); else they are shown here.
        if (byAcross_->isChecked()) {
            update();
        } else {
            byAcross_->setChecked(true);
        }
    });
    connect(letterPoints_, &QDoubleSpinBox::valueChanged, this, [this] {
        // Choosing the way shows the figures once (its toggle does); else they are shown here.
        if (byLetters_->isChecked()) {
            update();
        } else {
            byLetters_->setChecked(true);
        }
    });
    // The box for the plan page has no such connection: no figure shown depends on it, and
    // poster() reads it when asked.
    connect(overlap_, &QSpinBox::valueChanged, this, changed);
    // Fills in the figures whatever loadChoices has triggered; the region is cached by then, so a
    // second run doesn't tile it again.
    update();
    if (byAcross_->isChecked()) {
        across_->setFocus();
    } else {
        letterPoints_->setFocus();
    }
}

// Defined here, where the types held by the unique_ptr members are complete, as deleting them
// requires.
PosterDialog::~PosterDialog() = default;

void PosterDialog::loadChoices() {
    const std::unique_ptr<QSettings> kept = posterChoices();
    const QSettings& store = *kept;
    // The panel's size is only a default: a stored size goes before it, and a size the panel's
    // font reports as a problem gives way to kDefaultLetterPoints.
    const double panelPoints = PrintFont::fromRequest(request_).size();
    const bool panelValid = !PrintFont::fromRequest(request_).sizeProblem();
    // The spin box cuts a stored value to its range. Text that is no number reads as 0 and so
    // becomes 1 sheet.
    across_->setValue(store.value(QStringLiteral("Quer"), 2).toInt());
    letterPoints_->setValue(store
                                .value(QStringLiteral("Schriftgroesse"),
                                       panelValid ? panelPoints : kDefaultLetterPoints)
                                .toDouble());
    overlap_->setValue(store
                           .value(QStringLiteral("Ueberlappung"),
                                  static_cast<int>(PosterFigures::kDefaultOverlapMillimetres))
                           .toInt());
    planPage_->setChecked(store.value(QStringLiteral("Planseite"), false).toBool());
    const bool byLetters = store.value(QStringLiteral("NachSchrift"), false).toBool();
    // The ways come last, when the values they use are in place. Both start switched off, so just
    // one of these two lines changes a button and runs update().
    byLetters_->setChecked(byLetters);
    byAcross_->setChecked(!byLetters);
}

void PosterDialog::storeChoices() const {
    // The settings are written back at the latest when this object is destroyed at the end of the
    // method.
    const std::unique_ptr<QSettings> kept = posterChoices();
    QSettings& store = *kept;
    store.setValue(QStringLiteral("NachSchrift"), byLetters_->isChecked());
    store.setValue(QStringLiteral("Quer"), across_->value());
    store.setValue(QStringLiteral("Schriftgroesse"), letterPoints_->value());
    store.setValue(QStringLiteral("Ueberlappung"), overlap_->value());
    store.setValue(QStringLiteral("Planseite"), planPage_->isChecked());
}

// The panel's request, with the caption's size replaced when the letters' size is the chosen way.
// By sheets across, the panel's own size stays.
PrintRequest PosterDialog::printRequest() const {
    PrintRequest values = request_;
    if (byLetters_->isChecked()) {
        values.sizeText = LetterFitMessages::sizeText(letterPoints_->value());
    }
    return values;
}

// Relies on figures_ being current, which update() sees to after each change of a value or way.
// Empty exactly when the last update found no layout.
std::optional<PosterRequest> PosterDialog::poster() const {
    if (!figures_) {
        return std::nullopt;
    }
    PosterRequest poster = figures_->request();
    poster.planPage = planPage_->isChecked();
    poster.label = PrintMessages::posterSheet;
    return poster;
}

// Keeps one result for each size text, so changing the overlap or the sheets across measures
// nothing again. A problem is kept like a region and comes back for the same text without another
// try. This holds as long as request_ and picture_ stay as the constructor set them.
const Result<PosterRegion, PrintProblem>& PosterDialog::region(const PrintRequest& values) {
    // Only the caption's size changes what is tiled; the rest of the request is the panel's.
    auto found = regions_.find(values.sizeText);
    if (found == regions_.end()) {
        found =
            regions_
                .emplace(values.sizeText, PrintCommand::posterRegion(values, picture_, *measure_))
                .first;
    }
    return found->second;
}

// Hides QWidget::update(): called on this class it computes the figures anew and doesn't just ask
// for a repaint.
void PosterDialog::update() {
    const PrintRequest values = printRequest();
    const auto& tiled = region(values);
    // Dropped first, so that when the region has a problem no figures of an earlier choice remain
    // to be printed.
    figures_.reset();
    if (!tiled) {
        message_->setText(PrintMessages::message(tiled.error(), picture_.file.selectedPath));
    } else if (byAcross_->isChecked()) {
        figures_ = PosterFigures::forAcross(tiled.value(), areaPoints_, across_->value(),
                                            overlap_->value());
    } else {
        // The chosen size counts twice: it has already shaped the region through printRequest(),
        // and here it is the size the letters are to reach.
        figures_ = PosterFigures::forLetters(tiled.value(), areaPoints_, overlap_->value(),
                                             letterPoints_->value(), ink_->spanFunction());
    }
    print_->setEnabled(figures_.has_value());
    preview_->setEnabled(figures_.has_value());
    // Emptied before the check, so that no old figures stand beside a message.
    for (QLabel* line : {sheets_, cell_, letters_, poster_}) {
        line->clear();
    }
    if (!figures_) {
        // Without a region the message already names the problem, and this one would overwrite it.
        if (tiled) {
            message_->setText(PosterMessages::notLaid(
                byAcross_->isChecked() ? across_->value() : PosterPlan::kMaxAcross,
                overlap_->value()));
        }
        return;
    }
    message_->clear();
    sheets_->setText(
        PosterMessages::sheets(figures_->across(), figures_->down(), figures_->overlapCells()));
    cell_->setText(PosterMessages::cell(figures_->cellPoints()));
    // The size comes from values, not request_: by letters it is the one chosen here, by sheets
    // across the panel's.
    letters_->setText(PosterMessages::letters(
        family_, figures_->letters(PrintFont::fromRequest(values).size(), ink_->spanFunction())));
    poster_->setText(PosterMessages::poster(figures_->posterCentimetres()));
}
