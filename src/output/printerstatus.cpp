#include "output/printerstatus.h"

#include <cups/cups.h>

#include <QByteArray>

namespace {

QString option(cups_dest_t* dest, const char* name) {
    return QString::fromUtf8(cupsGetOption(name, dest->num_options, dest->options));
}

}  // namespace

std::optional<QString> PrinterStatus::problem(const QString& printerName) {
    // CUPS would take an empty name for its default queue, and Qt would send the job nowhere.
    if (printerName.isEmpty())
        return QStringLiteral("Es ist kein Drucker ausgewählt.");
    const QByteArray name = printerName.toUtf8();
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
    if (dest == nullptr) {
        QString reason = QString::fromUtf8(cupsLastErrorString()).trimmed();
        while (reason.endsWith(u'.'))
            reason.chop(1);
        return QStringLiteral("Der Drucker „%1“ ist nicht erreichbar (%2).")
            .arg(printerName, reason);
    }
    const QString state = option(dest, "printer-state");
    const QString accepting = option(dest, "printer-is-accepting-jobs");
    const QString message = option(dest, "printer-state-message");
    cupsFreeDests(1, dest);
    const QString detail = message.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(message);
    // IPP printer-state 5 is "stopped".
    if (state == QLatin1String("5"))
        return QStringLiteral("Der Drucker „%1“ ist angehalten%2.").arg(printerName, detail);
    if (accepting.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        return QStringLiteral("Der Drucker „%1“ nimmt keine Druckaufträge an%2.")
            .arg(printerName, detail);
    }
    return std::nullopt;
}

std::optional<QString> PrinterStatus::lastJobError(const QString& printerName) {
    if (cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE)
        return std::nullopt;
    return QStringLiteral("Der Drucker „%1“ hat den Druckauftrag abgelehnt: %2.")
        .arg(printerName, QString::fromUtf8(cupsLastErrorString()));
}
