#include "app/start_up.h"

#include "app/app_settings.h"
#include "app/main_window.h"
#include "app/program_icon.h"
#include "app/splash_window.h"
#include "session/app_state.h"
#include "session/date_formats.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <chrono>

void NameApplication() {
    QCoreApplication::setApplicationName(QStringLiteral("VYX"));
    // Windows without an icon of their own, the explorer inside the main window among them,
    // show the application's.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setWindowIcon(ProgramIcon());
}

QString CommandLineText(const QStringList& arguments) {
    return arguments.mid(1).join(QLatin1Char(' '));
}

QString CataloguePathOf(const QString& commandLine) {
    if (commandLine.isEmpty())
        return QString();
    return QFileInfo(commandLine).isFile() ? commandLine : QString();
}

QString WithTrailingSeparator(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

StartUpClock RealStartUpClock() {
    StartUpClock clock;
    clock.milliseconds = [] {
        return std::int64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now().time_since_epoch())
                                .count());
    };
    clock.letEventsRun = [](int maxMs) {
        // An event loop of its own, so that the wait does not spin while nothing happens.
        QEventLoop loop;
        QTimer::singleShot(std::clamp(maxMs, 1, 50), &loop, &QEventLoop::quit);
        loop.exec();
    };
    return clock;
}

void WaitElapsed(int ms, const StartUpClock& clock) {
    const std::int64_t start = clock.milliseconds();
    for (;;) {
        const std::int64_t passed = clock.milliseconds() - start;
        if (passed >= ms)
            return;
        clock.letEventsRun(int(ms - passed));
    }
}

std::unique_ptr<MainWindow> Main(AppState& state, const QStringList& arguments,
                                 const StartUpClock& clock) {
    const QString commandLine = CommandLineText(arguments);
    state.StartingUp = true;
    state.ProgramFolder = WithTrailingSeparator(QCoreApplication::applicationDirPath());
    const QString path = CataloguePathOf(commandLine);

    ReadDateFormats(state);

    auto splash = std::make_unique<SplashWindow>();
    splash->show();
    splash->activateWindow();
    // The full time, also when the splash window closed itself earlier.
    WaitElapsed(app_settings::kSplashMilliseconds, clock);

    auto window = std::make_unique<MainWindow>(state);
    // Also the size to come back to, and the size where no window manager maximises.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window->setGeometry(screen->availableGeometry());
    window->showMaximized();
    if (splash->isVisible())
        splash->close();
    splash.reset();

    window->ApplyCommandMask(0);
    window->Connect(path);
    state.StartingUp = false;
    return window;
}
