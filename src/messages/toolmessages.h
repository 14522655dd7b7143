#pragma once

#include <QChar>
#include <QString>

/// The German sentences of the tools (bb-pbm2tg, bb-tg2png): what they refuse and why. Every
/// text the user typed (a title, a value, a path) goes in as it is, in one substitution, so a
/// "%1" in it stays a "%1".
namespace ToolMessages {

/// Where the tool's help is found: "Mit „bb-pbm2tg --hilfe“ erscheint …".
QString helpHint(const QString& program);

// The output.
QString folderInTheWay(const QString& path);
QString outputExists(const QString& path);

// The converter's command line.
/// The input file `path` is larger than 64 MiB; `before` where its size says so before it is
/// read, else found while reading it.
QString inputTooLarge(const QString& path, bool before);
QString badStamp(const QString& typed);
QString badOrientation(const QString& typed);
QString badRowBytes(const QString& typed);
/// Fewer than two files (`tooFew`) or more than two.
QString notTwoFiles(bool tooFew);
QString unknownOutputKind(const QString& output);
/// The input is no PBM picture; `why` is what PbmImage found.
QString notAPbmPicture(const QString& input, const QString& why);
/// No text graphic can be made of the picture; `why` is what TextGraphicWriter found.
QString cannotConvert(const QString& input, const QString& output, const QString& why);

// Reading a PBM picture.
enum class Side { Width, Height };
QString sideTooLarge(Side side, int largest);
QString endsBeforeSide(Side side);
QString sideNotANumber(Side side);
QString sideIsZero(Side side);
QString notPbm();
/// The magic "P1" or "P4" (`kind` 1 or 4) is not followed by a blank.
QString noBlankAfterMagic(int kind);
QString dataEndsEarly(qsizetype row, qsizetype rows);
QString badDataCharacter(qsizetype row, QChar character);
QString noBlankBeforeData();

// Making the text graphic.
QString titleTooLong(const QString& title);
QString titleLetterNotInCodePage(QChar letter, const QString& title);
QString unknownKind(const QString& kind);
QString uprightNeedsTurned();
/// Told after the width of a picture turned to be upright on the screen.
QString turnedNote();
QString tooWideForRecords(int width, const QString& turned, const QString& kind, int most);
QString tooWideForRow(int width, const QString& turned);
QString rowBytesTooFew(int needed, const QString& turned, int given);
QString rowBytesOutOfRange(int given);

// The PNG tool.
QString twipsOutOfRange();

/// bb-tg2png's --massstab is no whole number from 1 to `largest`.
QString scaleOutOfRange(int largest);

/// The picture import's command line: a width, threshold, dithering or orientation it does not
/// take.
QString badWidth(const QString& typed);
QString badThreshold(const QString& typed);
QString unknownDithering(const QString& typed);
QString neitherHNorQ(const QString& typed);

}  // namespace ToolMessages
