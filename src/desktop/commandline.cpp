/*
 * Turns the command lines of the viewer and the thumbnailer into structs holding either what to
 * do, or a text and an exit code to end with. The parsers expect arguments as fromArgv makes them,
 * one Latin-1 character per byte, so that a path comes back byte for byte whatever its encoding.
 * Each parser first drops Qt's own options, then lets Parser handle syntax errors, help and
 * version, and only then checks its own options and paths. Paths go through nativePath, which also
 * reads file URIs and may refuse one. Nothing is written until print is given the outcome.
 */
#include "desktop/commandline.h"

#include "messages/commandlinemessages.h"
#include "messages/openmessages.h"
#include "printing/posterplan.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFile>
#include <QSysInfo>
#include <QUrl>

#include <cstdio>

namespace {

const QString kViewer = QStringLiteral("bildbetrachter");
const QString kThumbnailer = QStringLiteral("bildbetrachter-thumbnailer");
/// The poster's most sheets across.
constexpr int kMostSheetsAcross = PosterPlan::kMaxAcross;

// Qt's own options for a window's application, as QGuiApplication and QApplication take them
// out of argv: with a value after them, or standing alone. "--x" counts as "-x", and a value
// may also follow "=".
const QStringList kQtOptionsWithValue = {
    QStringLiteral("platform"),
    QStringLiteral("platformpluginpath"),
    QStringLiteral("platformtheme"),
    QStringLiteral("plugin"),
    QStringLiteral("qwindowgeometry"),
    QStringLiteral("geometry"),
    QStringLiteral("qwindowicon"),
    QStringLiteral("icon"),
    QStringLiteral("qwindowtitle"),
    QStringLiteral("title"),
    QStringLiteral("session"),
    QStringLiteral("display"),
    QStringLiteral("name"),
    QStringLiteral("style"),
    QStringLiteral("stylesheet"),
    QStringLiteral("qmljsdebugger"),
};
// These stand alone, so withoutQtOptions drops just the flag and leaves the argument after it in
// place.
const QStringList kQtFlags = {
    QStringLiteral("reverse"), QStringLiteral("widgetcount"), QStringLiteral("nograb"),
    QStringLiteral("dograb"),  QStringLiteral("sync"),
};

// Works on names alone, without knowing the program's own options. For example {prog, -style,
// fusion, a.dov} becomes {prog, a.dov}, and so does {prog, --style=fusion, a.dov}.
QStringList withoutQtOptions(const QStringList& arguments) {
    QStringList kept;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // The program's name stays whatever it looks like, because QCommandLineParser skips the
        // first entry of the list it is given. Arguments without a dash are paths or values and
        // are kept too.
        if (i == 0 || !argument.startsWith(QLatin1Char('-'))) {
            kept << argument;
            continue;
        }
        // After "--" everything is positional, even a file named "-style". The "--" itself is kept
        // as well, so that the parser reads the rest in the same way.
        if (argument == QLatin1String("--")) {
            kept << arguments.mid(i);
            break;
        }
        QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        const bool valueAttached = equals >= 0;
        if (valueAttached) {
            name.truncate(equals);
        }
        // The value in the next argument is skipped together with its option; with "=" the value
        // is already part of this argument. If the option comes last, i just runs past the end and
        // the loop stops.
        if (kQtOptionsWithValue.contains(name)) {
            if (!valueAttached) {
                ++i;
            }
        } else if (!kQtFlags.contains(name) || valueAttached) {
            kept << argument;
        }
    }
    return kept;
}

// Back from Latin-1 to the system's text, for a message.
QString shown(const QString& latin1) {
    // toLatin1 gives back the argument's original bytes, which are then decoded as a file name. On
    // a UTF-8 system "ü" arrives as two characters and becomes one again here.
    return QFile::decodeName(latin1.toLatin1());
}

