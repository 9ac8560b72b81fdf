#include <QApplication>

#include <gtest/gtest.h>

// Every test binary runs with a QApplication, offscreen unless told otherwise, so that windows
// and message boxes can be made.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
