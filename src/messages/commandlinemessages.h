#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QCommandLineParser;

/// Why a command line was refused, in German: QCommandLineParser reads the options, but its own
/// error texts are English. The programs and the tools share these sentences.
namespace CommandLineMessages {

/// Why `parser` refused `arguments` (as handed to parse(), the program first), as one sentence
/// naming the option. `valueOptions` are the names of the options that take a value; `shown`
/// turns an argument as the parser saw it into the text to show (the identity by default).
QString parseError(const QCommandLineParser& parser, const QStringList& arguments,
                   const QStringList& valueOptions,
                   const std::function<QString(const QString&)>& shown = {});

/// Where the program's help is found: "Mit „bildbetrachter --help“ erscheint …".
QString helpHint(const QString& program);

/// The thumbnailer's size `typed` is no whole number from 1 to `largest`.
QString sizeOutOfRange(const QString& typed, int largest);

/// The thumbnailer was given `count` paths instead of its input and its output.
QString notTwoPaths(qsizetype count);

/// A file:// URI whose path holds "%00": the path would end there.
QString uriWithNul(const QString& uri);
/// A file:// URI that names another computer, whose files this program cannot read.
QString uriOfOtherHost(const QString& uri, const QString& host);

/// The thumbnailer's input is too short for a header record.
QString notATextGraphic(const QString& path);
/// The thumbnailer was asked to write its PNG over its own input.
QString outputIsInput(const QString& output, const QString& input);

/// The window's program found no display to open its window on.
QString noDisplay(const QString& program);

/// A print option (`option` without its dashes) given without --pdf or --drucken.
QString printOptionAlone(const QString& option);
/// Both --pdf and --drucken.
QString pdfOrPrinter();
/// Both --postkarten and --plakat.
QString postcardsOrPoster();
/// --plakat with `typed`, which is no whole number from 1 to `most`.
QString sheetsAcrossOutOfRange(const QString& typed, int most);
/// A print of `count` pictures instead of one.
QString notOnePicture(qsizetype count);
/// The PDF file `path` exists and --ersetzen was not given.
QString pdfExists(const QString& path);
/// The print of the command line ended without a complete PDF or job; `path` is the picture.
QString printNotDone(const QString& path);

}  // namespace CommandLineMessages
