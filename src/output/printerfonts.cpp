/*
 * Builds the list of font families offered for printing and matches typed names against it. Names
 * from the font database pass through tidy(), and resolve() searches a list the caller hands in,
 * so it reads no database itself unless an empty name sends it on to defaultFamily().
 */
#include "output/printerfonts.h"

#include <QFontDatabase>

#include <algorithm>

QStringList PrinterFonts::families() {
    QStringList visible;
    for (const QString& family : QFontDatabase::families()) {
        if (!QFontDatabase::isPrivateFamily(family))
            visible.append(family);
    }
    return tidy(visible);
}

QStringList PrinterFonts::tidy(const QStringList& databaseNames) {
    QStringList names;
    for (QString name : databaseNames) {
        const qsizetype bracket = name.indexOf(QStringLiteral(" ["));
        // "Nimbus Roman [urw]" is cut at 12 to "Nimbus Roman"; a name that begins with the bracket
        // part is left whole rather than emptied.
        if (bracket > 0 && name.endsWith(QLatin1Char(']')))
            name.truncate(bracket);
        name = name.trimmed();
        if (!name.isEmpty())
            names.append(name);
    }
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        // Names equal but for case are ordered by exact comparison, which puts identical ones side
        // by side as std::unique needs. "Arial" and "arial" both stay.
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

QString PrinterFonts::resolve(const QString& name, const QStringList& installed) {
    const QString wanted = name.trimmed();
    if (!wanted.isEmpty()) {
        // The exact spelling is tried over the whole list first, so it wins over an earlier entry
        // that differs only in case.
        for (const QString& family : installed) {
            if (family == wanted)
                return family;
        }
        for (const QString& family : installed) {
            if (family.compare(wanted, Qt::CaseInsensitive) == 0)
                return family;
        }
        // Not installed under that name: the system substitutes as it would for any program
        // (fontconfig gives "Times New Roman" a metric-compatible serif, "Arial" a sans).
        return wanted;
    }
    return defaultFamily(installed);
}

QString PrinterFonts::defaultFamily(const QStringList& installed) {
    const QString preferred = QStringLiteral("DejaVu Sans");
    if (installed.contains(preferred))
        return preferred;
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}
