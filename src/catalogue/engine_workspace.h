#pragma once

#include <QString>

namespace engine {

// A named session of the engine with its default user. Databases are opened on their own;
// the workspace only carries the name and user that the login step gives it.
struct Workspace {
    QString name;
    QString defaultUser;
};

}  // namespace engine
