#pragma once

#include "printing/printkind.h"

#include <QString>

/// The window's own sentences: the welcome line, the tooltips, the printer choice's caption,
/// the progress dialogs' texts and the print preview's title. Captions of a word or two stay
/// with the controls they name.
namespace WindowTexts {

/// The line the window opens with, in the picture's text box.
QString welcome();

/// The tooltips of the two print buttons and of the printer choice.
QString printSheetTip();
QString printPostcardsTip();
QString printerChoiceTip();

/// The printer choice's caption: with the printer dialog before each print (`dialog`) or the
/// default printer.
QString printerChoice(bool dialog);

/// The progress dialog of a preview of the file `name`, and of a print of `path`.
QString previewProgress(const QString& name);
QString printProgress(const QString& path);

/// The print preview's title: the button it previews (`button`) and the picture's path.
QString previewTitle(const QString& button, const QString& path);

/// The single sheet's preview's entry that asks for the poster, and the poster preview's
/// button name in its title.
QString posterCaption();
QString posterButton();

/// Combo2's tooltip: the size, and where the fitting one is found.
QString sizeToolTip();

/// The entry of Combo2's context menu that sets the size fitting the cells of `kind`.
QString fitSizeCaption(PrintKind kind);

/// Ausgabe's tooltip: how the whole picture is shown.
QString ausgabeToolTip();
/// The whole-picture view's entry that saves what it shows as an image.
QString saveAsImageCaption();

/// The import dialog's check box that keeps the printed grid's proportions.
QString keepPrintedAspectCaption();
/// The import dialog's places to save in: beside the picture, the window's folder.
QString besideThePicture(const QString& folder);
QString inTheShownFolder(const QString& folder);
/// The import dialog's preview of the sheet.
QString asPrintedOnASheet();

}  // namespace WindowTexts
