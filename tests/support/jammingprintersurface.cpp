/*
 * Counts Print calls and arms the base class's failure once.
 */
#include "support/jammingprintersurface.h"

#include <utility>

JammingPrinterSurface::JammingPrinterSurface(int failingPrint, QString message)
    : failingPrint_(failingPrint), message_(std::move(message)) {}

void JammingPrinterSurface::Print(const QString& text) {
    if (++prints_ == failingPrint_) {
        // Armed before the base Print, which takes it up in this same call.
        failFromNextPrint(message_);
    }
    RecordingPrinterSurface::Print(text);
}
