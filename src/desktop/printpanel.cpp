#include "desktop/printpanel.h"

#include "printing/printersurface.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

PrintPanel::PrintPanel(const Controls& controls, PrinterSurface& printer)
    : controls_(controls), printer_(printer) {}

QString PrintPanel::printerChoiceCaption(std::int16_t printerChoice) {
    return printerChoice == 1
               ? QStringLiteral("Der Drucker und seine Eigenschaften sind einstellbar")
               : QStringLiteral("Es wird der Standarddrucker genutzt");
}

void PrintPanel::addFont(const QString& name) {
    QComboBox* combo1 = controls_.combo1;
    int index = 0;
    while (index < combo1->count() &&
           QString::compare(combo1->itemText(index), name, Qt::CaseInsensitive) <= 0) {
        ++index;
    }
    combo1->insertItem(index, name);
}

void PrintPanel::prepare() {
    // Adding to an empty list would make its first entry the shown text.
    const QString shown = controls_.combo1->currentText();
    const int fontCount = printer_.FontCount();
    for (int i = 0; i < fontCount; ++i) {
        addFont(printer_.Fonts(i));
    }
    controls_.combo1->setCurrentIndex(
        controls_.combo1->findText(shown, Qt::MatchFixedString | Qt::MatchCaseSensitive));
    controls_.combo1->setEditText(shown);

    controls_.combo1->setVisible(true);
    controls_.combo2->setVisible(true);
    controls_.combo3->setVisible(true);
    if (!pictureChosen_) {
        return;
    }
    controls_.text1->setText(QString());
    controls_.text1->setVisible(true);
    controls_.text1->setFocus();
    controls_.label2->setVisible(true);
    controls_.label3->setVisible(true);
    controls_.command3->setVisible(true);
    controls_.command4->setVisible(true);
}

void PrintPanel::togglePrinterChoice() {
    if (printerChoice_ == 1) {
        printerChoice_ = 0;
    } else if (printerChoice_ == 0) {
        printerChoice_ = 1;
    }
    controls_.label3->setText(printerChoiceCaption(printerChoice_));
}

PrintRequest PrintPanel::request() const {
    return {controls_.text1->text(), controls_.combo1->currentText(),
            controls_.combo2->currentText(), controls_.combo3->currentText()};
}
