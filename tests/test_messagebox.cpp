// The window's message box keeps on the screen, whatever its text, and shows the text whole.
#include "desktop/messagebox.h"
#include "support/printers.h"

#include <QApplication>
#include <QLabel>
#include <QPoint>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

using testcases::PrintTo;

struct LongTextCase {
    const char* name;
    QString text;
    /// Where the window stands: the box opens over its middle.
    QPoint windowAt = {0, 0};
};

// A picture name of 251 bytes and the PDF name made of it, cut to the file system's 255.
const QString kLongName = QString(247, u'x') + QStringLiteral(".dov");
const QString kCutPdf = QString(247, u'x') + QStringLiteral(".do.pdf");

class MessageBoxOnTheScreen : public testing::TestWithParam<LongTextCase> {};

TEST_P(MessageBoxOnTheScreen, staysOnTheScreenAndShowsTheTextWhole) {
    const LongTextCase& c = GetParam();
    QWidget window;
    window.resize(400, 300);
    window.move(c.windowAt);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    MessageBox box(QMessageBox::Information, QStringLiteral("Bildbetrachter"), c.text,
                   QMessageBox::Ok, &window);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    const QRect screen = box.screen()->availableGeometry();
    EXPECT_LE(box.frameGeometry().width(), screen.width());
    EXPECT_TRUE(screen.contains(box.frameGeometry()))
        << "box " << box.frameGeometry().x() << "," << box.frameGeometry().y() << " "
        << box.frameGeometry().width() << "×" << box.frameGeometry().height() << " on "
        << screen.width() << "×" << screen.height();
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), c.text);
    // Not cut off below: the label has the height its wrapped lines take.
    EXPECT_GE(label->height(), label->heightForWidth(label->width()));
    EXPECT_EQ(box.text(), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MessageBoxOnTheScreen,
    testing::Values(
        LongTextCase{"aLongPdfName",
                     QStringLiteral("Es ist kein Drucker eingerichtet. Der Ausdruck wurde als "
                                    "PDF-Datei „/home/anna/Bilder/%1“ gespeichert.")
                         .arg(kCutPdf)},
        LongTextCase{
            "aLongPathTwice",
            QStringLiteral("Die Datei „/tmp/%1/%1“ lässt sich nicht öffnen.").arg(kLongName)},
        // Shown as it is, not read as markup.
        LongTextCase{"markupInAName",
                     QStringLiteral("Die Datei „<b>%1</b>.dov“ ist leer.").arg(kLongName)},
        LongTextCase{"aShortText", QStringLiteral("Der Druck wurde abgebrochen.")},
        // Over a window that reaches past the screen's right and bottom edges.
        LongTextCase{
            "overAWindowPastTheEdge",
            QStringLiteral("Der Ausdruck wurde als PDF-Datei „/tmp/%1“ gespeichert.").arg(kCutPdf),
            {650, 700}}),
    testcases::caseName);

}  // namespace
