/*
 * Turns a table of hidden controls on the window into the panel a print reads: request() gathers
 * the controls' values, and signals tell the window that a preview, a poster or a warning is
 * wanted. Two flags, prepared_ and pictureChosen_, decide together what shows, whichever of
 * prepare() and setPictureChosen() comes first. The fitting size and the note after a print share
 * letterFit(), which measures the panel's current values against the cells of a page. The cut-mark
 * action holds its own state, read from the settings at start and written back at each change.
 */
#include "desktop/printpanel.h"

#include "desktop/controltable.h"
#include "desktop/programsettings.h"
#include "messages/letterfitmessages.h"
#include "messages/postermessages.h"
#include "messages/printmessages.h"
#include "messages/settingsmessages.h"
#include "messages/windowtexts.h"
#include "output/letterink.h"
#include "output/printerpage.h"
#include "printing/cutmarks.h"
#include "printing/letterfit.h"
#include "printing/printcommand.h"
#include "printing/printersurface.h"
#include "printing/printfont.h"
#include "printing/printreport.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>
#include <QSettings>

#include <memory>
#include <utility>

namespace {

using Kind = ControlSpec::Kind;
using Look = ControlSpec::Look;

// request() hands on the chosen entry's text, not its index, so a changed spelling here changes
// what a print receives.
const QStringList kStyles = {QStringLiteral("normal"), QStringLiteral("kursiv"),
                             QStringLiteral("fett"), QStringLiteral("fett+kursiv")};
// setSize() looks for an entry by its exact text: "7" does not find "7,0". A new entry needs the
// decimal comma and the same number of decimals as the text it is to match.
const QStringList kSizes = {QStringLiteral("6,0"), QStringLiteral("6,5"), QStringLiteral("7,0"),
                            QStringLiteral("7,5"), QStringLiteral("8,0"), QStringLiteral("9,0"),
                            QStringLiteral("10"),  QStringLiteral("11"),  QStringLiteral("12"),
                            QStringLiteral("14"),  QStringLiteral("16"),  QStringLiteral("18"),
                            QStringLiteral("20"),  QStringLiteral("25")};

// A setting never stored counts as off.
bool storedCutMarks() {
    return ProgramSettings::open()->value(PrintPanel::cutMarksKey(), false).toBool();
}

// The page a fitting size is found for where the printer is not a Qt printer and has no page
// of its own (a test's): A4 with margins of 10 mm at 1200 dpi.
constexpr int kOtherPrinterDpi = 1200;
// The margins leave 190 by 277 mm of the 210 by 297 mm sheet to print on.
QPageLayout otherPrinterPage() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter);
}

// The panel's controls, all hidden until "Druckdatei vorbereiten" shows them.
// clang-format off
const ControlSpec kPanelControls[] = {
    // name, kind, left/top/width/height in twips, shown at start, look, back colour, font,
    // list, text at start
    {"Label2",   Kind::Label,    {6960, 840, 615, 375},    false, Look::BorderCentred, QColor(0, 255, 0),     {},   {},      QStringLiteral("Text:")},
    {"Text1",    Kind::TextBox,  {7560, 840, 6015, 375},   false, Look::Plain,         {},                    {},   {},      QStringLiteral("Text1")},
    {"Combo1",   Kind::ComboBox, {6960, 1440, 3255, 315},  false, Look::Plain,         {},                    {},   {},      QStringLiteral("Times New Roman")},
    {"Combo3",   Kind::ComboBox, {10320, 1440, 2295, 315}, false, Look::Plain,         {},                    {},   kStyles, QStringLiteral("normal")},
    {"Combo2",   Kind::ComboBox, {12720, 1440, 855, 315},  false, Look::Plain,         {},                    {},   kSizes,  QStringLiteral("10")},
    {"Label3",   Kind::Label,    {6960, 2040, 6615, 375},  false, Look::BorderCentred, QColor(192, 255, 255), 9.75, {},      PrintPanel::printerChoiceCaption(0)},
    {"Command3", Kind::Button,   {6960, 2640, 2775, 375},  false, Look::Plain,         QColor(0, 255, 0),     {},   {},      QStringLiteral("Drucken")},
    {"Command4", Kind::Button,   {9960, 2640, 3615, 375},  false, Look::Plain,         QColor(0, 192, 0),     {},   {},      QStringLiteral("Drucken 4 Postkarten")},
};
// clang-format on

}  // namespace

