/*
 * Words what the command line tools refuse, each function returning a German text with its
 * parameters filled in. Some texts are parts of others: a reason found while reading or converting
 * goes into notAPbmPicture() or cannotConvert() as `why`, and turnedNote() goes into the middle of
 * the size messages as `turned`. Nothing here checks a value, so the limits and names written into
 * the sentences have to agree with the code that does.
 */
#include "messages/toolmessages.h"

namespace {

// Both nouns are feminine, so the sentences below can have a fixed article: "Die %1 ist 0", "Statt
// der %1".
QString side(ToolMessages::Side which) {
    return which == ToolMessages::Side::Width ? QStringLiteral("Breite") : QStringLiteral("Höhe");
}

}  // namespace

namespace ToolMessages {

QString helpHint(const QString& program) {
    return QStringLiteral("Mit „%1 --hilfe“ erscheint eine Übersicht der Optionen.").arg(program);
}

QString folderInTheWay(const QString& path) {
    return QStringLiteral("Unter dem Namen „%1“ steht ein Ordner; er bleibt, wie er ist.")
        .arg(path);
}

QString outputExists(const QString& path) {
    return QStringLiteral(
               "Die Datei „%1“ ist schon vorhanden und bleibt, wie sie ist. Mit --force wird sie "
               "ersetzt.")
        .arg(path);
}

// The limit is written into both wordings, so they have to change together. Only the one for
// `before` adds that no text graphic holds so large a picture.
QString inputTooLarge(const QString& path, bool before) {
    return before ? QStringLiteral(
                        "Die Datei „%1“ ist größer als 64 MiB; so große Bilder fasst keine "
                        "Textgrafik.")
                        .arg(path)
                  : QStringLiteral("Die Datei „%1“ ist größer als 64 MiB.").arg(path);
}

QString badStamp(const QString& typed) {
    return QStringLiteral(
               "Der Stempel „%1“ ist nicht von der Form TT.MM.JJ (drei zweistellige Zahlen).")
        .arg(typed);
}

QString badOrientation(const QString& typed) {
    return QStringLiteral(
               "Die Lage „%1“ ist kein einzelnes Zeichen aus Windows-1252; H steht für aufrecht.")
        .arg(typed);
}

QString badRowBytes(const QString& typed) {
    return QStringLiteral("Die Zahl der Bytes je Zeile „%1“ ist keine ganze Zahl von 1 bis 255.")
        .arg(typed);
}

QString notTwoFiles(bool tooFew) {
    return tooFew ? QStringLiteral("Es fehlen Eingabe und Ausgabe.")
                  : QStringLiteral("Es sind mehr als zwei Dateien angegeben.");
}

QString unknownOutputKind(const QString& output) {
    return QStringLiteral(
               "Die Ausgabe „%1“ endet nicht auf dov, arb, sty, kle oder kif; der Betrachter "
               "zeigt sie so nicht an.")
        .arg(output);
}

// `why` follows as a sentence of its own, with its own full stop, and may refer back to the file
// as "Sie", as notPbm() does.
QString notAPbmPicture(const QString& input, const QString& why) {
    return QStringLiteral("Die Datei „%1“ ist kein lesbares PBM-Bild. %2").arg(input, why);
}

// All three go in at once; in a chain of arg() calls, a "%3" in a file name would be filled with
// the reason.
QString cannotConvert(const QString& input, const QString& output, const QString& why) {
    return QStringLiteral("Aus „%1“ lässt sich „%2“ nicht machen. %3").arg(input, output, why);
}

// The arg() that fills several places in one go takes strings, hence QString::number().
QString sideTooLarge(Side which, int largest) {
    return QStringLiteral("Die %1 ist größer als %2 Punkte.")
        .arg(side(which), QString::number(largest));
}

QString endsBeforeSide(Side which) {
    return QStringLiteral("Die Datei endet, bevor die %1 angegeben ist.").arg(side(which));
}

QString sideNotANumber(Side which) {
    return QStringLiteral("Statt der %1 steht dort keine Zahl.").arg(side(which));
}

QString sideIsZero(Side which) {
    return QStringLiteral("Die %1 ist 0; ein Bild braucht mindestens einen Punkt.")
        .arg(side(which));
}

QString notPbm() {
    return QStringLiteral(
        "Sie beginnt nicht mit „P1“ oder „P4“ und ist daher kein PBM-Bild (Netpbm-Bitmap).");
}

// `kind` is the digit after the P, so 4 gives „P4“.
QString noBlankAfterMagic(int kind) {
    return QStringLiteral("Auf die Kennung „P%1“ folgt kein Leerraum; sie ist daher kein PBM-Bild.")
        .arg(kind);
}

QString dataEndsEarly(qsizetype row, qsizetype rows) {
    return QStringLiteral("Die Bilddaten brechen in Zeile %1 von %2 ab.")
        .arg(QString::number(row), QString::number(rows));
}

QString badDataCharacter(qsizetype row, QChar character) {
    return QStringLiteral(
               "In Zeile %1 der Bilddaten steht das Zeichen „%2“; erlaubt sind nur 0 und 1.")
        .arg(QString::number(row), QString(character));
}

QString noBlankBeforeData() {
    return QStringLiteral("Nach der Höhe fehlt der Leerraum vor den Bilddaten.");
}

// size() counts UTF-16 units, so a character beyond U+FFFF counts as two. "Postkarte" is told as 9
// characters.
QString titleTooLong(const QString& title) {
    return QStringLiteral("Der Titel „%1“ hat %2 Zeichen; Platz ist für höchstens 8.")
        .arg(title, QString::number(title.size()));
}

QString titleLetterNotInCodePage(QChar letter, const QString& title) {
    return QStringLiteral(
               "Das Zeichen „%1“ im Titel „%2“ gibt es im Zeichensatz Windows-1252 nicht.")
        .arg(QString(letter), title);
}

// The same five kinds stand in unknownOutputKind(); a new one has to be added to both.
QString unknownKind(const QString& kind) {
    return QStringLiteral(
               "Die Dateiart „%1“ ist unbekannt; möglich sind dov, arb, sty, kle und kif.")
        .arg(kind);
}

QString uprightNeedsTurned() {
    return QStringLiteral(
        "Aufrecht zurückdrehen lässt sich nur ein gedrehtes Bild; mit der Lage „H“ steht es "
        "ohnehin aufrecht.");
}

// Starts with a blank and has no full stop, because it goes straight after "breit" or "Bytes" in
// the three messages below; an empty string in its place leaves their sentences whole.
QString turnedNote() {
    return QStringLiteral(
        " (zum Aufrechtzeigen wird es gedreht abgelegt, seine Höhe wird so zur Zeilenbreite)");
}

QString tooWideForRecords(int width, const QString& turned, const QString& kind, int most) {
    return QStringLiteral(
               "Das Bild ist %1 Punkte breit%2; eine Datei der Art „%3“ fasst je Zeile nur %4 "
               "Punkte. Für breitere Bilder eignen sich die Arten „sty“ und „kif“.")
        .arg(QString::number(width), turned, kind, QString::number(most));
}

// Eight points share a byte, so 255 bytes hold 255 × 8 = 2040 points; both numbers stand in the
// text and have to change together.
QString tooWideForRow(int width, const QString& turned) {
    return QStringLiteral(
               "Das Bild ist %1 Punkte breit%2; eine Zeile fasst höchstens 255 Bytes, also 2040 "
               "Punkte.")
        .arg(QString::number(width), turned);
}

// With an empty `turned`, 30 needed and 20 given read "braucht 30 Bytes, angegeben sind nur 20
// Bytes je Zeile".
QString rowBytesTooFew(int needed, const QString& turned, int given) {
    return QStringLiteral(
               "Eine Zeile des Bildes braucht %1 Bytes%2, angegeben sind nur %3 Bytes je Zeile.")
        .arg(QString::number(needed), turned, QString::number(given));
}

// Takes a number, while badRowBytes() quotes the typed text, which need not be one. The range from
// 1 to 255 stands in both.
QString rowBytesOutOfRange(int given) {
    return QStringLiteral(
               "Die Zahl der Bytes je Zeile muss zwischen 1 und 255 liegen, angegeben ist %1.")
        .arg(given);
}

QString twipsOutOfRange() {
    return QStringLiteral("--twips-je-pixel braucht eine Zahl von 1 bis 100.");
}

// Only one place to fill, so arg() can take the int itself.
QString scaleOutOfRange(int largest) {
    return QStringLiteral("--massstab braucht eine Zahl von 1 bis %1.").arg(largest);
}

QString badWidth(const QString& typed) {
    return QStringLiteral("Die Breite „%1“ ist keine ganze Zahl ab 1.").arg(typed);
}

// Takes the text as typed, since what is refused need not be a number at all.
QString badThreshold(const QString& typed) {
    return QStringLiteral(
               "Der Schwellwert „%1“ ist weder „auto“ noch eine ganze Zahl von 0 bis 255.")
        .arg(typed);
}

// The possible names are fixed text, so a further dithering has to be added here too.
QString unknownDithering(const QString& typed) {
    return QStringLiteral(
               "Das Raster „%1“ gibt es nicht; möglich sind keins, floyd-steinberg, atkinson und "
               "geordnet.")
        .arg(typed);
}

// Narrower than badOrientation(), which speaks of a single Windows-1252 character: this text
// admits just H and Q.
QString neitherHNorQ(const QString& typed) {
    return QStringLiteral("Die Lage „%1“ ist weder H noch Q.").arg(typed);
}

}  // namespace ToolMessages
