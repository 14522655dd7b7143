#include "support/resulttexts.h"

#include "messages/filemessages.h"
#include "messages/previewmessages.h"
#include "messages/printmessages.h"

namespace ResultTexts {

QString message(const PreviewResult& result) {
    return result.problem ? PreviewMessages::message(*result.problem, result.picture.selectedPath)
                          : QString();
}

QString message(const PrintResult& result, const QString& selectedPath) {
    return result ? result.value().message : PrintMessages::message(result.error(), selectedPath);
}

PrinterSurface::Outcome outcome(const PrintResult& result, const QString& selectedPath) {
    if (result) {
        return result.value();
    }
    return {PrinterSurface::Outcome::Status::Failed, message(result, selectedPath)};
}

}  // namespace ResultTexts

void PrintTo(const PictureFile& picture, std::ostream* out) {
    *out << '"' << picture.selectedPath.toStdString() << "\" (native \""
         << picture.nativePath.toStdString() << "\")";
}

void PrintTo(const PreviewProblem& problem, std::ostream* out) {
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
    if (result.imageExtent) {
        *out << *result.imageExtent;
    } else {
        *out << "none";
    }
    *out << ", bitCounter " << result.bitCounter;
    if (result.problem) {
        *out << ", " << ResultTexts::message(result).toStdString();
    }
    *out << "}";
}
