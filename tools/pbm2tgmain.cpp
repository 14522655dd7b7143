// bb-pbm2tg: turns a netpbm bitmap into a text graphic that the viewer shows and prints.

#include "format/fileerror.h"
#include "messages/filemessages.h"
#include "outputfile.h"
#include "pbmimage.h"
#include "textgraphicwriter.h"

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

constexpr qint64 kMaxInputBytes = 64 * 1024 * 1024;

const char* const kUsage = R"(Aufruf: bb-pbm2tg [Optionen] EINGABE.pbm AUSGABE

Wandelt ein PBM-Bild (Netpbm-Bitmap, Form P1 oder P4) in eine Textgrafik um.
Die letzten drei Zeichen der Ausgabe bestimmen die Art, genau wie im Betrachter:
  dov, arb, kle (und Großschreibungen wie STY)  ein 16-Byte-Satz je Bildzeile,
                                                höchstens 128 Punkte breit
  sty, kif                                      die Zeilen zu je Zeilenbytes Bytes
                                                fortlaufend, höchstens 2040 Punkte breit

Optionen:
  -t, --titel TEXT        Titel, höchstens 8 Zeichen aus Windows-1252 (Vorgabe: leer)
  -s, --stempel TT.MM.JJ  Stempel aus drei zweistelligen Zahlen (Vorgabe: heutiges Datum)
  -l, --lage ZEICHEN      H zeigt das Bild aufrecht; jedes andere Zeichen zeigt es um eine
                          Vierteldrehung gegen den Uhrzeigersinn gedreht (Vorgabe: H)
  -a, --aufrecht          bei gedrehter Lage das Bild vorab im Uhrzeigersinn drehen, so
                          dass es in der Vorschau aufrecht steht
  -z, --zeilenbytes N     Bytes je Zeile im Kopfsatz, 1 bis 255 (Vorgabe: 16 bei einem
                          Satz je Zeile, sonst die Bildbreite in Bytes)
  -f, --force             eine vorhandene Ausgabedatei ersetzen
  -h, --hilfe             diese Hilfe zeigen

Die Ausgabe wird erst in eine temporäre Datei daneben geschrieben und dann umbenannt;
eine vorhandene Datei bleibt ohne --force unverändert.
)";

void printError(const QString& text) {
    std::fprintf(stderr, "bb-pbm2tg: %s\n", text.toLocal8Bit().constData());
}

int usageError(const QString& text) {
    printError(text);
    std::fprintf(stderr, "Mit „bb-pbm2tg --hilfe“ erscheint eine Übersicht der Optionen.\n");
    return 2;
}

