#include "app/app_state.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VYX"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tarvel VYX"));

    AppState state;
    QMainWindow window;
    window.setObjectName(QStringLiteral("FrmMain"));
    window.setWindowTitle(QStringLiteral("Tarvel VYX"));
    window.showMaximized();
    return application.exec();
}
