#pragma once

#include <QMessageBox>
#include <QString>

class QShowEvent;
class QWidget;

/// The window's message box: its text is shown as it is, never read as markup (a file name may
/// hold "<"), and a text too wide for the screen, such as a long path without a space, is
/// wrapped anywhere instead of running off the screen; the box, frame and all, stays on the
/// screen. The text can be selected with the mouse.
class MessageBox : public QMessageBox {
public:
    MessageBox(Icon icon, const QString& title, const QString& text, StandardButtons buttons,
               QWidget* parent);

protected:
    void showEvent(QShowEvent* event) override;
};
