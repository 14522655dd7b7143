/*
 * Puts the results of previews and prints into words for the tests, using the program's own
 * message functions. message and said return the bare text; completed, printed and mentions wrap a
 * check in a GoogleTest assertion whose failure explains itself; the PrintTo overloads show these
 * types when GoogleTest prints a value.
 */
#include "support/resulttexts.h"

#include "messages/filemessages.h"
#include "messages/outputmessages.h"
#include "messages/previewmessages.h"
#include "messages/printmessages.h"

namespace ResultTexts {

QString message(const PreviewResult& result) {
    // The text is empty exactly when there is no problem to report on this path, so a test can
    // compare it with an empty string.
    return result.problem ? PreviewMessages::message(*result.problem, result.picture.selectedPath)
                          : QString();
}

QString message(const PrintResult& result, const QString& selectedPath) {
    // A result with a value is not yet a success: its outcome has a status of its own, and the
    // text may describe a failed print.
    return result ? PrintMessages::outcome(result.value())
                  : PrintMessages::message(result.error(), selectedPath);
}

QString said(const PrinterSurface::Outcome& outcome) {
    return PrintMessages::outcome(outcome);
}

QString said(const PrintNote& failure) {
    return OutputMessages::failure(failure);
}

testing::AssertionResult completed(const PreviewResult& result) {
    if (!result.problem) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "the preview stopped: " << message(result).toStdString();
}

testing::AssertionResult printed(const PrintResult& result, const QString& selectedPath) {
    if (!result) {
        return testing::AssertionFailure()
               << "the print stopped: " << message(result, selectedPath).toStdString();
    }
    // Holding a value only means that the print came to an outcome. Any status but Printed fails
    // here, with its number and its text in the message.
    if (result.value().status != PrinterSurface::Outcome::Status::Printed) {
        return testing::AssertionFailure()
               << "the printer's status " << static_cast<int>(result.value().status) << ": "
               << PrintMessages::outcome(result.value()).toStdString();
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult mentions(const QString& message, const QString& path,
                                  const QStringList& parts) {
    QStringList missing;
    // The path is looked for like any other part. The loop does not stop at the first gap, so one
    // failure lists everything that is missing. An empty part counts as found, since every string
    // contains it.
    for (const QString& part : QStringList{path} + parts) {
        if (!message.contains(part)) {
            missing << part;
        }
    }
    if (missing.isEmpty()) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "\"" << message.toStdString() << "\" lacks \""
           << missing.join(QStringLiteral("\", \"")).toStdString() << "\"";
}

}  // namespace ResultTexts

// GoogleTest finds PrintTo through the namespace of the argument's type, so these overloads stand
// outside ResultTexts.
void PrintTo(const PictureFile& picture, std::ostream* out) {
    *out << '"' << picture.selectedPath.toStdString() << "\" (native \""
         << picture.nativePath.toStdString() << "\")";
}

void PrintTo(const PreviewProblem& problem, std::ostream* out) {
    // Each case returns, and there is no default, so that a compiler can warn when a kind has no
    // case. A value outside the listed kinds reaches the last line and is shown as its number.
    switch (problem.kind) {
        case PreviewProblem::Kind::File:
            *out << "File: " << FileMessages::reason(problem.file).toStdString();
            return;
        case PreviewProblem::Kind::Cancelled:
            *out << "Cancelled";
            return;
        case PreviewProblem::Kind::NoRowBytes:
            *out << "NoRowBytes";
            return;
    }
    *out << "PreviewProblem " << static_cast<int>(problem.kind);
}

void PrintTo(const PreviewResult& result, std::ostream* out) {
    *out << "{";
    PrintTo(result.picture, out);
    *out << ", lastInkBit " << result.lastInkBit << ", imageExtent ";
    // The extent is optional, and "none" keeps a missing one apart from an extent of zero.
    if (result.imageExtent) {
        *out << *result.imageExtent;
    } else {
        *out << "none";
    }
    *out << ", bitCounter " << result.bitCounter;
    // The message is added only for a preview that stopped, so the output of a completed one ends
    // with bitCounter.
    if (result.problem) {
        *out << ", " << ResultTexts::message(result).toStdString();
    }
    *out << "}";
}
