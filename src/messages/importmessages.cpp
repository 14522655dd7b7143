/*
 * Turns the outcome of a picture import into German sentences: a failure, a changed title, or a
 * file saved under another name. The functions keep no state and do not call each other. A failure
 * is worded by its kind, and what the file system caused is left to FileMessages, so such errors
 * read as they do elsewhere. The two notes return an empty string when there is nothing to tell,
 * which a caller can test before showing them.
 */
#include "messages/importmessages.h"

#include "imaging/importerror.h"
#include "messages/filemessages.h"

#include <QFileInfo>

namespace ImportMessages {

QString message(const ImportError& error, const QString& path) {
    switch (error.kind) {
        case ImportError::Kind::Unreadable:
            return FileMessages::message(error.file, path);
        case ImportError::Kind::UnknownFormat:
            return QStringLiteral(
                       "Die Datei „%1“ ist kein Bild, das sich lesen lässt: Ihr Inhalt passt zu "
                       "keinem bekannten Bildformat (PNG, JPEG, GIF, BMP, WebP, TIFF, SVG, "
                       "PBM/PGM/PPM …).")
                .arg(path);
        case ImportError::Kind::Corrupt:
            return QStringLiteral(
                       "Das Bild „%1“ ist beschädigt oder unvollständig und lässt sich nicht "
                       "lesen.")
                .arg(path);
        case ImportError::Kind::Empty:
            return QStringLiteral(
                       "Das Bild „%1“ ist %2 × %3 Punkte groß und hat damit keinen "
                       "einzigen Punkt.")
                .arg(path)
                .arg(error.size.width())
                .arg(error.size.height());
        case ImportError::Kind::TooLarge:
            // Two limits share this kind. An error that carries a size is about the memory for the
            // decoded picture and names its own limit; a default QSize is invalid, so without a
            // size the sentence below speaks of the file's length, whose 256 MiB stand fixed in
            // the text.
            if (error.size.isValid()) {
                return QStringLiteral(
                           "Das Bild „%1“ ist zu groß: %2 × %3 Punkte brauchten mehr als die "
                           "erlaubten %4 MiB Speicher.")
                    .arg(path)
                    .arg(error.size.width())
                    .arg(error.size.height())
                    .arg(error.limitMiB);
            }
            return QStringLiteral("Die Datei „%1“ ist größer als 256 MiB und wird nicht gelesen.")
                .arg(path);
        case ImportError::Kind::WidthOutOfRange:
            return QStringLiteral(
                       "Eine Breite von %1 Punkten geht nicht; diese Dateiart fasst "
                       "1 bis %2 Punkte je Zeile.")
                .arg(error.width)
                .arg(error.maxWidth);
        case ImportError::Kind::WriteFailed:
            // The file that failed may be the one to be written and not the picture, so the
            // error's own path goes first; `path` steps in where the error has none.
            return FileMessages::message(error.file, error.path.isEmpty() ? path : error.path) +
                   QStringLiteral(" Es wurde nichts geschrieben.");
        case ImportError::Kind::NoFreeName:
            return QStringLiteral(
                       "Neben „%1“ ist kein freier Name mehr; es wurde nichts geschrieben.")
                .arg(error.path.isEmpty() ? path : error.path);
    }
    // Reached only by a value outside the cases above. The switch has no default, so a compiler
    // that checks enum switches can point out a kind without a sentence.
    return QStringLiteral("Das Bild „%1“ lässt sich nicht einlesen.").arg(path);
}

QString titleNote(const QString& title, const QString& replaced, bool cut) {
    QString note;
    if (!replaced.isEmpty()) {
        QStringList characters;
        // Goes by code points, not UTF-16 units: a character beyond U+FFFF takes two units and
        // would otherwise be quoted as two broken halves. For "→Ω" the list becomes „→“, „Ω“; a
        // character that occurs twice is listed twice.
        for (const uint code : replaced.toUcs4()) {
            const auto character = static_cast<char32_t>(code);
            characters << QStringLiteral("„%1“").arg(QString::fromUcs4(&character, 1));
        }
        note = QStringLiteral(
                   "Im Titel steht „_“ für %1, das es im Zeichensatz Windows-1252 nicht gibt.")
                   .arg(characters.join(QStringLiteral(", ")));
    }
    if (cut) {
        // Both notes can apply at once; the space parts the sentences and is left out when this
        // one stands alone.
        if (!note.isEmpty()) {
            note += QLatin1Char(' ');
        }
        note += QStringLiteral("Der Titel fasst 8 Zeichen und lautet „%1“.").arg(title);
    }
    return note;
}

QString savedNote(const QString& proposed, const QString& written) {
    // Compares the whole paths, while the sentence shows only the file names.
    if (proposed == written) {
        return {};
    }
    return QStringLiteral(
               "„%1“ ist schon vorhanden und bleibt, wie es ist; die neue Textgrafik "
               "heißt „%2“.")
        .arg(QFileInfo(proposed).fileName(), QFileInfo(written).fileName());
}

}  // namespace ImportMessages
