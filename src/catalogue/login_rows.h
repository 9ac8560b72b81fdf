#pragma once

#include "catalogue/engine_database.h"

#include <QString>

#include <optional>

// The login rows of UserTab: a login name and the stored digest of its password (an empty or
// Null password asks for no login). The program keeps at most one row; a table that another
// program filled with more is read as it is and changed only where one row is meant. Nothing
// here shows anything: engine failures reach the caller as engine::DbError.

// Gives a new catalogue file's empty UserTab its one row without a login: "admin" and no
// password. A table that has rows is left as it is.
void AddAdminLoginRow(engine::Database& db);

// The login name of the first row, none when the table is empty.
std::optional<QString> FirstLoginName(engine::Database& db);

// Whether the first row that carries a password digest asks for a login at all.
bool LoginNeeded(engine::Database& db);

// The rows that ask for a login, each as its name and its digest, in the table's order; empty
// when none does. Two readings are the same login only when they give the same text.
QString LoginRowsAsRead(engine::Database& db);

// Whether a row holds this login name with this password (given as typed).
bool LoginMatches(engine::Database& db, const QString& loginName, const QString& password);

// Makes `loginName` with `password` the catalogue's login: the row is added to an empty table
// or replaces the one row there; a table of several rows is left as it is.
void StoreOnlyLogin(engine::Database& db, const QString& loginName, const QString& password);

// Replaces the password of `loginName` when `oldPassword` matches it, in one transaction, so
// that a change another program makes at the same moment is not lost; an empty new password
// removes the login. Returns whether the old password matched (a table holding that match more
// than once is left as it is).
bool ChangeLoginPassword(engine::Database& db, const QString& loginName, const QString& oldPassword,
                         const QString& newPassword);
