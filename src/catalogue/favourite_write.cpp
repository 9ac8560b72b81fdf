#include "catalogue/favourite_write.h"

#include "catalogue/engine_database.h"

#include <QSet>

std::optional<RowAsRead> MasterAsRead(engine::Database& db, std::int32_t id) {
    const std::optional<RowAsRead> row = ReadRowAsRead(db, id);
    if (!row)
        return std::nullopt;
    const engine::RowSet master = db.openRecordset(
        QStringLiteral("SELECT MasterID FROM Object WHERE rowid = ?"), {row->rowNumber});
    const std::optional<std::int32_t> masterId =
        master.recordCount() > 0 ? HeldIdentifier(master.value(0)) : std::nullopt;
    if (!masterId)
        return std::nullopt;
    return ReadRowAsRead(db, *masterId);
}

std::vector<RowAsRead> WriteFavourite(engine::Database& db, const std::vector<RowAsRead>& rows,
                                      const QString& flag) {
    if (rows.empty())
        return {};
    // Checked and written under one write lock, so that nothing can come between.
    engine::Transaction write(db);
    const std::vector<RowAsRead> changed = RowsChangedSince(db, rows);
    QSet<qint64> left;
    for (const RowAsRead& row : changed)
        left.insert(row.rowNumber);
    for (const RowAsRead& row : rows) {
        if (left.contains(row.rowNumber))
            continue;
        // The row found the same is addressed by its row number, which no twin of its
        // identifier shares.
        db.update(QStringLiteral("Object"), {{QStringLiteral("Favourite"), flag}},
                  QStringLiteral("rowid = ? AND ObjectID = ?"), {row.rowNumber, row.id});
    }
    write.commit();
    return changed;
}
