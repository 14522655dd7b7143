/*
 * Gives the command-line tools one shared way to read their options, lay out their help and report
 * what went wrong. A tool's main builds its option list and calls parseOrEnd, which prints help or
 * version, or passes a refusal through parseError to usageError, or returns empty so that main
 * goes on. Texts for the terminal all leave through write. The program's name, version and
 * arguments come from the application object, so that object has to exist, with its version set,
 * before parseOrEnd runs.
 */
#include "commandline.h"

#include "format/safefile.h"
#include "messages/commandlinemessages.h"
#include "messages/filemessages.h"
#include "messages/toolmessages.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace {

/// An option's name as typed: one dash before a letter, two before a word.
QString dashed(const QString& name) {
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// Used for measuring as well as for printing in optionLines, so both see the same text. An option
// with the names b and breite and the value N gives "-b, --breite N"; a switch has no value name
// and ends after its last name.
QString namesAndValue(const QCommandLineOption& option) {
    QStringList names;
    for (const QString& name : option.names()) {
        names << dashed(name);
    }
    QString text = names.join(QStringLiteral(", "));
    if (!option.valueName().isEmpty()) {
        text += QLatin1Char(' ') + option.valueName();
    }
    return text;
}

}  // namespace

namespace CommandLine {

QCommandLineOption helpOption() {
    // A help text: it stays with the option.
    return QCommandLineOption(
        {QStringLiteral("h"), QStringLiteral("hilfe"), QStringLiteral("help")},
        QStringLiteral("diese Hilfe zeigen"));
}

QCommandLineOption versionOption() {
    // A help text: it stays with the option.
    return QCommandLineOption({QStringLiteral("v"), QStringLiteral("version")},
                              QStringLiteral("die Versionsnummer zeigen"));
}

QString versionLine(const QString& program, const QString& version) {
    return program + QLatin1Char(' ') + version + QLatin1Char('\n');
}

// Goes over the options twice, because the column of the descriptions depends on the longest
// entry. With "-s, --stempel TT.MM.JJ" as the longest (22 characters), width becomes 24, and with
// the indent of two each description line starts after 26 characters.
QString optionLines(const QList<QCommandLineOption>& options) {
    qsizetype width = 0;
    for (const QCommandLineOption& option : options) {
        width = std::max(width, namesAndValue(option).size());
    }
    width += 2;
    QString text;
    for (const QCommandLineOption& option : options) {
        // Splitting an empty description still gives one empty line, so lines.front() exists for
        // each option.
        const QStringList lines = option.description().split(QLatin1Char('\n'));
        text += QStringLiteral("  ") + namesAndValue(option).leftJustified(width) + lines.front() +
                QLatin1Char('\n');
        for (qsizetype i = 1; i < lines.size(); ++i) {
            text += QString(width + 2, QLatin1Char(' ')) + lines[i] + QLatin1Char('\n');
        }
    }
    return text;
}

QString parseError(const QCommandLineParser& parser, const QStringList& arguments,
                   const QList<QCommandLineOption>& options) {
    // Collects each spelling of the options that take a value; switches are left out.
    QStringList valueOptions;
    for (const QCommandLineOption& option : options) {
        if (!option.valueName().isEmpty()) {
            valueOptions << option.names();
        }
    }
    return CommandLineMessages::parseError(parser, arguments, valueOptions);
}

std::optional<QString> writeOutput(const QString& path, QByteArrayView data, bool force) {
    const QByteArray nativePath = QFile::encodeName(path);
    const auto written = SafeFile::write(
        nativePath, data, force ? SafeFile::Existing::Replace : SafeFile::Existing::Keep);
    if (written) {
        return std::nullopt;
    }
    const int error = written.error().systemError;
    // A folder may show up under either code, so lstat decides. It looks at the name itself and
    // does not follow a symbolic link, so a link to a folder is not reported as a folder. If lstat
    // fails, the message follows from the error code alone.
    if (error == EEXIST || error == EISDIR) {
        struct stat info {};
        if (::lstat(nativePath.constData(), &info) == 0 && S_ISDIR(info.st_mode)) {
            return ToolMessages::folderInTheWay(path);
        }
    }
    if (error == EEXIST) {
        return ToolMessages::outputExists(path);
    }
    return FileMessages::message(written.error(), path);
}

void write(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
}

QString program() {
    return QCoreApplication::applicationName();
}

void printError(const QString& text) {
    write(stderr, program() + QStringLiteral(": ") + text + QLatin1Char('\n'));
}

std::optional<int> parseOrEnd(QCommandLineParser& parser, const QList<QCommandLineOption>& options,
                              const QString& help) {
    parser.addOptions(options);
    const QStringList arguments = QCoreApplication::arguments();
    // parse() only returns false on a bad command line, whereas process() would print Qt's own
    // text and end the program.
    const bool parsed = parser.parse(arguments);
    // Asked before `parsed` is looked at, so help is shown even beside an unknown option. It also
    // comes before the version: with both given, only the help is printed.
    if (parser.isSet(helpOption().names().constFirst())) {
        write(stdout, help);
        return 0;
    }
    if (parser.isSet(versionOption().names().constFirst())) {
        write(stdout, versionLine(program(), QCoreApplication::applicationVersion()));
        return 0;
    }
    if (!parsed) {
        return usageError(parseError(parser, arguments, options));
    }
    return std::nullopt;
}

// Returns the code instead of exiting, so that main can write "return usageError(...)" and its
// objects are still destroyed.
int usageError(const QString& text) {
    printError(text);
    write(stderr, ToolMessages::helpHint(program()) + QLatin1Char('\n'));
    return 2;
}

}  // namespace CommandLine
