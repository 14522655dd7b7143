#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdio>

class QCommandLineParser;

/// The tools' options in German. QCommandLineParser reads them, but its own help and error
/// texts are English: the help is laid out here from the same options, and a refused command
/// line is worded anew.
namespace CommandLine {

/// "-h", "--hilfe" and "--help".
QCommandLineOption helpOption();

/// The help's option lines: each option's names and value, then its description, whose lines
/// (separated by "\n") stand under each other.
QString optionLines(const QList<QCommandLineOption>& options);

/// Why `parser` refused `arguments` (as handed to parse(), the program first), as one German
/// sentence naming the option.
QString parseError(const QCommandLineParser& parser, const QStringList& arguments,
                   const QList<QCommandLineOption>& options);

/// Writes `text` to `stream` in the system's encoding.
void write(std::FILE* stream, const QString& text);

}  // namespace CommandLine
