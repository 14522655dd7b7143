#pragma once

#include <QStringView>

/// The number at the start of a typed text, read the way the size list's text has always been
/// read: blanks, tabs and line feeds anywhere are dropped first; then an optional sign, digits
/// with one decimal separator ("." or ","), and an optional exponent (E or e, an optional sign,
/// digits) are taken up to the first other character. A text without a leading number is 0.
///
/// So "6,5" and "6.5" read as 6.5, "1,2,3" as 1.2, " 1 2" as 12 and "abc" as 0. A number too
/// large for a double reads as infinity, so the caller can refuse it.
namespace NumericValue {

double read(QStringView text);

}  // namespace NumericValue
