#include "desktop/designfont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QString>

QFont designFont(double points) {
    // Resolved once: the installed families do not change while the program runs, and finding
    // the system's sans-serif loads a font.
    static const QString family = [] {
        const QString design = QStringLiteral("MS Sans Serif");
        if (QFontDatabase::families().contains(design, Qt::CaseInsensitive))
            return design;
        // fontconfig would hand out whatever it likes first; take the system's own sans-serif.
        QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        system.setStyleHint(QFont::SansSerif);
        return QFontInfo(system).family();
    }();
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}