/// The whole input file, or a German message naming it.
std::optional<QByteArray> readInput(const QString& path, QString* error) {
    const QByteArray nativePath = QFile::encodeName(path);
    const int fd = ::open(nativePath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error =
            FileMessages::message(FileError::fromErrno(FileError::Kind::OpenFailed, errno), path);
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        *error = FileMessages::message(FileError::notRegular(info.st_mode), path);
        ::close(fd);
        return std::nullopt;
    }
    if (info.st_size > kMaxInputBytes) {
        *error = QStringLiteral(
                     "Die Datei „%1“ ist größer als 64 MiB; so große Bilder fasst "
                     "keine Textgrafik.")
                     .arg(path);
        ::close(fd);
        return std::nullopt;
    }
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            *error = FileMessages::message(FileError::fromErrno(FileError::Kind::ReadFailed, errno),
                                           path);
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        bytes.append(buffer, n);
        if (bytes.size() > kMaxInputBytes) {
            *error = QStringLiteral("Die Datei „%1“ ist größer als 64 MiB.").arg(path);
            ::close(fd);
            return std::nullopt;
        }
    }
    ::close(fd);
    return bytes;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);

    TextGraphicWriter::Options options;
    std::optional<std::array<std::uint8_t, 3>> stamp;
    bool force = false;
    QStringList files;
    bool optionsEnded = false;

    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString argument = arguments[i];
        if (optionsEnded || !argument.startsWith(QLatin1Char('-')) || argument == "-") {
            files << argument;
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        std::optional<QString> inlineValue;
        if (argument.startsWith("--") && argument.contains(QLatin1Char('='))) {
            inlineValue = argument.section(QLatin1Char('='), 1);
            argument = argument.section(QLatin1Char('='), 0, 0);
        }
        const auto takeValue = [&](QString* value) {
            if (inlineValue) {
                *value = *inlineValue;
                return true;
            }
            if (i + 1 >= arguments.size()) {
                return false;
            }
            *value = arguments[++i];
            return true;
        };
        const auto isOption = [&](const char* shortName, const char* longName) {
            return argument == QLatin1String(shortName) || argument == QLatin1String(longName);
        };
        const bool takesValue = isOption("-t", "--titel") || isOption("-s", "--stempel") ||
                                isOption("-l", "--lage") || isOption("-z", "--zeilenbytes");
        if (!takesValue && inlineValue) {
            return usageError(QStringLiteral("Die Option „%1“ nimmt keinen Wert.").arg(argument));
        }
        QString value;
        if (takesValue && !takeValue(&value)) {
            return usageError(QStringLiteral("Der Option „%1“ fehlt ihr Wert.").arg(argument));
        }

        if (isOption("-h", "--hilfe") || argument == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (isOption("-f", "--force")) {
            force = true;
        } else if (isOption("-a", "--aufrecht")) {
            options.uprightOnScreen = true;
        } else if (isOption("-t", "--titel")) {
            options.title = value;
        } else if (isOption("-s", "--stempel")) {
            stamp = TextGraphicWriter::parseStamp(value);
            if (!stamp) {
                return usageError(QStringLiteral("Der Stempel „%1“ ist nicht von der Form "
                                                 "TT.MM.JJ (drei zweistellige Zahlen).")
                                      .arg(value));
            }
        } else if (isOption("-l", "--lage")) {
            const auto byte =
                value.size() == 1 ? TextGraphicWriter::encodeCharacter(value[0]) : std::nullopt;
            if (!byte) {
                return usageError(QStringLiteral("Die Lage „%1“ ist kein einzelnes Zeichen aus "
                                                 "Windows-1252; H steht für aufrecht.")
                                      .arg(value));
            }
            options.orientation = *byte;
        } else if (isOption("-z", "--zeilenbytes")) {
            bool ok = false;
            const int rowBytes = value.toInt(&ok);
            if (!ok || rowBytes < 1 || rowBytes > 255) {
                return usageError(QStringLiteral("Die Zahl der Bytes je Zeile „%1“ ist keine "
                                                 "ganze Zahl von 1 bis 255.")
                                      .arg(value));
            }
            options.rowBytes = rowBytes;
        } else {
            return usageError(QStringLiteral("Die Option „%1“ ist unbekannt.").arg(argument));
        }
    }

    if (files.size() != 2) {
        return usageError(files.size() < 2
                              ? QStringLiteral("Es fehlen Eingabe und Ausgabe.")
                              : QStringLiteral("Es sind mehr als zwei Dateien angegeben."));
    }
    const QString& input = files[0];
    const QString& output = files[1];

    options.kind = output.right(3);
    if (!TextGraphicWriter::isKnownKind(options.kind)) {
        return usageError(QStringLiteral("Die Ausgabe „%1“ endet nicht auf dov, arb, sty, kle "
                                         "oder kif; der Betrachter zeigt sie so nicht an.")
                              .arg(output));
    }
    options.stamp = stamp.value_or(TextGraphicWriter::todayStamp());

    QString error;
    const auto bytes = readInput(input, &error);
    if (!bytes) {
        printError(error);
        return 1;
    }
    const PbmReadResult picture = PbmImage::parse(*bytes);
    if (!picture.image) {
        printError(QStringLiteral("Die Datei „%1“ ist kein lesbares PBM-Bild. %2")
                       .arg(input, picture.error));
        return 1;
    }
    const TextGraphicWriter::Result graphic = TextGraphicWriter::build(*picture.image, options);
    if (!graphic.ok()) {
        printError(QStringLiteral("Aus „%1“ lässt sich „%2“ nicht machen. %3")
                       .arg(input, output, graphic.error));
        return 1;
    }
    if (const auto writeError = OutputFile::write(output, graphic.bytes, force)) {
        printError(*writeError);
        return 1;
    }
    return 0;
}
