#pragma once

#include <QString>
#include <QStringList>

/// How a built program of this tree ran.
struct ProgramRun {
    int exitCode = -1;
    bool finished = false;
    QString output;
    QString errors;
};

/// Runs the built program `program` (a name in the build folder) with nothing in its
/// environment but PATH: no display, no platform. A program that does not start fails the
/// test; one that runs longer than half a minute is ended, and `finished` says so.
ProgramRun runProgram(const QString& program, const QStringList& arguments);

/// The project's version as CMakeLists.txt gives it.
QString projectVersion();
