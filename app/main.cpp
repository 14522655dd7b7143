#include "desktop/commandline.h"
#include "desktop/mainwindow.h"
#include "output/qtprintersurface.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char* argv[]) {
    QList<QByteArray> paths;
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
    }

    QApplication app(argc, argv);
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
    QtPrinterSurface printer;
    MainWindow window(printer, MainWindow::startFolder(paths));
    printer.setDialogParent(&window);
    window.show();
    // Once shown: a message or the progress of a long preview has the window to sit on.
    window.open(paths);
    return app.exec();
}