// `page` may be null; measuredPage() then falls back to the fixed page. The controls must be made
// before the two menu functions run, as both reach into controls_.
PrintPanel::PrintPanel(QWidget* window, PrinterSurface& printer, PrinterPage* page)
    : QObject(window), printer_(printer), page_(page) {
    const ControlTable made(kPanelControls, window);
    // Filled by position, in the order of Controls: Combo3 comes before Combo2. The three lists
    // have the same type, so swapping two of them would still compile.
    controls_ = {made.control<QLineEdit>("Text1"),      made.control<QLabel>("Label2"),
                 made.control<QComboBox>("Combo1"),     made.control<QComboBox>("Combo3"),
                 made.control<QComboBox>("Combo2"),     made.control<QLabel>("Label3"),
                 made.control<QPushButton>("Command3"), made.control<QPushButton>("Command4")};
    controls_.label3->setCursor(Qt::PointingHandCursor);
    controls_.label3->setToolTip(label3ToolTip());
    // A QLabel has no clicked signal, so the panel watches the label's mouse events in
    // eventFilter().
    controls_.label3->installEventFilter(this);
    makePreviewActions(window);
    makeFitActions(window);
}

void PrintPanel::storeCutMarks(bool on) {
    const std::unique_ptr<QSettings> settings = ProgramSettings::open();
    settings->setValue(cutMarksKey(), on);
    // Written now, so a setting that cannot be kept is told while the user still knows which.
    settings->sync();
    // The flag is exchanged only when storing failed, so a success does not use up the one
    // warning. After a failure the action keeps its new state for this run.
    if (settings->status() == QSettings::NoError || std::exchange(settingsWarned_, true)) {
        return;
    }
    using Cause = SettingsMessages::Cause;
    const QFileInfo file(settings->fileName());
    const QFileInfo folder(file.path());
    // The first cause that applies wins. A folder that does not exist is no file in its place,
    // hence the test for exists(): isDir() alone is false for both.
    const Cause cause = settings->status() == QSettings::FormatError ? Cause::Unreadable
                        : folder.exists() && !folder.isDir()         ? Cause::FolderIsAFile
                        : file.isDir()                               ? Cause::FileIsAFolder
                                                                     : Cause::NotWritable;
    emit warning(SettingsMessages::notStored(cutMarks_->text(), file.filePath(), cause));
}

void PrintPanel::makeFitActions(QWidget* window) {
    // `kind` is captured by value in the inner lambda, because it runs long after this function
    // and its references have ended.
    const auto make = [&](const char* name, const QString& text, PrintKind kind) {
        auto* action = new QAction(text, window);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, [this, kind] { fitSize(kind); });
        return action;
    };
    fitSheet_ = make("PassendeGroesseBlatt", WindowTexts::fitSizeCaption(PrintKind::SingleSheet),
                     PrintKind::SingleSheet);
    fitPostcards_ =
        make("PassendeGroessePostkarten", WindowTexts::fitSizeCaption(PrintKind::FourPostcards),
             PrintKind::FourPostcards);
    // Combo2 is editable: its context menu is its line edit's, with the fitting sizes below.
    QLineEdit* edit = controls_.combo2->lineEdit();
    // With this policy the line edit sends a signal instead of opening its own menu, so the menu
    // can be extended below.
    edit->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(edit, &QWidget::customContextMenuRequested, this, [this, edit](const QPoint& at) {
        // The caller owns the standard menu, which is made anew for each request. The two fitting
        // actions belong to the window and outlive it.
        std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
        menu->addSeparator();
        menu->addAction(fitSheet_);
        menu->addAction(fitPostcards_);
        menu->exec(edit->mapToGlobal(at));
    });
    controls_.combo2->setToolTip(WindowTexts::sizeToolTip());
}

