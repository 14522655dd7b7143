// libcups, loaded on the first print: a library that cannot be loaded is said, and the program
// starts without it.

#include "messages/outputmessages.h"
#include "output/cupslibrary.h"
#include "support/printers.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

using testcases::PrintTo;

TEST(CupsLibrary, aLibraryThatCannotBeLoadedIsNamedInGerman) {
    const auto loaded = CupsLibrary::load("libcups-gibt-es-nicht.so.2");
    ASSERT_FALSE(loaded);
    EXPECT_TRUE(
        OutputMessages::text(loaded.error())
            .startsWith(QStringLiteral("Die Druckbibliothek libcups lässt sich nicht laden (")))
        << OutputMessages::text(loaded.error()).toStdString();
    EXPECT_TRUE(OutputMessages::text(loaded.error())
                    .contains(QStringLiteral("libcups-gibt-es-nicht.so.2")));
}

// libcups and the libraries it needs come with the first print, not with every start.
TEST(CupsLibrary, theProgramStartsWithoutLoadingIt) {
    const QString program = QStringLiteral(BB_BINARY_DIR "/bildbetrachter");
    ASSERT_TRUE(QFileInfo::exists(program));
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    process.setProcessEnvironment(environment);
    process.start(program, {QStringLiteral("--version")});
    ASSERT_TRUE(process.waitForFinished(30000));
    const QString loaded = QString::fromLocal8Bit(process.readAllStandardError());
    ASSERT_TRUE(loaded.contains(QStringLiteral("libQt6Core"))) << "LD_DEBUG said nothing";
    EXPECT_FALSE(loaded.contains(QStringLiteral("libcups"))) << loaded.toStdString();
}

}  // namespace
