/*
 * Keeps one process-wide default user name, "admin" until SetDefaultUser replaces it, which
 * DefaultUser reads back.
 */
#include "catalogue/engine_workspace.h"

namespace engine {

namespace {
QString& defaultUser() {
    static QString user = QStringLiteral("admin");
    return user;
}
}  // namespace

void SetDefaultUser(const QString& user) {
    defaultUser() = user;
}
QString DefaultUser() {
    return defaultUser();
}

}  // namespace engine
