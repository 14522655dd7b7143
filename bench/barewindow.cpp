// The floor the program's start is measured against: a bare Qt program, built as its own
// executable and linking nothing but Qt Widgets. It shows a window of the program's size with
// one QLabel (so it pays the font database and a first text, as any window with a letter on it
// does), prints CLOCK_MONOTONIC in nanoseconds once its first frame is painted, and quits.

#include "monotonic.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QWidget>

#include <time.h>

#include <cstdio>

namespace {

// After the window's first paint event the frame is flushed; the stamp follows from the queue.
class FirstFrame : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QMetaObject::invokeMethod(
                qApp,
                [] {
                    std::printf("%lld\n", monotonicNanoseconds());
                    std::fflush(stdout);
                    QApplication::exit(0);
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool seen_ = false;
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    // The program's window is 13740 × 5085 twips, 15 to a pixel.
    window.setFixedSize(13740 / 15, 5085 / 15);
    QLabel label(QStringLiteral("Bildbetrachter"), &window);
    label.move(8, 8);
    FirstFrame firstFrame;
    window.installEventFilter(&firstFrame);
    window.show();
    return app.exec();
}
