#include "messages/printmessages.h"

#include "messages/filemessages.h"
#include "printing/patterntext.h"
#include "printing/printfont.h"
#include "printing/printproblem.h"

namespace PrintMessages {

QString message(const PrintProblem& problem, const QString& selectedPath) {
    switch (problem.kind) {
        case PrintProblem::Kind::NoPicture:
            return QStringLiteral(
                "Es ist keine Bilddatei ausgewählt. Bitte zuerst eine Datei in der Liste "
                "anklicken.");
        case PrintProblem::Kind::TextTooLong:
            return QStringLiteral(
                       "Der Drucktext ist zu lang: Er ergibt %1 Druckzeichen (Leerzeichen als "
                       "„#“ mitgezählt), höchstens %2 sind möglich.")
                .arg(QString::number(problem.count), QString::number(PatternText::kMaxLength));
        case PrintProblem::Kind::SizeNotPositive:
            return QStringLiteral(
                       "Die Schriftgröße „%1“ ist keine Zahl über 0. Bitte eine Größe in Punkt "
                       "wählen, zum Beispiel 10.")
                .arg(problem.sizeText);
        case PrintProblem::Kind::SizeTooLarge:
            return QStringLiteral(
                       "Die Schriftgröße „%1“ ist zu groß: höchstens %2 Punkt sind möglich.")
                .arg(problem.sizeText, QString::number(PrintFont::kMaxSize));
        case PrintProblem::Kind::File:
            return FileMessages::message(problem.file, selectedPath);
        case PrintProblem::Kind::Printer:
            break;
    }
    return problem.printerMessage.isEmpty()
               ? QStringLiteral("Der Drucker hat einen Fehler gemeldet.")
               : problem.printerMessage;
}

}  // namespace PrintMessages