// The part both programs share: the help and version options, and the ways a run can end before
// the program's own options are looked at. Add the program's options first, then call parse.
struct Parser {
    QCommandLineParser parser;
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("hilfe")}};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")}};
    // All spellings of the options that take a value, for instance both "s" and "size"; parseError
    // gets them to word its message.
    QStringList valueNames;

    Parser() {
        // Letters after a single dash are short options: "-nv" is "-n -v", and "-s128" is "-s"
        // with the value 128. Long names therefore need two dashes.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
        parser.addOption(help);
        parser.addOption(version);
    }

    /// An option with a value, such as "-s GRÖSSE".
    void addValueOption(const QCommandLineOption& option) {
        // Options with a value belong here rather than in parser.addOption directly, or their
        // names would be missing from valueNames. Plain flags are added to the parser directly.
        parser.addOption(option);
        valueNames << option.names();
    }

    // Parses; false with the outcome set where the program ends here.
    bool parse(const QStringList& arguments, const QString& program, const QString& usage,
               const QString& programVersion, CommandLine::Outcome& outcome) {
        // QCommandLineParser::parse only reports failure, where process would print a message and
        // exit by itself. Errors are looked at before help, so "--help" beside an unknown option
        // still ends with code 2.
        if (!parser.parse(arguments)) {
            outcome.errors = program + QStringLiteral(": ") + problem(arguments) +
                             QLatin1Char('\n') + hint(program);
            outcome.exitCode = 2;
            return false;
        }
        if (parser.isSet(help)) {
            outcome.output = usage;
            outcome.exitCode = 0;
            return false;
        }
        // Help has been dealt with by now, so "-h -v" shows the help only.
        if (parser.isSet(version)) {
            outcome.output = program + QLatin1Char(' ') + programVersion + QLatin1Char('\n');
            outcome.exitCode = 0;
            return false;
        }
        return true;
    }

    // What the parser could not take, in German.
    QString problem(const QStringList& arguments) const {
        // The parser holds the arguments in their Latin-1 form, so shown goes along to turn what
        // is quoted from them into readable text.
        return CommandLineMessages::parseError(parser, arguments, valueNames, &shown);
    }

    static QString hint(const QString& program) {
        return CommandLineMessages::helpHint(program) + QLatin1Char('\n');
    }
};

// The two-argument form of arg fills %1 and %2 in one pass, so a percent sign in the inserted list
// of kinds is not taken for a placeholder. A new "%" followed by a digit in the text would be.
QString viewerUsage() {
    // The help text stays with the options it describes.
    return QStringLiteral(
               "Aufruf: bildbetrachter [OPTION] [DATEI|ORDNER …]\n"
               "\n"
               "Zeigt Textgrafiken (%1) als Punktbild und druckt sie als\n"
               "Buchstabengitter.\n"
               "\n"
               "Argumente:\n"
               "  DATEI    eine Textgrafik: die Liste zeigt ihren Ordner, die Vorschau das Bild\n"
               "  ORDNER   ein Ordner: die Liste zeigt seine Textgrafiken\n"
               "  BILD     ein Foto, Logo oder eine Zeichnung (PNG, JPEG, GIF, BMP, WebP, TIFF,\n"
               "           SVG, PBM/PGM/PPM): der Dialog „Bild importieren …“ macht eine\n"
               "           Textgrafik daraus\n"
               "Ohne Argument zeigt die Liste den aktuellen Ordner; von mehreren zählt das "
               "erste.\n"
               "Auch eine file://-URI wird als Pfad gelesen.\n"
               "\n"
               "Optionen:\n"
               "  -n, --neues-fenster  ein Fenster für sich öffnen, auch wo auf dieser Anzeige\n"
               "                       schon eines läuft (sonst bekommt das laufende Fenster\n"
               "                       die Datei oder den Ordner und kommt nach vorn)\n"
               "\n"
               "Drucken ohne Fenster (keine Anzeige nötig):\n"
               "  bildbetrachter --pdf AUSGABE.pdf [DRUCKOPTION …] BILD\n"
               "  bildbetrachter --drucken [DRUCKOPTION …] BILD\n"
               "  --pdf AUSGABE.pdf    das Bild so drucken, wie „Drucken“ im Fenster es ohne\n"
               "                       Drucker täte, in die PDF-Datei AUSGABE.pdf (eine\n"
               "                       vorhandene bleibt, außer mit --ersetzen)\n"
               "  --drucken            auf dem Standarddrucker drucken\n"
               "  --text TEXT          der Drucktext: Buchstaben des Gitters und Bildunterschrift\n"
               "  --schrift FAMILIE    die Druckschrift (Vorgabe: Times New Roman)\n"
               "  --groesse PUNKT      die Schriftgröße in Punkt (Vorgabe: 10)\n"
               "  --stil STIL          normal, kursiv, fett oder fett+kursiv (Vorgabe: normal)\n"
               "  --postkarten         vier Postkarten auf einem Blatt\n"
               "  --plakat BLÄTTER_QUER  ein Plakat, so viele Blätter nebeneinander (1 bis %2)\n"
               "  --schnittmarken      Schnittmarken zwischen den Postkarten\n"
               "  --ersetzen           eine vorhandene PDF-Datei ersetzen\n"
               "  -h, --help, --hilfe  diese Hilfe zeigen\n"
               "  -v, --version        die Versionsnummer zeigen\n"
               "\n"
               "Im Fenster öffnet Strg+O einen anderen Ordner; eine Datei oder ein Ordner lässt "
               "sich auch\n"
               "auf das Fenster ziehen. Strg+I importiert ein Bild, Strg+G (oder ein Doppelklick\n"
               "auf das Bild) zeigt das ganze Bild zoombar, Strg+Umschalt+A druckt als Plakat,\n"
               "Strg+Q beendet; die Größe, die in die Zellen passt, setzt das Kontextmenü der\n"
               "Schriftgröße („Passende Größe“).\n")
        .arg(OpenMessages::listedKinds(), QString::number(kMostSheetsAcross));
}

