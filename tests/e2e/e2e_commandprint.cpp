// `bildbetrachter --drucken` through a real CUPS queue, with no display: under
// with-private-cups, whose cups-pdf queue "bb-pdf" is the default printer, the sheet, the
// postcards and a poster each arrive as one job of their pages; with no printer to reach, the
// program says so in German, ends with an error and writes nothing.

#include "privatequeue.h"
#include "support/fixturefolder.h"
#include "support/graphicbytes.h"
#include "support/printers.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using testcases::PrintTo;

/// A flowing picture of 500 rows of 400 dots, inked at both ends of every row: two sheets across
/// give three rows of sheets (see e2e_poster.cpp).
QByteArray picture() {
    constexpr int kRowBytes = 50;
    QByteArray bytes = GraphicBytes::header(kRowBytes, 'H', "DRUCKEN");
    for (int row = 0; row < 500; ++row) {
        QByteArray data(kRowBytes, '\0');
        data[0] = '\x80';
        data[row % kRowBytes] = static_cast<char>(data[row % kRowBytes] | 0x18);
        data[kRowBytes - 1] = static_cast<char>(data[kRowBytes - 1] | 0x01);
        bytes += data;
    }
    return bytes;
}

struct Ran {
    bool finished = false;
    int exitCode = -1;
    QString errors;
};

/// The built program with nothing of a display in its environment (no DISPLAY, no
/// WAYLAND_DISPLAY, no QT_QPA_PLATFORM): PATH, HOME, the spool folder and the print system.
Ran runPrint(const QStringList& arguments, const QString& home, const QString& spool,
             const QString& runtime, const QString& cupsServer) {
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("TMPDIR"), spool);
    // Where a session keeps it; without it Qt would make one in TMPDIR.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("CUPS_SERVER"), cupsServer);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(BB_BINARY_DIR "/bildbetrachter"), arguments);
    Ran ran;
    if (!process.waitForStarted(10000)) {
        ADD_FAILURE() << "bildbetrachter did not start";
        return ran;
    }
    ran.finished = process.waitForFinished(60000);
    if (!ran.finished) {
        process.kill();
        process.waitForFinished();
    }
    ran.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    ran.errors = QString::fromUtf8(process.readAllStandardError());
    return ran;
}

