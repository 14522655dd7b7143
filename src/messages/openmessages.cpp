/*
 * Explains why a file is not in the list and names the extensions that are, taken from KindTag so
 * that text and table agree.
 */
#include "messages/openmessages.h"

#include "format/fileerror.h"
#include "format/kindtag.h"
#include "format/opentarget.h"
#include "messages/filemessages.h"

#include <QFile>
#include <QStringList>

#include <sys/stat.h>

namespace OpenMessages {

QString listedKinds() {
    QStringList kinds;
    for (const char* extension : KindTag::kListedExtensions) {
        kinds << QLatin1Char('.') + QLatin1String(extension);
    }
    // Taken off so that "und" instead of a comma stands before it; this needs at least one
    // extension.
    const QString last = kinds.takeLast();
    return kinds.join(QStringLiteral(", ")) + QStringLiteral(" und ") + last;
}

QString unlisted(const OpenTarget& target) {
    // Stays empty or ends in a space, as the next sentence follows directly. The file type is
    // tested first, so a hidden folder is explained as a folder.
    QString why;
    if (!S_ISREG(target.mode)) {
        why = FileMessages::reason(FileError::notRegular(target.mode)) + QLatin1Char(' ');
    } else if (target.nativeName.startsWith('.')) {
        why = QStringLiteral("Dateien, deren Name mit einem Punkt beginnt, sind verborgen. ");
    }
    return QStringLiteral(
               "„%1“ steht nicht in der Liste. %2Bildbetrachter zeigt Textgrafiken mit den "
               "Endungen %3.")
        .arg(QFile::decodeName(target.nativePath()), why, listedKinds());
}

}  // namespace OpenMessages
