// bb-img2tg: imports a photo, logo or drawing into a text graphic, as the window's import
// dialog does: scaled to a width in dots, rows that keep the printed proportions, a threshold
// and a dithering.

#include "commandline.h"
#include "imaging/imageimport.h"
#include "imaging/importsaver.h"
#include "imaging/textgraphicencoder.h"
#include "messages/importmessages.h"
#include "messages/toolmessages.h"
#include "textgraphicwriter.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStringList>

#include <cstdio>
#include <optional>

namespace {

// help texts begin: what the program does and its options
const char* const kAbout =
    R"(Wandelt ein Bild (PNG, JPEG, GIF, BMP, WebP, TIFF, SVG, PBM/PGM/PPM und was die
Bildleser des Systems sonst lesen) in eine Textgrafik um, wie es „Bild importieren …“
im Betrachter tut; ohne Optionen mit dessen ersten Vorgaben. Die letzten drei Zeichen der
Ausgabe bestimmen die Art:
  dov, arb, kle  ein 16-Byte-Satz je Bildzeile, höchstens 128 Punkte breit
  sty, kif       fortlaufende Zeilen, höchstens 2040 Punkte breit
)";

// Stands below the option lines in the help. It tells why this tool has no option for replacing a
// file: a taken name leads to another name, not to a refusal.
const char* const kAfterOptions =
    R"(Eine vorhandene Datei wird nie ersetzt: Ist der Name vergeben, erhält die neue Textgrafik
den nächsten freien („bild-2.sty“ …), und das wird gesagt. Geschrieben wird ganz oder gar
nicht.
)";

using CommandLine::printError;
using CommandLine::program;
using CommandLine::usageError;

