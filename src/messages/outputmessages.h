#pragma once

#include <QString>

struct PrintNote;

/// The German sentences for what the printer, the print system and the PDF files report about
/// a document (PrintNote): the surface hands back values, and they are worded here, where they
/// are shown.
namespace OutputMessages {

/// The note as one or more sentences; empty for a note of nothing.
QString text(const PrintNote& note);

/// A note on a document that reached nothing, with the sentence that says so at its end
/// ("… Es wurde nichts gedruckt."), but where there was nothing to print or the surface
/// worded the failure itself.
QString failure(const PrintNote& note);

/// What went wrong in the print system's words for an IPP `status`, for the parentheses of a
/// message: the program's own German words for the statuses it knows, else CUPS's text
/// `cupsText` quoted with the status's number.
QString cupsReason(int status, const QString& cupsText);

}  // namespace OutputMessages