void PrintPanel::setSize(const QString& sizeText) {
    QComboBox* combo2 = controls_.combo2;
    const int listed = combo2->findText(sizeText, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (listed >= 0) {
        combo2->setCurrentIndex(listed);
    }
    // A size outside the list, say "8,5", changes only the text; the list's current index stays as
    // it was.
    combo2->setEditText(sizeText);
}

// Turns a page's extent into the sheet's width and height for the overload below. The differences
// of the corners count, so the area need not begin at zero.
LetterFit PrintPanel::letterFit(std::int64_t pageExtent, bool marked) const {
    // With cut marks the cards share the printable area with the band around them.
    const CutMarks::Area sheet = CutMarks::sheet(pageExtent, marked);
    return letterFit(sheet.x2 - sheet.x1, sheet.y2 - sheet.y1);
}

// Everything is read at the moment of the call: text, font, style and size from the controls,
// layout and resolution from one printer. A result kept for later does not follow changes in the
// panel.
LetterFit PrintPanel::letterFit(double sheetWidth, double sheetHeight) const {
    const PrintRequest values = request();
    const auto [page, dpi] = measuredPage(page_);
    const LetterInk ink(values, dpi);
    // The printable area goes in as points, the sheet in user units; cellSize() relates the two.
    return LetterFit(
        LetterFit::cellSize(page.paintRect(QPageLayout::Point).size(), sheetWidth, sheetHeight),
        PrintFont::fromRequest(values).size(), ink.spanFunction());
}

// Returns copies taken now, so a printer or page changed between two calls counts from the next
// one on.
PrintPanel::MeasuredPage PrintPanel::measuredPage(PrinterPage* page) {
    if (page == nullptr) {
        return {otherPrinterPage(), kOtherPrinterDpi};
    }
    return {page->pagePrinter().pageLayout(), page->pagePrinter().resolution()};
}

void PrintPanel::fitSize(PrintKind kind) {
    // Without a source an empty picture goes through the same check as a chosen one, and an error
    // from it becomes the warning.
    const PrintPicture picture = pictureSource_ ? pictureSource_() : PrintPicture{};
    const auto extent = LetterFit::pageExtent(kind, picture);
    if (!extent) {
        emit warning(PrintMessages::message(extent.error(), picture.file.selectedPath));
        return;
    }
    // The action may be checked while the single sheet is fitted; the marks count for the
    // postcards alone.
    const LetterFit fit =
        letterFit(extent.value(), kind == PrintKind::FourPostcards && cutMarks_->isChecked());
    // Combo2 keeps its size where none fits.
    if (!fit.largestFitting()) {
        emit warning(LetterFitMessages::noFittingSize(fit));
        return;
    }
    setSize(LetterFitMessages::sizeText(*fit.largestFitting()));
}

// The page's measures come from the report, but the letters from the controls as they are now.
// Call it before the user can change them, or the note tells of another print.
QString PrintPanel::letterNote(const PrintReport& report,
                               const PrinterSurface::Outcome& outcome) const {
    using Status = PrinterSurface::Outcome::Status;
    // Only a printer whose page is known tells how large its cells are.
    if ((outcome.status != Status::Printed && outcome.status != Status::SavedAsPdf) ||
        report.pageExtent <= 0 || page_ == nullptr) {
        return {};
    }
    // A poster's sheet holds fewer, larger cells than the single sheet.
    if (report.sheetsAcross * report.sheetsDown > 1) {
        // Three sheets across and two down give 6 and come here. A poster of one sheet gives 1 and
        // is measured as the single sheet below.
        return LetterFitMessages::afterPrint(letterFit(report.sheetWidth, report.sheetHeight));
    }
    // The report's cut marks are those of the finished print, whatever the action says by now.
    return LetterFitMessages::afterPrint(letterFit(report.pageExtent, report.cutMarks));
}

QStringList PrintPanel::sizeList() {
    return kSizes;
}

// QSettings takes the slash as a group, "Druck", with the key inside it. Another text here would
// leave a user's stored choice unread.
QString PrintPanel::cutMarksKey() {
    return QStringLiteral("Druck/Schnittmarken");
}

void PrintPanel::makePreviewActions(QWidget* window) {
    const auto make = [&](const char* name, const QString& text) {
        auto* action = new QAction(text, window);
        action->setObjectName(QLatin1String(name));
        action->setShortcutVisibleInContextMenu(true);
        return action;
    };
    previewSheet_ = make("VorschauBlatt", QStringLiteral("Vorschau …"));
    previewSheet_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    poster_ = make("AlsPlakatDrucken", PosterMessages::action());
    poster_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
    connect(poster_, &QAction::triggered, this, &PrintPanel::posterRequested);
    previewPostcards_ = make("VorschauPostkarten", QStringLiteral("Vorschau …"));
    previewPostcards_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K));
    cutMarks_ = make("Schnittmarken", QStringLiteral("Schnittmarken"));
    cutMarks_->setCheckable(true);
    // Set before the connection below, so that loading the stored state does not write it back.
    cutMarks_->setChecked(storedCutMarks());
    connect(cutMarks_, &QAction::toggled, this, &PrintPanel::storeCutMarks);
    connect(previewSheet_, &QAction::triggered, this,
            [this] { emit previewRequested(PrintKind::SingleSheet); });
    connect(previewPostcards_, &QAction::triggered, this,
            [this] { emit previewRequested(PrintKind::FourPostcards); });

    // A shortcut of an action works only while a widget that holds it shows: the buttons do
    // once the panel is prepared.
    auto* separator = new QAction(window);
    separator->setSeparator(true);
    // The buttons' context menus list these actions in the order they are added.
    controls_.command3->addActions({previewSheet_, poster_});
    controls_.command4->addActions({previewPostcards_, separator, cutMarks_});
    for (QPushButton* button : {controls_.command3, controls_.command4}) {
        button->setContextMenuPolicy(Qt::ActionsContextMenu);
    }
    controls_.command3->setToolTip(WindowTexts::printSheetTip());
    controls_.command4->setToolTip(WindowTexts::printPostcardsTip());
}

