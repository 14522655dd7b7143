// One window per user and display: a second start hands its file or folder to the window that
// runs and brings it to the front; with --neues-fenster, or without a session bus, it opens
// its own. The window here is the test's own, on a D-Bus session bus of the test's own; the
// second start is the real program.

#include "desktop/mainwindow.h"
#include "desktop/singleinstance.h"
#include "support/fixturefolder.h"
#include "support/graphicbytes.h"
#include "support/printers.h"
#include "support/recordingprintersurface.h"
#include "support/windowdriver.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace {

/// A session bus of the test's own, gone with the object.
class PrivateBus {
public:
    PrivateBus() {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty()) {
            return;
        }
        process_.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                QStringLiteral("--print-address=1")});
        if (!process_.waitForStarted(5000)) {
            return;
        }
        for (int i = 0; i < 100 && !process_.canReadLine(); ++i) {
            process_.waitForReadyRead(100);
        }
        address_ = QString::fromUtf8(process_.readLine()).trimmed();
    }
    ~PrivateBus() {
        for (const QString& name : names_) {
            QDBusConnection::disconnectFromBus(name);
        }
        process_.kill();
        process_.waitForFinished();
    }

    QString address() const { return address_; }
    /// A connection to the bus; each name is a connection of its own.
    QDBusConnection connect(const QString& name = QStringLiteral("bb-test-bus")) {
        names_ << name;
        return QDBusConnection::connectToBus(address_, name);
    }

private:
    QProcess process_;
    QString address_;
    QStringList names_;
};

struct Start {
    int exitCode = -1;
    /// What the program printed: the first frame's stamp when it opened a window of its own.
    QString output;
    QString errors;
};

/// Starts the program as a second start would, with `bus` as its session bus (none if empty),
/// and lets the test's window answer meanwhile. With BB_FIRST_FRAME_STAMP, a start that opens a
/// window of its own prints the time of its first frame and ends.
Start startProgram(const QStringList& arguments, const QString& bus,
                   const QString& workingFolder = {}) {
    QProcess process;
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("BB_FIRST_FRAME_STAMP"), QStringLiteral("1"));
    if (!bus.isEmpty()) {
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus);
    }
    process.setProcessEnvironment(environment);
    if (!workingFolder.isEmpty()) {
        process.setWorkingDirectory(workingFolder);
    }
    process.start(QStringLiteral(BB_BINARY_DIR "/bildbetrachter"), arguments);
    Start start;
    if (!process.waitForStarted(10000)) {
        ADD_FAILURE() << "the program did not start";
        return start;
    }
    for (int i = 0; i < 300 && process.state() != QProcess::NotRunning; ++i) {
        QTest::qWait(100);
    }
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "the program did not end";
        return start;
    }
    // What the window was handed is opened once the answer has gone.
    QTest::qWait(200);
    start.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    start.output = QString::fromUtf8(process.readAllStandardOutput());
    start.errors = QString::fromUtf8(process.readAllStandardError());
    return start;
}

QByteArray picture() {
    return GraphicBytes::header(16, 'H') + GraphicBytes::data(16, {{0, 0x81}});
}

/// The test's window over the folder "erst", serving on the private bus; the folder "zweit"
/// holds "b.dov".
class SingleInstanceTest : public testing::Test {
protected:
    void SetUp() override {
        if (bus_.address().isEmpty()) {
            GTEST_SKIP() << "dbus-daemon is missing (scripts/setup installs it)";
        }
        QDir(folder_.path()).mkdir(QStringLiteral("erst"));
        QDir(folder_.path()).mkdir(QStringLiteral("zweit"));
        folder_.write(QStringLiteral("erst/a.dov"), picture());
        second_ = folder_.write(QStringLiteral("zweit/b.dov"), picture());
        driver_ =
            std::make_unique<WindowDriver>(printer_, folder_.filePath(QStringLiteral("erst")));
        driver_->show();
        instance_ = std::make_unique<SingleInstance>(bus_.connect());
        MainWindow& window = driver_->window();
        ASSERT_TRUE(instance_->serve(
            window, [&window](const QList<QByteArray>& paths) { window.open(paths); }));
    }

    QString chosen() { return driver_->window().state().picture.selectedPath; }

