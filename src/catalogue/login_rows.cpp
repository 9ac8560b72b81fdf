/*
 * Reads and writes the logins of the catalogue's UserTab. Passwords are written and compared only
 * as DigestLoginPassword results. AddAdminLoginRow seeds an "admin" row into an empty table,
 * LoginNeeded decides from rows with a non-empty password, and StoreOnlyLogin and
 * ChangeLoginPassword write a single row.
 */
#include "catalogue/login_rows.h"

#include "catalogue/login_digest.h"

namespace {

const QString kUserTab = QStringLiteral("UserTab");
const QString kLoginName = QStringLiteral("LoginName");
const QString kLoginPassword = QStringLiteral("LoginPassword");

}  // namespace

void AddAdminLoginRow(engine::Database& db) {
    // Any existing row, whatever its name, leaves the table as it is; the new row is given no
    // LoginPassword.
    if (db.openRecordset(QStringLiteral("SELECT LoginName FROM UserTab LIMIT 1")).recordCount() > 0)
        return;
    db.insert(kUserTab, {{kLoginName, QStringLiteral("admin")}});
}

std::optional<QString> FirstLoginName(engine::Database& db) {
    const engine::RowSet rows = db.openRecordset(QStringLiteral("SELECT LoginName FROM UserTab"));
    if (rows.recordCount() == 0)
        return std::nullopt;
    // The query has no ORDER BY, so which row counts as first is left to the engine.
    return rows.value(0).toString();
}

bool LoginNeeded(engine::Database& db) {
    const engine::RowSet rows = db.openRecordset(
        QStringLiteral("SELECT LoginPassword FROM UserTab WHERE LoginPassword <> ''"));
    if (rows.recordCount() == 0)
        return false;
    const QVariant first = rows.value(0);
    return !first.isNull() && !first.toString().isEmpty();
}

QString LoginRowsAsRead(engine::Database& db) {
    const engine::RowSet rows = db.openRecordset(
        QStringLiteral("SELECT LoginName, LoginPassword FROM UserTab WHERE LoginPassword <> '' "
                       "ORDER BY rowid"));
    QString read;
    for (const std::vector<QVariant>& row : rows.rows())
        read += row[0].toString() + QChar(0x1f) + row[1].toString() + QChar(0x1e);
    return read;
}

bool LoginMatches(engine::Database& db, const QString& loginName, const QString& password) {
    return db.openRecordset(QStringLiteral("SELECT LoginName FROM UserTab WHERE LoginName = ? "
                                           "AND LoginPassword = ?"),
                            {loginName, DigestLoginPassword(password)})
               .recordCount() > 0;
}

void StoreOnlyLogin(engine::Database& db, const QString& loginName, const QString& password) {
    const engine::RowSet rows = db.openRecordset(QStringLiteral("SELECT rowid FROM UserTab"));
    const engine::FieldValues login = {{kLoginName, loginName},
                                       {kLoginPassword, DigestLoginPassword(password)}};
    // Writes only when the table has no row (insert) or exactly one (update by rowid); with two or
    // more rows nothing is written.
    if (rows.recordCount() == 0)
        db.insert(kUserTab, login);
    else if (rows.recordCount() == 1)
        db.update(kUserTab, login, QStringLiteral("rowid = ?"), {rows.value(0)});
}

bool ChangeLoginPassword(engine::Database& db, const QString& loginName, const QString& oldPassword,
                         const QString& newPassword) {
    const QString oldDigest = DigestLoginPassword(oldPassword);
    // The lookup and the write share one transaction, so the row matched is the row changed.
    engine::Transaction transaction(db);
    const engine::RowSet rows = db.openRecordset(
        QStringLiteral("SELECT rowid FROM UserTab WHERE LoginName = ? AND LoginPassword = ?"),
        {loginName, oldDigest});
    if (rows.recordCount() == 1) {
        // An empty new password deletes the matching row instead of storing a digest.
        if (!newPassword.isEmpty())
            db.update(kUserTab,
                      {{kLoginName, loginName}, {kLoginPassword, DigestLoginPassword(newPassword)}},
                      QStringLiteral("rowid = ?"), {rows.value(0)});
        else
            db.execute(
                QStringLiteral("DELETE FROM UserTab WHERE LoginName = ? AND LoginPassword = ?"),
                {loginName, oldDigest});
    }
    transaction.commit();
    // Writes happen only for exactly one matching row, while the result is true for any match.
    return rows.recordCount() > 0;
}
