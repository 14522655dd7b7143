// bb-pbm2tg: turns a netpbm bitmap into a text graphic that the viewer shows and prints.

#include "commandline.h"
#include "format/fileerror.h"
#include "format/wholefile.h"
#include "messages/filemessages.h"
#include "messages/toolmessages.h"
#include "pbmimage.h"
#include "textgraphicwriter.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// 64 MiB, that is 67,108,864 bytes. A plain bitmap spends at least one byte on each dot, so this
// also caps it at about 67 million dots; a raw one packs eight dots into a byte.
constexpr qint64 kMaxInputBytes = 64 * 1024 * 1024;

// Part of the help text: what the tool does.
const char* const kAbout =
    R"(Wandelt ein PBM-Bild (Netpbm-Bitmap, Form P1 oder P4) in eine Textgrafik um.
Die letzten drei Zeichen der Ausgabe bestimmen die Art, genau wie im Betrachter:
  dov, arb, kle (und Großschreibungen wie STY)  ein 16-Byte-Satz je Bildzeile,
                                                höchstens 128 Punkte breit
  sty, kif                                      die Zeilen zu je Zeilenbytes Bytes
                                                fortlaufend, höchstens 2040 Punkte breit
)";

// Part of the help text: how the output is written.
const char* const kAfterOptions =
    R"(Die Ausgabe wird erst in eine temporäre Datei daneben geschrieben und dann umbenannt;
eine vorhandene Datei bleibt ohne --force unverändert.
)";

using CommandLine::printError;
using CommandLine::program;
using CommandLine::usageError;

/// The whole input file, or a German message naming it.
std::optional<QByteArray> readInput(const QString& path, QString* error) {
    // Too much data and a failing file are different problems with different wording, so the kind
    // is looked at before a message is chosen. `error` must point to a string and is written only
    // when the result is empty.
    auto read = WholeFile::read(QFile::encodeName(path), kMaxInputBytes);
    if (!read) {
        const WholeFile::Problem& problem = read.error();
        *error = problem.kind == WholeFile::Problem::Kind::TooLarge
                     ? ToolMessages::inputTooLarge(path, problem.beforeReading)
                     : FileMessages::message(problem.file, path);
        return std::nullopt;
    }
    // The result is no longer needed, so it is given up as an rvalue and the bytes can be moved
    // out instead of copied.
    return std::move(read).value();
}

}  // namespace

