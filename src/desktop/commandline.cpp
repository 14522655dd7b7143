#include "desktop/commandline.h"

#include "messages/commandlinemessages.h"
#include "messages/openmessages.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFile>
#include <QUrl>

#include <cstdio>

namespace {

const QString kViewer = QStringLiteral("bildbetrachter");
const QString kThumbnailer = QStringLiteral("bildbetrachter-thumbnailer");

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
const QStringList kQtFlags = {
    QStringLiteral("reverse"), QStringLiteral("widgetcount"), QStringLiteral("nograb"),
    QStringLiteral("dograb"),  QStringLiteral("sync"),
};

QStringList withoutQtOptions(const QStringList& arguments) {
    QStringList kept;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (i == 0 || !argument.startsWith(QLatin1Char('-'))) {
            kept << argument;
            continue;
        }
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
    return QFile::decodeName(latin1.toLatin1());
}

struct Parser {
    QCommandLineParser parser;
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")}};
    QStringList valueNames;

    Parser() {
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
        parser.addOption(help);
        parser.addOption(version);
    }

    /// An option with a value, such as "-s GRÖSSE".
    void addValueOption(const QCommandLineOption& option) {
        parser.addOption(option);
        valueNames << option.names();
    }

    // Parses; false with the outcome set where the program ends here.
    bool parse(const QStringList& arguments, const QString& program, const QString& usage,
               const QString& programVersion, CommandLine::Outcome& outcome) {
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
        if (parser.isSet(version)) {
            outcome.output = program + QLatin1Char(' ') + programVersion + QLatin1Char('\n');
            outcome.exitCode = 0;
            return false;
        }
        return true;
    }

    // What the parser could not take, in German.
    QString problem(const QStringList& arguments) const {
        return CommandLineMessages::parseError(parser, arguments, valueNames, &shown);
    }

    static QString hint(const QString& program) {
        return CommandLineMessages::helpHint(program) + QLatin1Char('\n');
    }
};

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
               "Ohne Argument zeigt die Liste den aktuellen Ordner; von mehreren zählt das "
               "erste.\n"
               "Auch eine file://-URI wird als Pfad gelesen.\n"
               "\n"
               "Optionen:\n"
               "  -h, --help     diese Hilfe zeigen\n"
               "  -v, --version  die Versionsnummer zeigen\n"
               "\n"
               "Im Fenster öffnet Strg+O einen anderen Ordner; eine Datei oder ein Ordner lässt "
               "sich auch\n"
               "auf das Fenster ziehen.\n")
        .arg(OpenMessages::listedKinds());
}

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
               "  -s, --size GRÖSSE  höchstens so viele Pixel breit und hoch, 1 bis %2, im\n"
               "                     Seitenverhältnis der Vorschau (Vorgabe: %3)\n"
               "  -h, --help         diese Hilfe zeigen\n"
               "  -v, --version      die Versionsnummer zeigen\n")
        .arg(OpenMessages::listedKinds(), QString::number(CommandLine::Thumbnailer::kLargestSize),
             QString::number(CommandLine::Thumbnailer::kDefaultSize));
}

}  // namespace

namespace CommandLine {

QStringList fromArgv(int argc, const char* const* argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLatin1(argv[i]);
    }
    return arguments;
}

QByteArray nativePath(const QString& argument) {
    const QByteArray bytes = argument.toLatin1();
    if (bytes.startsWith("file:")) {
        const QUrl url = QUrl::fromEncoded(bytes);
        if (url.isValid() && url.isLocalFile()) {
            // The URI's %-escapes are the path's bytes, whatever their encoding.
            return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        }
    }
    return bytes;
}

Viewer parseViewer(const QStringList& arguments, const QString& version) {
    Viewer line;
    Parser parser;
    parser.parser.addPositionalArgument(QStringLiteral("DATEI|ORDNER"), {},
                                        QStringLiteral("[DATEI|ORDNER …]"));
    if (!parser.parse(withoutQtOptions(arguments), kViewer, viewerUsage(), version, line)) {
        return line;
    }
    for (const QString& argument : parser.parser.positionalArguments()) {
        line.paths << nativePath(argument);
    }
    return line;
}

Thumbnailer parseThumbnailer(const QStringList& arguments, const QString& version) {
    Thumbnailer line;
    Parser parser;
    const QCommandLineOption size({QStringLiteral("s"), QStringLiteral("size")}, {},
                                  QStringLiteral("GRÖSSE"));
    parser.addValueOption(size);
    if (!parser.parse(arguments, kThumbnailer, thumbnailerUsage(), version, line)) {
        return line;
    }
    auto usageError = [&](const QString& text) {
        line.errors = kThumbnailer + QStringLiteral(": ") + text + QLatin1Char('\n') +
                      Parser::hint(kThumbnailer);
        line.exitCode = 2;
        return line;
    };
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
    line.input = nativePath(files[0]);
    line.output = nativePath(files[1]);
    return line;
}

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
