#ifdef BB_TEST_WIDGETS
#include <QApplication>
#else
#include <QCoreApplication>
#endif

#include <gtest/gtest.h>

// Every test program runs with an application object. The window's tests get a widget
// application (font and printer look-ups need one too), on the offscreen platform where there
// is no display; the logic's tests get a core application, so they show that it needs no more.
int main(int argc, char* argv[]) {
    testing::InitGoogleTest(&argc, argv);
#ifdef BB_TEST_WIDGETS
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    return RUN_ALL_TESTS();
}
