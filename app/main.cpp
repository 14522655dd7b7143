#include "printing/qtprintersurface.h"
#include "viewer/mainwindow.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QtPrinterSurface printer;
    MainWindow window(printer);
    printer.setDialogParent(&window);
    // Without a printer the document is saved as a PDF named after the picture.
    QObject::connect(
        &window, &MainWindow::printStarting, &window,
        [&printer](const QString& selectedPath) { printer.setPictureFile(selectedPath); });
    window.show();
    return app.exec();
}
