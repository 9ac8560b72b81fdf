/*
 * Reads one master's Migration rows. ReadVersionLists gathers the version names by type for the
 * Status page's two boxes, and ReadVersion fetches the date, medium, label and comment of a single
 * version and type.
 */
#include "properties/version_rows.h"

#include "catalogue/engine_database.h"
#include "views/date_text.h"

#include <algorithm>

namespace {

QString textOf(const QVariant& value) {
    return value.isNull() ? QString() : value.toString();
}

// Text order as the version boxes sort: character by character, so "10" comes before "2".
void sortAsText(QStringList& list) {
    // Letter case is ignored, so "B" and "b" compare equal; std::sort is not stable, so their
    // order relative to each other is not fixed.
    std::sort(list.begin(), list.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
}

}  // namespace

VersionLists ReadVersionLists(engine::Database& db, std::int32_t masterId) {
    const engine::RowSet rows = db.openRecordset(
        QStringLiteral("SELECT Version, Type FROM Migration WHERE ObjectID = ?"), {masterId});
    VersionLists lists;
    for (const auto& row : rows.rows()) {
        // A Null version has nothing to list or to look up.
        if (row[0].isNull())
            continue;
        const QString type = textOf(row[1]);
        if (type.compare(QLatin1String("A"), Qt::CaseInsensitive) == 0)
            lists.archived << row[0].toString();
        else if (type.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0)
            lists.migrated << row[0].toString();
    }
    sortAsText(lists.archived);
    sortAsText(lists.migrated);
    return lists;
}

std::optional<VersionDetails> ReadVersion(engine::Database& db, std::int32_t masterId,
                                          const QString& version, const QString& type) {
    const engine::RowSet rows = db.openRecordset(
        QStringLiteral("SELECT ArchMigDate, VolName, Storetype, Label, Comment FROM Migration "
                       "WHERE ObjectID = ? AND Version = ? AND Type = ?"),
        {masterId, version, type});
    if (rows.recordCount() == 0)
        return std::nullopt;
    // When several rows match, the first one returned is the one used.
    const auto& row = rows.rows().front();
    return VersionDetails{DateOf(row[0]), textOf(row[1]), textOf(row[2]), textOf(row[3]),
                          textOf(row[4])};
}
