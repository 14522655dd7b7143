#include <QApplication>

#include <gtest/gtest.h>

// Every test program runs with an application object, so widget tests and font or printer
// look-ups work; without a display the offscreen platform stands in.
int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
