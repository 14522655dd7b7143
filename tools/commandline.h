#pragma once

#include <QByteArrayView>
#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>

class QCommandLineParser;

/// What the command-line tools share: their options in German, and how they write their
/// output. QCommandLineParser reads the options, but its own help and error texts are English:
/// the help is laid out here from the same options, and a refused command line is worded anew.
namespace CommandLine {

/// "-h", "--hilfe" and "--help".
QCommandLineOption helpOption();

/// "-v" and "--version".
QCommandLineOption versionOption();

/// What --version prints: the program's name and `version`, on one line.
QString versionLine(const QString& program, const QString& version);

/// The help's option lines: each option's names and value, then its description, whose lines
/// (separated by "\n") stand under each other.
QString optionLines(const QList<QCommandLineOption>& options);

/// Why `parser` refused `arguments` (as handed to parse(), the program first), as one German
/// sentence naming the option.
QString parseError(const QCommandLineParser& parser, const QStringList& arguments,
                   const QList<QCommandLineOption>& options);

/// Writes the tool's output file whole or not at all (SafeFile); without `force` an existing
/// file, or anything else of that name, stays as it is. Empty on success, otherwise a German
/// message naming the file.
std::optional<QString> writeOutput(const QString& path, QByteArrayView data, bool force);

/// Writes `text` to `stream` in the system's encoding.
void write(std::FILE* stream, const QString& text);

/// Parses the tool's command line with `options` (helpOption and versionOption among them) and
/// answers what ends it at once: the help `help` or the version on stdout (0), or a command line
/// the tool does not take (usageError, 2). Empty where the tool goes on.
std::optional<int> parseOrEnd(QCommandLineParser& parser, const QList<QCommandLineOption>& options,
                              const QString& help);

/// The running tool's name, as its messages begin.
QString program();
/// Writes "PROGRAM: text" to stderr.
void printError(const QString& text);
/// A command line the tool does not take: `text`, then where the help is, on stderr; the exit
/// code for it (2).
int usageError(const QString& text);

}  // namespace CommandLine