// %2 and %3 come from the constants of Thumbnailer; parseThumbnailer checks against the same
// largest size, so text and check stay in step.
QString thumbnailerUsage() {
    // The help text stays with the options it describes.
    return QStringLiteral(
               "Aufruf: bildbetrachter-thumbnailer [-s GRÖSSE] EINGABE AUSGABE.png\n"
               "\n"
               "Zeichnet die Vorschau einer Textgrafik (%1), wie das\n"
               "Fenster von Bildbetrachter sie zeigt, verkleinert in ein PNG-Bild: die\n"
               "Vorschaubilder der Dateimanager.\n"
               "\n"
               "Argumente:\n"
               "  EINGABE      die Textgrafik, als Pfad oder als file://-URI\n"
               "  AUSGABE.png  die PNG-Datei, die entsteht (eine vorhandene wird ersetzt)\n"
               "\n"
               "Optionen:\n"
               "  -s, --size GRÖSSE    höchstens so viele Pixel breit und hoch, 1 bis %2, im\n"
               "                       Seitenverhältnis des Bildes (Vorgabe: %3)\n"
               "  -h, --help, --hilfe  diese Hilfe zeigen\n"
               "  -v, --version        die Versionsnummer zeigen\n"
               "\n"
               "Gezeigt wird der bedruckte Teil des Bildes mit einem schmalen Rand; ein leeres\n"
               "Bild gibt ein kleines weißes Bild. Eine Datei, die sich nicht lesen lässt oder\n"
               "keinen vollständigen Kopfsatz hat, gibt kein Bild und den Rückgabewert 1.\n")
        .arg(OpenMessages::listedKinds(), QString::number(CommandLine::Thumbnailer::kLargestSize),
             QString::number(CommandLine::Thumbnailer::kDefaultSize));
}

}  // namespace

namespace CommandLine {

// Latin-1 maps each byte to one character and back without loss. Decoding with the system's
// encoding here could damage a file name that is not valid in it, and the file could then not be
// found.
QStringList fromArgv(int argc, const char* const* argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLatin1(argv[i]);
    }
    return arguments;
}

Result<QByteArray, UriRefusal> nativePath(const QString& argument) {
    const QByteArray bytes = argument.toLatin1();
    if (!bytes.startsWith("file:")) {
        return bytes;
    }
    const QUrl url = QUrl::fromEncoded(bytes);
    // What only looks like a URI is taken as a path as it stands, since a file's name may begin
    // with "file:" too.
    if (!url.isValid() || !url.isLocalFile()) {
        return bytes;
    }
    // A host names the computer the file is on; only this one's files can be read here.
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0 &&
        host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) != 0) {
        return UriRefusal{UriRefusal::Kind::OtherHost, shown(argument), host};
    }
    // The URI's %-escapes are the path's bytes, whatever their encoding. A NUL among them would
    // end the path wherever the system reads it, so another file would be opened.
    const QByteArray path =
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    // The check has to follow the decoding: in the URI the NUL is still the three characters
    // "%00".
    if (path.contains('\0')) {
        return UriRefusal{UriRefusal::Kind::EscapedNul, shown(argument), {}};
    }
    return path;
}

// The switch has no default, so a compiler that warns about unhandled enum values points here when
// a kind is added. EscapedNul leaves the switch, and the return after it gives the function a
// value on all paths.
QString message(const UriRefusal& refusal) {
    switch (refusal.kind) {
        case UriRefusal::Kind::OtherHost:
            return CommandLineMessages::uriOfOtherHost(refusal.uri, refusal.host);
        case UriRefusal::Kind::EscapedNul:
            break;
    }
    return CommandLineMessages::uriWithNul(refusal.uri);
}

