#pragma once

#include <QString>

// The password that every catalogue file is keyed with: VYX_DB_PASSWORD from the environment
// when it is set, else the build setting of the same name. It is never shown or logged.
QString DatabasePassword();

// The connect string that carries it, ";pwd=" and the password.
QString DbConnectString();

// The password alone: the text that follows ";pwd=" in a connect string ("" without one).
QString PasswordOfConnect(const QString& connect);