    PrivateBus bus_;
    FixtureFolder folder_;
    QString second_;
    RecordingPrinterSurface printer_;
    std::unique_ptr<WindowDriver> driver_;
    std::unique_ptr<SingleInstance> instance_;
};

struct HandOverCase {
    const char* name;
    /// The argument, given `second` ("…/zweit/b.dov"); run in the fixture's folder.
    QString (*argument)(const QString& second);
    /// The file the window has chosen afterwards, under the fixture's folder; empty for none.
    const char* chosen;
    /// The folder the window lists afterwards, under the fixture's folder.
    const char* listed;
};

class SecondStart : public SingleInstanceTest, public testing::WithParamInterface<HandOverCase> {};

TEST_P(SecondStart, handsItsPathToTheRunningWindowAndEnds) {
    const HandOverCase& c = GetParam();
    driver_->window().showMinimized();
    const Start start = startProgram({c.argument(second_)}, bus_.address(), folder_.path());
    EXPECT_EQ(start.exitCode, 0) << start.errors.toStdString();
    // No window of its own: no first frame.
    EXPECT_EQ(start.output, QString())
        << "the second start opened a window of its own: " << start.errors.toStdString();
    EXPECT_EQ(chosen(), *c.chosen ? folder_.filePath(QLatin1String(c.chosen)) : QString());
    EXPECT_EQ(driver_->listed().contains(QStringLiteral("b.dov")),
              QLatin1String(c.listed) == QLatin1String("zweit"));
    EXPECT_FALSE(driver_->window().windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(driver_->window().isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Paths, SecondStart,
    testing::Values(
        HandOverCase{"aFile", [](const QString& second) { return second; }, "zweit/b.dov", "zweit"},
        // Relative to the second start's folder, not the window's.
        HandOverCase{"aRelativeFile", [](const QString&) { return QStringLiteral("zweit/b.dov"); },
                     "zweit/b.dov", "zweit"},
        HandOverCase{
            "aFolder",
            [](const QString& second) { return second.left(second.lastIndexOf(QLatin1Char('/'))); },
            "", "zweit"},
        HandOverCase{"aFileUri",
                     [](const QString& second) {
                         return QString::fromLatin1(QUrl::fromLocalFile(second).toEncoded());
                     },
                     "zweit/b.dov", "zweit"}),
    testcases::caseName);

TEST_F(SingleInstanceTest, aSecondStartWithoutPathsRaisesTheWindowAndChangesNothing) {
    driver_->window().showMinimized();
    const QString before = chosen();
    const Start start = startProgram({}, bus_.address());
    EXPECT_EQ(start.exitCode, 0) << start.errors.toStdString();
    EXPECT_EQ(start.output, QString());
    EXPECT_FALSE(driver_->window().windowState() & Qt::WindowMinimized);
    EXPECT_EQ(chosen(), before);
    EXPECT_TRUE(driver_->listed().contains(QStringLiteral("a.dov")));
}

// Asked for a window of its own, or without a session bus to find the running one, a start
// opens its own window (it prints its first frame's stamp) and the running window keeps what
// it shows.
TEST_F(SingleInstanceTest, opensAWindowOfItsOwnWhenAskedOrWithoutABus) {
    struct Case {
        const char* name;
        QStringList arguments;
        bool withBus;
    };
    for (const Case& c : {Case{"asked", {QStringLiteral("--neues-fenster"), second_}, true},
                          Case{"askedShort", {QStringLiteral("-n"), second_}, true},
                          Case{"noBus", {second_}, false}}) {
        const Start start = startProgram(c.arguments, c.withBus ? bus_.address() : QString());
        EXPECT_EQ(start.exitCode, 0) << c.name << start.errors.toStdString();
        bool isStamp = false;
        start.output.trimmed().toLongLong(&isStamp);
        EXPECT_TRUE(isStamp) << c.name << ": " << start.output.toStdString();
        EXPECT_EQ(chosen(), QString()) << c.name;
        EXPECT_FALSE(driver_->listed().contains(QStringLiteral("b.dov"))) << c.name;
    }
}

// A second window opened with the option does not take the name from the first.
TEST_F(SingleInstanceTest, aSecondServerDoesNotTakeTheName) {
    QWidget other;
    SingleInstance second(bus_.connect(QStringLiteral("bb-test-bus-2")));
    EXPECT_FALSE(second.serve(other, [](const QList<QByteArray>&) {}));
}

}  // namespace