// Fills either the folder or file paths for the window or, with --pdf or --drucken, a print job.
// The struct also serves as the outcome that Parser::parse writes to, so an early return already
// carries its text and exit code.
Viewer parseViewer(const QStringList& arguments, const QString& version) {
    Viewer line;
    Parser parser;
    const QCommandLineOption newWindow(
        QStringList{QStringLiteral("n"), QStringLiteral("neues-fenster")});
    parser.parser.addOption(newWindow);
    // The value's name is read as UTF-8 because "BLÄTTER_QUER" has an umlaut; the option names are
    // plain ASCII.
    const auto valued = [](const char* name, const char* value) {
        return QCommandLineOption(QString::fromLatin1(name), {}, QString::fromUtf8(value));
    };
    const QCommandLineOption pdf = valued("pdf", "AUSGABE.pdf");
    const QCommandLineOption text = valued("text", "TEXT");
    const QCommandLineOption font = valued("schrift", "FAMILIE");
    const QCommandLineOption size = valued("groesse", "PUNKT");
    const QCommandLineOption style = valued("stil", "STIL");
    const QCommandLineOption poster = valued("plakat", "BLÄTTER_QUER");
    const QCommandLineOption toPrinter(QStringLiteral("drucken"));
    const QCommandLineOption postcards(QStringLiteral("postkarten"));
    const QCommandLineOption cutMarks(QStringLiteral("schnittmarken"));
    const QCommandLineOption replace(QStringLiteral("ersetzen"));
    for (const QCommandLineOption* option : {&pdf, &text, &font, &size, &style, &poster}) {
        parser.addValueOption(*option);
    }
    for (const QCommandLineOption* option : {&toPrinter, &postcards, &cutMarks, &replace}) {
        parser.parser.addOption(*option);
    }
    parser.parser.addPositionalArgument(QStringLiteral("DATEI|ORDNER"), {},
                                        QStringLiteral("[DATEI|ORDNER …]"));
    if (!parser.parse(withoutQtOptions(arguments), kViewer, viewerUsage(), version, line)) {
        return line;
    }
    // Returns a copy of line with the message and exit code 2. Since line.print is set only at the
    // very end of the print branch, a usage error does not carry a half-filled job.
    const auto usageError = [&](const QString& text) {
        line.errors =
            kViewer + QStringLiteral(": ") + text + QLatin1Char('\n') + Parser::hint(kViewer);
        line.exitCode = 2;
        line.paths.clear();
        return line;
    };
    const bool printing = parser.parser.isSet(pdf) || parser.parser.isSet(toPrinter);
    // Print options mean nothing to the window, so "--text Hallo bild.dov" without --pdf or
    // --drucken is refused, naming the option, instead of being quietly ignored.
    if (!printing) {
        for (const QCommandLineOption* option :
             {&text, &font, &size, &style, &poster, &postcards, &cutMarks, &replace}) {
            if (parser.parser.isSet(*option)) {
                return usageError(
                    CommandLineMessages::printOptionAlone(option->names().constFirst()));
            }
        }
    }
    line.newWindow = parser.parser.isSet(newWindow);
    if (printing) {
        if (parser.parser.isSet(pdf) && parser.parser.isSet(toPrinter)) {
            return usageError(CommandLineMessages::pdfOrPrinter());
        }
        if (parser.parser.isSet(postcards) && parser.parser.isSet(poster)) {
            return usageError(CommandLineMessages::postcardsOrPoster());
        }
        CommandPrint job;
        job.toPrinter = parser.parser.isSet(toPrinter);
        job.replace = parser.parser.isSet(replace);
        job.cutMarks = parser.parser.isSet(cutMarks);
        // Text, font, size and style are wanted as characters, not as a path's bytes, so they are
        // decoded from the system's encoding. Size and style are handed on as text and not checked
        // here.
        const auto local = [](const QString& latin1) {
            return QString::fromLocal8Bit(latin1.toLatin1());
        };
        // Each field is assigned only if its option was given; otherwise the job keeps the default
        // it was made with.
        if (parser.parser.isSet(text)) {
            job.text = local(parser.parser.value(text));
        }
        if (parser.parser.isSet(font)) {
            job.font = local(parser.parser.value(font));
        }
        if (parser.parser.isSet(size)) {
            job.size = local(parser.parser.value(size));
        }
        if (parser.parser.isSet(style)) {
            job.style = local(parser.parser.value(style));
        }
        if (parser.parser.isSet(postcards)) {
            job.kind = CommandPrint::Kind::FourPostcards;
        }
        if (parser.parser.isSet(poster)) {
            bool isNumber = false;
            job.sheetsAcross = parser.parser.value(poster).toInt(&isNumber);
            // toInt gives 0 and clears isNumber for text such as "abc" and for numbers too large
            // for an int. "1" up to the limit is accepted, "0" and "-1" are not.
            if (!isNumber || job.sheetsAcross < 1 || job.sheetsAcross > kMostSheetsAcross) {
                return usageError(CommandLineMessages::sheetsAcrossOutOfRange(
                    shown(parser.parser.value(poster)), kMostSheetsAcross));
            }
            job.kind = CommandPrint::Kind::Poster;
        }
        const QStringList files = parser.parser.positionalArguments();
        if (files.size() != 1) {
            return usageError(CommandLineMessages::notOnePicture(files.size()));
        }
        const auto picture = nativePath(files.constFirst());
        if (!picture) {
            return usageError(message(picture.error()));
        }
        job.picture = picture.value();
        // One of --pdf and --drucken is set here, never both, so a job that is not for the printer
        // does have a --pdf value. The output may be a file URI, like the picture.
        if (!job.toPrinter) {
            const auto output = nativePath(parser.parser.value(pdf));
            if (!output) {
                return usageError(message(output.error()));
            }
            job.pdf = output.value();
        }
        line.print = job;
        return line;
    }
    // One refused URI fails the whole call, and the paths gathered before it are cleared. Unlike
    // usageError, this message has no hint at the help after it.
    for (const QString& argument : parser.parser.positionalArguments()) {
        const auto path = nativePath(argument);
        if (!path) {
            line.errors =
                kViewer + QStringLiteral(": ") + message(path.error()) + QLatin1Char('\n');
            line.exitCode = 2;
            line.paths.clear();
            return line;
        }
        line.paths << path.value();
    }
    return line;
}

