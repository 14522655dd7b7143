// Without a display the window's program says so in German and ends with exit code 1, instead
// of Qt's English message and an abort.

#include "support/printers.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

struct DisplayCase {
    const char* name;
    /// DISPLAY, or empty for none.
    const char* display;
};

class NoDisplay : public testing::TestWithParam<DisplayCase> {};

TEST_P(NoDisplay, endsWithAGermanSentenceAndExitCodeOne) {
    QProcess process;
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    if (*GetParam().display) {
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(GetParam().display));
    }
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(BB_BINARY_DIR "/bildbetrachter"), {QStringLiteral(BB_SOURCE_DIR)});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    EXPECT_TRUE(errors.startsWith(QStringLiteral("bildbetrachter: "))) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("keine grafische Anzeige"))) << errors.toStdString();
    // How to start it.
    EXPECT_TRUE(errors.contains(QStringLiteral("DISPLAY="))) << errors.toStdString();
    // Nothing of Qt's English.
    EXPECT_FALSE(errors.contains(QStringLiteral("could not connect"))) << errors.toStdString();
    EXPECT_FALSE(errors.contains(QStringLiteral("Reinstalling"))) << errors.toStdString();
    EXPECT_EQ(process.readAllStandardOutput(), QByteArray());
}

INSTANTIATE_TEST_SUITE_P(Environments, NoDisplay,
                         testing::Values(DisplayCase{"unset", ""},
                                         // A display nobody serves.
                                         DisplayCase{"nobodyThere", ":4711"}),
                         testcases::caseName);

}  // namespace
