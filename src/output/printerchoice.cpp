/*
 * Takes the default printer whether or not the list holds it, else the first listed, else an empty
 * name.
 */
#include "output/printerchoice.h"

QString PrinterChoice::pick(const QString& defaultPrinter, const QStringList& available) {
    if (!defaultPrinter.isEmpty())
        return defaultPrinter;
    return available.isEmpty() ? QString() : available.first();
}
