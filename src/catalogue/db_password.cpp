/*
 * Supplies the catalogue password, taken from the environment before the build setting, and builds
 * or splits the ";pwd=" connect string that carries it.
 */
#include "catalogue/db_password.h"

#include <QByteArray>

#ifndef VYX_BUILD_DB_PASSWORD
#error "VYX_BUILD_DB_PASSWORD is set by the build"
#endif

QString DatabasePassword() {
    const QByteArray fromEnvironment = qgetenv("VYX_DB_PASSWORD");
    // A variable that is set but empty counts as unset.
    if (!fromEnvironment.isEmpty())
        return QString::fromUtf8(fromEnvironment);
    return QStringLiteral(VYX_BUILD_DB_PASSWORD);
}

QString DbConnectString() {
    return QStringLiteral(";pwd=") + DatabasePassword();
}

QString PasswordOfConnect(const QString& connect) {
    static const QString marker = QStringLiteral(";pwd=");
    // The marker is matched in any case, and everything after its first match is returned, so
    // "x;PWD=ab;c" gives "ab;c".
    const int at = connect.indexOf(marker, 0, Qt::CaseInsensitive);
    return at < 0 ? QString() : connect.mid(at + marker.size());
}
