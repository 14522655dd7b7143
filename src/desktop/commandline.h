#pragma once

#include "format/result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

/// The command lines of the viewer and of its thumbnailer, with German help texts.
///
/// Arguments are taken as the system passed them, as bytes: a name that is not valid UTF-8
/// still opens. They travel through the option parser as Latin-1 texts, one character for each
/// byte, and come back byte for byte.
namespace CommandLine {

/// What a parse leaves the program to do.
struct Outcome {
    /// Set where the program ends at once with this code: 0 after the help or the version,
    /// 2 for a command line it cannot use.
    std::optional<int> exitCode;
    /// What the program writes to stdout and to stderr before it goes on or ends.
    QString output;
    QString errors;
};

/// A print without the window: `--pdf AUSGABE.pdf` or `--drucken`, with the print panel's
/// values as options.
struct CommandPrint {
    enum class Kind { SingleSheet, FourPostcards, Poster };
    /// The PDF file to write; empty with `--drucken`, which prints on the default printer.
    QByteArray pdf;
    bool toPrinter = false;
    /// Whether an existing PDF file may be replaced.
    bool replace = false;
    QString text;
    QString font = QStringLiteral("Times New Roman");
    QString size = QStringLiteral("10");
    QString style = QStringLiteral("normal");
    Kind kind = Kind::SingleSheet;
    int sheetsAcross = 2;
    bool cutMarks = false;
    QByteArray picture;
};

/// `bildbetrachter [--neues-fenster] [DATEI|ORDNER …]`, or a print of one picture.
struct Viewer : Outcome {
    /// Set where the program prints a picture and ends, without a window.
    std::optional<CommandPrint> print;
    /// The paths in the order given, in the system's encoding; the first decides.
    QList<QByteArray> paths;
    /// A window of its own even where one already runs on this display.
    bool newWindow = false;
};

/// `bildbetrachter-thumbnailer [-s GRÖSSE] EINGABE AUSGABE.png`.
struct Thumbnailer : Outcome {
    static constexpr int kDefaultSize = 128;
    static constexpr int kLargestSize = 4096;

    /// The thumbnail's largest width and height in pixels.
    int size = kDefaultSize;
    QByteArray input;
    QByteArray output;
};

/// argv, the program's name included, as Latin-1 texts.
QStringList fromArgv(int argc, const char* const* argv);

/// Why a file:// URI names no local path.
struct UriRefusal {
    enum class Kind {
        /// Its path holds an escaped NUL ("%00"), which would cut the path short.
        EscapedNul,
        /// It names a host other than this one ("file://otherhost/…").
        OtherHost,
    };
    Kind kind = Kind::EscapedNul;
    /// The URI as given, for the message.
    QString uri;
    QString host;
};

/// A path argument back as bytes. A file:// URI, as some file managers pass, becomes its local
/// path, or is refused where it names none.
Result<QByteArray, UriRefusal> nativePath(const QString& argument);

/// The German sentence for a refused URI.
QString message(const UriRefusal& refusal);

/// `arguments` as fromArgv gives them. Qt's own options for the window (-platform, -style, …),
/// which the application object takes, are no paths and are passed over.
Viewer parseViewer(const QStringList& arguments, const QString& version);
Thumbnailer parseThumbnailer(const QStringList& arguments, const QString& version);

/// Writes the outcome's texts to stdout and stderr.
void print(const Outcome& outcome);

}  // namespace CommandLine
