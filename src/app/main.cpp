/*
 * Reads the time zone, creates the Qt application and applies the platform-wide icon, keyboard and
 * window-placement rules, then builds the main window over one AppState and runs the event loop.
 */
#include "app/main_window.h"
#include "app/start_up.h"
#include "platform/clock.h"
#include "platform/icon_theme.h"
#include "platform/keyboard_controls.h"
#include "platform/window_place.h"
#include "session/app_state.h"

#include <QApplication>

int main(int argc, char** argv) {
    platform::ReadTimeZoneOnce();
    QApplication application(argc, argv);
    platform::UseIconThemes();
    platform::UseKeyboardRules();
    platform::PlaceEveryWindowOnItsScreen(application);
    NameApplication();

    AppState state;
    // The window is held until exec returns, so it lives for the whole event loop.
    const std::unique_ptr<MainWindow> window = Main(state, QApplication::arguments());
    return application.exec();
}