int main(int argc, char* argv[]) {
    // Has to exist before parseOrEnd, which reads the arguments and the program's name from it.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(BB_VERSION));

    // help texts begin: the options and what they do
    const QCommandLineOption titleOption(
        {QStringLiteral("t"), QStringLiteral("titel")},
        QStringLiteral("Titel, höchstens 8 Zeichen aus Windows-1252 (Vorgabe: leer)"),
        QStringLiteral("TEXT"));
    // The parser hands the value over as plain text; its form is checked by parseStamp after
    // parsing.
    const QCommandLineOption stampOption(
        {QStringLiteral("s"), QStringLiteral("stempel")},
        QStringLiteral("Stempel aus drei zweistelligen Zahlen (Vorgabe: heutiges Datum)"),
        QStringLiteral("TT.MM.JJ"));
    // Takes any single character that can be encoded, not just H. Length and encoding are checked
    // below.
    const QCommandLineOption orientationOption(
        {QStringLiteral("l"), QStringLiteral("lage")},
        QStringLiteral("H zeigt das Bild aufrecht; jedes andere Zeichen zeigt es um eine\n"
                       "Vierteldrehung gegen den Uhrzeigersinn gedreht (Vorgabe: H)"),
        QStringLiteral("ZEICHEN"));
    const QCommandLineOption uprightOption(
        {QStringLiteral("a"), QStringLiteral("aufrecht")},
        QStringLiteral("bei gedrehter Lage das Bild vorab im Uhrzeigersinn drehen, so\n"
                       "dass es in der Vorschau aufrecht steht"));
    // The default depends on the kind of output, so main sets options.rowBytes only when this
    // option is given.
    const QCommandLineOption rowBytesOption(
        {QStringLiteral("z"), QStringLiteral("zeilenbytes")},
        QStringLiteral("Bytes je Zeile im Kopfsatz, 1 bis 255 (Vorgabe: 16 bei einem\n"
                       "Satz je Zeile, sonst die Bildbreite in Bytes)"),
        QStringLiteral("N"));
    // Without a value name this is a switch, so the argument after -f is read as a file name and
    // not as its value.
    const QCommandLineOption forceOption({QStringLiteral("f"), QStringLiteral("force")},
                                         QStringLiteral("eine vorhandene Ausgabedatei ersetzen"));
    // help texts end
    const QCommandLineOption helpOption = CommandLine::helpOption();
    const QCommandLineOption versionOption = CommandLine::versionOption();
    // Sets the order of the help lines and is also what the parser accepts, so a new option has to
    // be added here as well as declared above.
    const QList<QCommandLineOption> allOptions = {titleOption,   stampOption,    orientationOption,
                                                  uprightOption, rowBytesOption, forceOption,
                                                  helpOption,    versionOption};

    QCommandLineParser parser;
    // Anything returned here is the exit code of a finished run. The raw strings contain umlauts
    // and are therefore read explicitly as UTF-8.
    if (const auto ended = CommandLine::parseOrEnd(
            parser, allOptions,
            QStringLiteral("Aufruf: %1 [Optionen] EINGABE.pbm AUSGABE\n\n").arg(program()) +
                QString::fromUtf8(kAbout) + QStringLiteral("\nOptionen:\n") +
                CommandLine::optionLines(allOptions) + QLatin1Char('\n') +
                QString::fromUtf8(kAfterOptions))) {
        return *ended;
    }

    TextGraphicWriter::Options options;
    // An option that was not given has an empty value, which is just the default the help names,
    // so isSet need not be asked.
    options.title = parser.value(titleOption);
    options.uprightOnScreen = parser.isSet(uprightOption);
    // Stays empty until a stamp is given, so that "not given" can be told from a parsed one when
    // the default is filled in below.
    std::optional<std::array<std::uint8_t, 3>> stamp;
    if (parser.isSet(stampOption)) {
        const QString value = parser.value(stampOption);
        stamp = TextGraphicWriter::parseStamp(value);
        if (!stamp) {
            return usageError(ToolMessages::badStamp(value));
        }
    }
    if (parser.isSet(orientationOption)) {
        const QString value = parser.value(orientationOption);
        // The size counts UTF-16 units. An empty value, "HH" and a character outside the basic
        // plane, which takes two units, are refused before value[0] is read; a single character
        // without an encoding gives an empty result too.
        const auto byte =
            value.size() == 1 ? TextGraphicWriter::encodeCharacter(value[0]) : std::nullopt;
        if (!byte) {
            return usageError(ToolMessages::badOrientation(value));
        }
        options.orientation = *byte;
    }
    if (parser.isSet(rowBytesOption)) {
        const QString value = parser.value(rowBytesOption);
        bool ok = false;
        const int rowBytes = value.toInt(&ok);
        // Text that is not a whole number clears `ok`. The bounds keep the value within one byte:
        // 1 and 255 are taken, 0 and 256 are not.
        if (!ok || rowBytes < 1 || rowBytes > 255) {
            return usageError(ToolMessages::badRowBytes(value));
        }
        options.rowBytes = rowBytes;
    }
    const bool force = parser.isSet(forceOption);
    const QStringList files = parser.positionalArguments();

    // Checked before files[0] and files[1] are used, since the list holds whatever number of names
    // was typed.
    if (files.size() != 2) {
        return usageError(ToolMessages::notTwoFiles(files.size() < 2));
    }
    const QString& input = files[0];
    const QString& output = files[1];

    // The case is kept as typed. According to the help "STY" and "sty" are laid out differently,
    // so lowering the letters here would change the kind of file written.
    options.kind = output.right(3);
    if (!TextGraphicWriter::isKnownKind(options.kind)) {
        return usageError(ToolMessages::unknownOutputKind(output));
    }
    // The given stamp wins; otherwise today's date is used.
    options.stamp = stamp.value_or(TextGraphicWriter::todayStamp());

    QString error;
    // From here on a failure ends with 1: the command line was accepted, and the files or their
    // contents are at fault.
    const auto bytes = readInput(input, &error);
    if (!bytes) {
        printError(error);
        return 1;
    }
    // Either the image is there or `error` says why not, so the image has to be tested before it
    // is dereferenced below.
    const PbmReadResult picture = PbmImage::parse(*bytes);
    if (!picture.image) {
        printError(ToolMessages::notAPbmPicture(input, picture.error));
        return 1;
    }
    // The whole graphic is built in memory before the output is touched. A picture that cannot be
    // converted therefore leaves a file of that name as it was, even with --force.
    const TextGraphicWriter::Result graphic = TextGraphicWriter::build(*picture.image, options);
    if (!graphic.ok()) {
        printError(ToolMessages::cannotConvert(input, output, graphic.error));
        return 1;
    }
    // The returned value is the error message, so entering this branch means that writing failed.
    if (const auto writeError = CommandLine::writeOutput(output, graphic.bytes, force)) {
        printError(*writeError);
        return 1;
    }
    return 0;
}
