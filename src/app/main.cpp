#include "app/app_state.h"
#include "app/main_window.h"
#include "app/start_up.h"
#include "platform/clock.h"

#include <QApplication>

int main(int argc, char** argv) {
    platform::ReadTimeZoneOnce();
    QApplication application(argc, argv);
    NameApplication();

    AppState state;
    const std::unique_ptr<MainWindow> window = Main(state, QApplication::arguments());
    return application.exec();
}
