#include "desktop/mainwindow.h"
#include "format/filelisting.h"
#include "output/qtprintersurface.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The window speaks German, so Qt's own dialogs (the printer dialog, the message boxes'
    // buttons) do too, whatever the desktop's language.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&qtTexts);
    }
    QtPrinterSurface printer;
    MainWindow window(printer, FileListing::currentFolder());
    printer.setDialogParent(&window);
    window.show();
    return app.exec();
}