// Input and output are set only once all checks have passed; before that, a return carries just
// the text and exit code of the outcome.
Thumbnailer parseThumbnailer(const QStringList& arguments, const QString& version) {
    Thumbnailer line;
    Parser parser;
    const QCommandLineOption size({QStringLiteral("s"), QStringLiteral("size")}, {},
                                  QStringLiteral("GRÖSSE"));
    parser.addValueOption(size);
    // No application object takes Qt's options out of argv here (the thumbnailer makes none), so
    // they are passed over as the viewer's are.
    if (!parser.parse(withoutQtOptions(arguments), kThumbnailer, thumbnailerUsage(), version,
                      line)) {
        return line;
    }
    auto usageError = [&](const QString& text) {
        line.errors = kThumbnailer + QStringLiteral(": ") + text + QLatin1Char('\n') +
                      Parser::hint(kThumbnailer);
        line.exitCode = 2;
        return line;
    };
    // Without -s, line.size keeps its initial value. "-s 1" is the smallest size taken; "-s 0" and
    // "-s abc" end with the message, which quotes the value as typed.
    if (parser.parser.isSet(size)) {
        bool isNumber = false;
        line.size = parser.parser.value(size).toInt(&isNumber);
        if (!isNumber || line.size < 1 || line.size > Thumbnailer::kLargestSize) {
            return usageError(CommandLineMessages::sizeOutOfRange(shown(parser.parser.value(size)),
                                                                  Thumbnailer::kLargestSize));
        }
    }
    const QStringList files = parser.parser.positionalArguments();
    if (files.size() != 2) {
        return usageError(CommandLineMessages::notTwoPaths(files.size()));
    }
    // Both paths are checked before either is stored, so value() below is called only on results
    // known to hold a path. The first is the input, the second the output.
    for (const QString& file : files) {
        if (const auto path = nativePath(file); !path) {
            return usageError(message(path.error()));
        }
    }
    line.input = nativePath(files[0]).value();
    line.output = nativePath(files[1]).value();
    return line;
}

// Help and version go to stdout, errors to stderr, so the help can be piped on its own. fputs adds
// no line end; the texts bring their own. Both are converted to the system's encoding, and an
// outcome with neither text prints nothing.
void print(const Outcome& outcome) {
    if (!outcome.output.isEmpty()) {
        std::fputs(outcome.output.toLocal8Bit().constData(), stdout);
        std::fflush(stdout);
    }
    if (!outcome.errors.isEmpty()) {
        std::fputs(outcome.errors.toLocal8Bit().constData(), stderr);
    }
}

}  // namespace CommandLine
