#pragma once

#include <QString>

namespace engine {

// A named session of the engine with its user. Databases are opened on their own; the
// workspace only carries the name and user that the login step gives it.
struct Workspace {
    QString name;
    QString user;
    QString password;
};

// The engine's default user name, set when a login is given to a catalogue.
void SetDefaultUser(const QString& user);
QString DefaultUser();

}  // namespace engine
