#pragma once

#include <QString>
#include <QStringList>

/// The font families a print can use: the installed families, each named once.
namespace PrinterFonts {

/// The installed families, sorted, without foundry duplicates.
QStringList families();

/// Drops a foundry suffix ("Name [foundry]" counts as "Name"), names each family once, and
/// sorts them without regard to case.
QStringList tidy(const QStringList& databaseNames);

/// The family to ask for when text is to be drawn in the font `name`: the installed family of
/// that name (matched without regard to case, as font names are typed by hand), else the name
/// as typed, which the system then substitutes as it does for every program (Qt and
/// fontconfig); defaultFamily() for an empty name.
QString resolve(const QString& name, const QStringList& installed);

/// The family used when the chosen one is missing: DejaVu Sans where it is installed (the
/// program's packages bring it), else the system's general font.
QString defaultFamily(const QStringList& installed);

}  // namespace PrinterFonts
