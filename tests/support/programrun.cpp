/*
 * Runs a built program to its end and collects its exit code and both output streams, and reads
 * the project's version out of CMakeLists.txt. The two functions share nothing but the build's
 * path macros.
 */
#include "support/programrun.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <gtest/gtest.h>

ProgramRun runProgram(const QString& program, const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(BB_BINARY_DIR "/") + program, arguments);
    ProgramRun run;
    if (!process.waitForStarted(10000)) {
        ADD_FAILURE() << program.toStdString() << " did not start";
        return run;
    }
    // Only a guard against hanging the test run.
    run.finished = process.waitForFinished(30000);
    // The second wait lets the killed process be collected, so that its exit status and the output
    // it had written can be read below.
    if (!run.finished) {
        process.kill();
        process.waitForFinished();
    }
    // A program ended by a signal, also by the kill above, has no exit code of its own and gets
    // -1.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromUtf8(process.readAllStandardOutput());
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QString projectVersion() {
    QFile file(QStringLiteral(BB_SOURCE_DIR "/CMakeLists.txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    // `[^)]*` also runs over line breaks, so VERSION may stand on a later line of the call:
    // project(Demo VERSION 1.2.3) captures "1.2.3". Without a match the test fails and the result
    // is empty.
    const auto match = QRegularExpression(QStringLiteral(R"(project\([^)]*VERSION\s+([0-9.]+))"))
                           .match(QString::fromUtf8(file.readAll()));
    EXPECT_TRUE(match.hasMatch());
    return match.captured(1);
}
