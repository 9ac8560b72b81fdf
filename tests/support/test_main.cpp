#include "platform/icon_theme.h"
#include "platform/keyboard_controls.h"

#include <QApplication>

#include <gtest/gtest.h>

// Every test binary runs with a QApplication, offscreen unless told otherwise, so that windows
// and message boxes can be made, with the icon themes and the keyboard rules the program uses.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    platform::UseIconThemes();  // the pictures the program shows
    platform::UseKeyboardRules();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
