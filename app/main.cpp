#include "desktop/commandline.h"
#include "desktop/commandprinter.h"
#include "desktop/displayguard.h"
#include "desktop/fontconfigwarmup.h"
#include "desktop/mainwindow.h"
#include "desktop/singleinstance.h"
#include "format/backgroundlisting.h"
#include "output/qtprintersurface.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <time.h>

#include <cstdio>
#include <functional>
#include <future>
#include <optional>
#include <utility>

namespace {

/// Runs `then` once the window's first frame is painted (from the event queue, so the frame is
/// flushed by then): what the first frame does not need waits until it is on the screen.
class AfterFirstFrame : public QObject {
public:
    explicit AfterFirstFrame(std::function<void()> then) : then_(std::move(then)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && then_) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(qApp, std::exchange(then_, {}), Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> then_;
};

/// With BB_FIRST_FRAME_STAMP set, the program prints CLOCK_MONOTONIC in nanoseconds after its
/// first frame and quits: how the benchmark times its start against a bare Qt program's.
bool stampsFirstFrame() {
    return !qEnvironmentVariableIsEmpty("BB_FIRST_FRAME_STAMP");
}

void stampAndQuit() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stdout);
    QCoreApplication::exit(0);
}

}  // namespace

int main(int argc, char* argv[]) {
    QList<QByteArray> paths;
    bool newWindow = false;
    std::optional<CommandLine::CommandPrint> print;
    {
        // The command line is read before the window's application is made, which needs a
        // display: the help and the version then work without one. The arguments are read as
        // bytes, which QCoreApplication::arguments() would decode.
        QCoreApplication reading(argc, argv);
        const CommandLine::Viewer line =
            CommandLine::parseViewer(CommandLine::fromArgv(argc, argv), QStringLiteral(BB_VERSION));
        CommandLine::print(line);
        if (line.exitCode) {
            return *line.exitCode;
        }
        paths = line.paths;
        newWindow = line.newWindow;
        print = line.print;
    }
    if (print) {
        // A print without the window needs no display: the offscreen platform has the fonts.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        QGuiApplication printing(argc, argv);
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        return CommandPrinter::run(*print);
    }

    // The start folder and the font configuration are read while the display is set up.
    BackgroundListing started(MainWindow::startFolder(paths));
    const FontconfigWarmup fonts;
    std::optional<QApplication> made;
    {
        // Without a display: a German sentence and exit code 1, not Qt's abort.
        const DisplayGuard guard(QStringLiteral("bildbetrachter"));
        made.emplace(argc, argv);
    }
    QApplication& app = *made;
    QCoreApplication::setApplicationName(QStringLiteral("bildbetrachter"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BB_VERSION));
    // Docks and task bars put the window under its launcher's entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("de.bildbetrachter.Bildbetrachter"));
    // The window speaks German, so Qt's own dialogs (the printer dialog, the message boxes'
    // buttons) do too, whatever the desktop's language.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&qtTexts);
    }
    // The session bus is connected on a thread of its own while the window is made: where the
    // desktop has none, connecting means trying to start one, which costs a few milliseconds.
    std::future<QDBusConnection> bus;
    if (!newWindow) {
        bus = std::async(std::launch::async, [] { return QDBusConnection::sessionBus(); });
    }
    QtPrinterSurface printer;
    MainWindow window(printer, started.folder(), &printer, nullptr, &started);
    printer.setDialogParent(&window);
    // A window already on this display takes the paths and comes to the front; this one is
    // never shown then.
    SingleInstance instance(bus.valid() ? bus.get() : QDBusConnection(QString()));
    if (!newWindow && instance.handOver(paths)) {
        return 0;
    }
    AfterFirstFrame afterFirstFrame([] {
        if (stampsFirstFrame()) {
            stampAndQuit();
        }
    });
    window.installEventFilter(&afterFirstFrame);
    if (!newWindow) {
        instance.serve(window, [&window](const QList<QByteArray>& more) { window.open(more); });
    }
    window.show();
    // Once shown: a message or the progress of a long preview has the window to sit on. The
    // start folder is not read again where nothing came or went since.
    window.open(paths);
    return app.exec();
}