// The spellings must agree with the help text of ditheringOption in main. The comparison is exact,
// so "Atkinson" with a capital letter gives an empty result, which main answers with a usage
// error.
std::optional<Dithering> ditheringNamed(const QString& name) {
    if (name == QLatin1String("keins")) {
        return Dithering::None;
    }
    if (name == QLatin1String("floyd-steinberg")) {
        return Dithering::FloydSteinberg;
    }
    if (name == QLatin1String("atkinson")) {
        return Dithering::Atkinson;
    }
    if (name == QLatin1String("geordnet")) {
        return Dithering::Ordered8x8;
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char* argv[]) {
    // SVG text needs fonts, and fonts a platform; none needs a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // The platform is chosen while QGuiApplication is constructed, so the variable has to be
        // set before that. A platform named by the user stays; an empty variable counts as not
        // set.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Has to exist before parseOrEnd, which takes the arguments from it. Qt removes the options
    // meant for itself, such as -platform, so the tool's parser does not see them.
    QGuiApplication app(argc, argv);
    // parseOrEnd prints this for --version, so it is set before parsing.
    QCoreApplication::setApplicationVersion(QStringLiteral(BB_VERSION));

    // The last string is the value name. It makes the parser expect a value, and it appears after
    // the names in the help; the value itself stays text until it is checked below.
    const QCommandLineOption widthOption(
        {QStringLiteral("b"), QStringLiteral("breite")},
        QStringLiteral("Breite in Punkten (Vorgabe: die des Bildes, höchstens 256;\n"
                       "dov, arb, kle: 1 bis 128, sty, kif: 1 bis 2040)"),
        QStringLiteral("N"));
    // Has no value name and is therefore a switch. It is worded as the exception, so its meaning
    // is turned round when it goes into keepPrintedAspect.
    const QCommandLineOption pixelRowsOption(
        {QStringLiteral("p"), QStringLiteral("pixelzeilen")},
        QStringLiteral("Seitenverhältnis für den Druck nicht erhalten: die Zeilen\n"
                       "folgen dem Maßstab der Breite (quadratische Punkte am Schirm)"));
    const QCommandLineOption thresholdOption(
        {QStringLiteral("w"), QStringLiteral("schwelle")},
        QStringLiteral("Schwellwert 0 bis 255 oder „auto“ (Vorgabe: auto, nach Otsu)"),
        QStringLiteral("N"));
    const QCommandLineOption ditheringOption(
        {QStringLiteral("r"), QStringLiteral("raster")},
        QStringLiteral("keins, floyd-steinberg, atkinson oder geordnet (8 × 8)\n"
                       "(Vorgabe: floyd-steinberg)"),
        QStringLiteral("ART"));
    const QCommandLineOption invertOption({QStringLiteral("u"), QStringLiteral("umkehren")},
                                          QStringLiteral("helle Teile drucken statt dunkler"));
    const QCommandLineOption orientationOption(
        {QStringLiteral("l"), QStringLiteral("lage")},
        QStringLiteral("H zeigt das Bild aufrecht, Q um eine Vierteldrehung gedreht\n"
                       "(Vorgabe: H)"),
        QStringLiteral("H|Q"));
    // Without this option settings.title stays unset, which is later used to tell a typed title
    // from one made from the file name.
    const QCommandLineOption titleOption(
        {QStringLiteral("t"), QStringLiteral("titel")},
        QStringLiteral("Titel, 8 Zeichen aus Windows-1252 (Vorgabe: der Dateiname)"),
        QStringLiteral("TEXT"));
    const QCommandLineOption stampOption(
        {QStringLiteral("s"), QStringLiteral("stempel")},
        QStringLiteral("Stempel aus drei zweistelligen Zahlen (Vorgabe: heutiges Datum)"),
        QStringLiteral("TT.MM.JJ"));
    // help texts end
    const QCommandLineOption helpOption = CommandLine::helpOption();
    const QCommandLineOption versionOption = CommandLine::versionOption();
    // The same list feeds the parser and the help, so an option left out here would be neither
    // accepted nor shown. Its order is the order of the help lines. The help and version options
    // have to be in it because parseOrEnd asks the parser for them.
    const QList<QCommandLineOption> allOptions = {
        widthOption,       pixelRowsOption, thresholdOption, ditheringOption, invertOption,
        orientationOption, titleOption,     stampOption,     helpOption,      versionOption};

    QCommandLineParser parser;
    // The help is put together on each run, whether it is needed or not. A result means the run is
    // over, with 0 after help or version and 2 after a refused command line; an empty one lets
    // main go on.
    if (const auto ended = CommandLine::parseOrEnd(
            parser, allOptions,
            QStringLiteral("Aufruf: %1 [Optionen] EINGABE AUSGABE\n\n").arg(program()) +
                QString::fromUtf8(kAbout) + QStringLiteral("\nOptionen:\n") +
                CommandLine::optionLines(allOptions) + QLatin1Char('\n') +
                QString::fromUtf8(kAfterOptions))) {
        return *ended;
    }

    // Starts with the defaults of ImportSettings. Most options below overwrite a field only when
    // they were given, so those defaults hold for whatever the user leaves out.
    ImportSettings settings;
    if (parser.isSet(widthOption)) {
        bool ok = false;
        const int width = parser.value(widthOption).toInt(&ok);
        // "12x", an empty text and a number beyond int all clear `ok`. Only the lower bound is
        // tested here, since the upper one depends on the kind of output, which is not read until
        // further down.
        if (!ok || width < 1) {
            return usageError(ToolMessages::badWidth(parser.value(widthOption)));
        }
        settings.width = width;
    }
    settings.keepPrintedAspect = !parser.isSet(pixelRowsOption);
    if (parser.isSet(thresholdOption)) {
        const QString value = parser.value(thresholdOption);
        // "auto" leaves settings.threshold as it is and so has the same effect as leaving the
        // option out.
        if (value != QLatin1String("auto")) {
            bool ok = false;
            const int threshold = value.toInt(&ok);
            // Both ends belong to the range: 0 and 255 are taken, 256 is refused.
            if (!ok || threshold < 0 || threshold > 255) {
                return usageError(ToolMessages::badThreshold(value));
            }
            settings.threshold = threshold;
        }
    }
    if (parser.isSet(ditheringOption)) {
        const auto dithering = ditheringNamed(parser.value(ditheringOption));
        if (!dithering) {
            return usageError(ToolMessages::unknownDithering(parser.value(ditheringOption)));
        }
        settings.dithering = *dithering;
    }
    settings.invert = parser.isSet(invertOption);
    if (parser.isSet(orientationOption)) {
        const QString value = parser.value(orientationOption);
        // Only these two texts pass, in capitals, so the value is exactly one ASCII character long
        // when its first character is narrowed to a char below.
        if (value != QLatin1String("H") && value != QLatin1String("Q")) {
            return usageError(ToolMessages::neitherHNorQ(parser.value(orientationOption)));
        }
        settings.orientation = static_cast<char>(value[0].unicode());
    }
    if (parser.isSet(titleOption)) {
        settings.title = parser.value(titleOption);
    }
    // Today's date is the default and is replaced only once a given stamp has been parsed. A stamp
    // that cannot be parsed ends the run before the input is opened.
    std::array<std::uint8_t, 3> stamp = TextGraphicEncoder::todayStamp();
    if (parser.isSet(stampOption)) {
        const auto parsedStamp = TextGraphicWriter::parseStamp(parser.value(stampOption));
        if (!parsedStamp) {
            return usageError(ToolMessages::badStamp(parser.value(stampOption)));
        }
        stamp = *parsedStamp;
    }

    const QStringList files = parser.positionalArguments();
    // Exactly an input and an output are needed. The flag tells the message whether there were too
    // few names or too many.
    if (files.size() != 2) {
        return usageError(ToolMessages::notTwoFiles(files.size() < 2));
    }
    const QString& input = files[0];
    const QString& output = files[1];
    // Takes the last three characters, not what follows a dot: "bild.sty" gives "sty", and so does
    // "bildsty". A name shorter than three characters is taken whole and then has to pass
    // isKnownKind.
    settings.kind = output.right(3);
    if (!TextGraphicWriter::isKnownKind(settings.kind)) {
        return usageError(ToolMessages::unknownOutputKind(output));
    }

    // The command line is accepted from here on, so failures now end with 1 and without the hint
    // at the help, unlike the usage errors above.
    auto import = ImageImport::open(input);
    if (!import) {
        printError(ImportMessages::message(import.error(), input));
        return 1;
    }
    // The returned value is the error, so an empty one means success. The settings have to be
    // applied before the title and the bytes are asked for below.
    if (const auto error = import.value().update(settings)) {
        printError(ImportMessages::message(*error, input));
        return 1;
    }
    const ImportTitle title = import.value().title();
    // A shortened title is mentioned only if the user typed it; one taken from a long file name is
    // cut without a word. Replaced characters are passed on in both cases.
    const QString titleNote = ImportMessages::titleNote(title.text(), title.replaced(),
                                                        title.cut() && settings.title.has_value());
    if (!titleNote.isEmpty()) {
        // This is a note and not a failure: it goes to stderr, and the run continues and can still
        // end with 0.
        printError(titleNote);
    }
    // The input has been converted by now, so a failure here concerns the output, and the message
    // names that file instead of the input.
    const auto written = ImportSaver::save(output, import.value().bytes(stamp));
    if (!written) {
        printError(ImportMessages::message(written.error(), output));
        return 1;
    }
    // save may have used another name than the one asked for, so its result is compared with
    // `output` in the note. An empty note means there is nothing to tell.
    const QString savedNote = ImportMessages::savedNote(output, written.value());
    if (!savedNote.isEmpty()) {
        printError(savedNote);
    }
    return 0;
}