QString PrintPanel::label3ToolTip() {
    return WindowTexts::printerChoiceTip();
}

bool PrintPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched != controls_.label3) {
        return QObject::eventFilter(watched, event);
    }
    // The cast holds for mouse events alone, so this may be called only in the two mouse cases
    // below.
    const auto leftButton = [event] {
        return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    };
    switch (event->type()) {
        case QEvent::MouseButtonDblClick:
            // A double click comes as press, release, double click, release: the first
            // release has toggled, the second one must not toggle back.
            if (leftButton()) {
                doubleClicked_ = true;
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            if (leftButton()) {
                // The flag is cleared before the position is looked at, so a double click that
                // ends outside the label cannot swallow the next click. From 0, a double click
                // runs: first release to 1, flag set, second release clears it, still 1.
                if (std::exchange(doubleClicked_, false)) {
                    return true;
                }
                const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
                // A press that is dragged off the label and released elsewhere does not toggle.
                if (controls_.label3->rect().contains(at)) {
                    togglePrinterChoice();
                    return true;
                }
            }
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

QString PrintPanel::printerChoiceCaption(std::int16_t printerChoice) {
    return WindowTexts::printerChoice(printerChoice == 1);
}

// Relies on the list being in order already, as it stops at the first later name. With "Arial" and
// "Courier" listed, "arial" equals the first, passes it and goes in at index 1; duplicates are
// kept.
void PrintPanel::addFont(const QString& name) {
    QComboBox* combo1 = controls_.combo1;
    int index = 0;
    while (index < combo1->count() &&
           QString::compare(combo1->itemText(index), name, Qt::CaseInsensitive) <= 0) {
        ++index;
    }
    combo1->insertItem(index, name);
}

void PrintPanel::prepare() {
    // Adding to an empty list would make its first entry the shown text.
    const QString shown = controls_.combo1->currentText();
    const int fontCount = printer_.FontCount();
    for (int i = 0; i < fontCount; ++i) {
        addFont(printer_.Fonts(i));
    }
    // Where the shown font is not listed, findText() gives -1, which clears the text; the next
    // statement puts it back. So the name stays as it was, listed or not.
    controls_.combo1->setCurrentIndex(
        controls_.combo1->findText(shown, Qt::MatchFixedString | Qt::MatchCaseSensitive));
    controls_.combo1->setEditText(shown);

    controls_.combo1->setVisible(true);
    controls_.combo2->setVisible(true);
    controls_.combo3->setVisible(true);
    // Set before the early return, so that a picture chosen later lets setPictureChosen() show the
    // rest.
    prepared_ = true;
    if (!pictureChosen_) {
        return;
    }
    controls_.text1->setText(QString());
    textStarted_ = true;
    showPrintControls(true);
    controls_.text1->setFocus();
}

void PrintPanel::setPictureChosen(bool chosen) {
    // Recorded even before prepare(), which reads it. The same value again changes nothing, so
    // going from one picture to another keeps the typed text.
    const bool was = std::exchange(pictureChosen_, chosen);
    if (!prepared_ || was == chosen) {
        return;
    }
    // textStarted_ is touched only when a picture is chosen. Prepared without one, the first
    // choice empties the entry; hiding it and choosing again keeps what was typed.
    if (chosen && !std::exchange(textStarted_, true)) {
        // Never shown yet: it starts empty, as "Druckdatei vorbereiten" leaves it.
        controls_.text1->setText(QString());
    }
    showPrintControls(chosen);
}

void PrintPanel::showPrintControls(bool shown) {
    // The three lists are left out: once prepared they stay visible without a picture. The element
    // type is spelled out because the pointers differ in type.
    for (QWidget* control :
         std::initializer_list<QWidget*>{controls_.text1, controls_.label2, controls_.label3,
                                         controls_.command3, controls_.command4}) {
        control->setVisible(shown);
    }
}

void PrintPanel::togglePrinterChoice() {
    if (printerChoice_ == 1) {
        printerChoice_ = 0;
    } else if (printerChoice_ == 0) {
        printerChoice_ = 1;
    }
    controls_.label3->setText(printerChoiceCaption(printerChoice_));
}

// Filled by position, with the size from Combo2 before the style from Combo3; both are strings, so
// a swap would compile. The texts go on as typed, unchecked, and the cut marks whatever the kind
// of print.
PrintRequest PrintPanel::request() const {
    return {controls_.text1->text(), controls_.combo1->currentText(),
            controls_.combo2->currentText(), controls_.combo3->currentText(),
            cutMarks_->isChecked()};
}