class CommandLineQueue : public testing::Test {
protected:
    void SetUp() override {
        if (!PrivateQueue::available()) {
            GTEST_SKIP() << "needs the private scheduler of tests/e2e/with-private-cups";
        }
        ASSERT_TRUE(QDir().mkpath(spool()));
        ASSERT_TRUE(QDir().mkpath(home()));
        ASSERT_TRUE(QDir().mkpath(runtime()));
        QFile::setPermissions(
            runtime(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        picture_ = fixtures_.write(stem_ + QStringLiteral(".sty"), picture());
    }

    QString spool() const { return scratch_.filePath(QStringLiteral("spool")); }
    QString home() const { return scratch_.filePath(QStringLiteral("home")); }
    QString runtime() const { return scratch_.filePath(QStringLiteral("runtime")); }
    /// What the print left: in the picture's folder besides the picture, in the spool folder,
    /// in the home folder (the documents folder a PDF for want of a printer would go to).
    QStringList leftBehind() const {
        QStringList found;
        for (const QString& name : QDir(fixtures_.path()).entryList(QDir::Files)) {
            if (name != stem_ + QStringLiteral(".sty")) {
                found << name;
            }
        }
        found << QDir(spool()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        found << QDir(home()).entryList(
            {QStringLiteral("Documents"), QStringLiteral("Dokumente"), QStringLiteral("*.pdf")},
            QDir::Files | QDir::Dirs);
        return found;
    }

    const QString stem_ = PrivateQueue::uniqueStem();
    QString picture_;
    FixtureFolder fixtures_;
    QTemporaryDir scratch_;
};

struct PrintCase {
    const char* name;
    QStringList options;
    int pages;
};

class CommandLineQueuePrint : public CommandLineQueue,
                              public testing::WithParamInterface<PrintCase> {};

TEST_P(CommandLineQueuePrint, isOneJobOfItsPagesOnTheDefaultPrinter) {
    const PrintCase& c = GetParam();
    const QStringList before = PrivateQueue::jobIds();
    QStringList arguments{QStringLiteral("--drucken"), QStringLiteral("--text"),
                          QStringLiteral("Hallo")};
    arguments << c.options << picture_;
    const Ran ran =
        runPrint(arguments, home(), spool(), runtime(), qEnvironmentVariable("CUPS_SERVER"));
    ASSERT_TRUE(ran.finished);
    EXPECT_EQ(ran.exitCode, 0) << ran.errors.toStdString();
    const QString jobId = PrivateQueue::handedJob(ran.errors);
    ASSERT_FALSE(jobId.isEmpty()) << ran.errors.toStdString();

    QStringList added = PrivateQueue::jobIds();
    for (const QString& id : before) {
        added.removeAll(id);
    }
    EXPECT_EQ(added, QStringList{jobId});
    ASSERT_TRUE(PrivateQueue::waitForCompletion(jobId));
    const QString printed = PrivateQueue::waitForCupsPdf(stem_, jobId);
    ASSERT_FALSE(printed.isEmpty()) << "cups-pdf wrote no file for job " << jobId.toStdString();
    EXPECT_EQ(PrivateQueue::pageCount(printed), c.pages);
    EXPECT_EQ(leftBehind(), QStringList{});
    QFile::remove(printed);
}

INSTANTIATE_TEST_SUITE_P(
    Prints, CommandLineQueuePrint,
    testing::Values(PrintCase{"sheet", {}, 1},
                    PrintCase{"postcards", {QStringLiteral("--postkarten")}, 1},
                    PrintCase{"poster", {QStringLiteral("--plakat"), QStringLiteral("2")}, 6}),
    testcases::caseName);

struct NoPrinterCase {
    const char* name;
    /// Whether the print system is out of reach; otherwise it answers but has no queue.
    bool unreachable;
};

class CommandLineNoPrinter : public CommandLineQueue,
                             public testing::WithParamInterface<NoPrinterCase> {
protected:
    void TearDown() override {
        if (removedQueue_) {
            const QString ppd = QDir(QStringLiteral("/usr/share/ppd/cups-pdf"))
                                    .entryList({QStringLiteral("*.ppd")}, QDir::Files)
                                    .value(0);
            const QString queue = QLatin1String(PrivateQueue::kName);
            PrivateQueue::run(
                QStringLiteral("lpadmin"),
                {QStringLiteral("-p"), queue, QStringLiteral("-E"), QStringLiteral("-v"),
                 QStringLiteral("cups-pdf:/"), QStringLiteral("-P"),
                 QStringLiteral("/usr/share/ppd/cups-pdf/") + ppd});
            PrivateQueue::run(
                QStringLiteral("lpadmin"),
                {QStringLiteral("-p"), queue, QStringLiteral("-o"), QStringLiteral("Label=2")});
            PrivateQueue::run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), queue});
        }
    }
    bool removedQueue_ = false;
};

TEST_P(CommandLineNoPrinter, endsWithAnErrorInGermanAndWritesNothing) {
    const NoPrinterCase& c = GetParam();
    QString server = qEnvironmentVariable("CUPS_SERVER");
    QString expected;
    if (c.unreachable) {
        server = scratch_.filePath(QStringLiteral("kein-druckdienst.sock"));
        expected = QStringLiteral("Der Druckdienst CUPS ist nicht erreichbar („%1“).").arg(server);
    } else {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("PRIVATE_CUPS_DIR"));
        PrivateQueue::run(QStringLiteral("lpadmin"),
                          {QStringLiteral("-x"), QLatin1String(PrivateQueue::kName)});
        removedQueue_ = true;
        expected = QStringLiteral("Es ist kein Drucker eingerichtet.");
    }
    const QStringList before = PrivateQueue::jobIds();
    const Ran ran = runPrint(
        {QStringLiteral("--drucken"), QStringLiteral("--plakat"), QStringLiteral("2"), picture_},
        home(), spool(), runtime(), server);
    ASSERT_TRUE(ran.finished);
    EXPECT_NE(ran.exitCode, 0);
    EXPECT_TRUE(ran.errors.contains(expected)) << ran.errors.toStdString();
    EXPECT_TRUE(ran.errors.contains(QStringLiteral("Es wurde nichts gedruckt.")))
        << ran.errors.toStdString();
    EXPECT_EQ(leftBehind(), QStringList{});
    EXPECT_EQ(PrivateQueue::jobIds(), before);
    EXPECT_EQ(PrivateQueue::cupsPdfFiles(stem_), QStringList{});
}

INSTANTIATE_TEST_SUITE_P(Printers, CommandLineNoPrinter,
                         testing::Values(NoPrinterCase{"unreachable", true},
                                         NoPrinterCase{"noQueue", false}),
                         testcases::caseName);

}  // namespace
