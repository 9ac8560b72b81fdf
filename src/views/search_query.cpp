#include "views/search_query.h"

#include "catalogue/engine_database.h"
#include "catalogue/object_row.h"

namespace {

const QString kFields = QStringLiteral(
    "SELECT ObjectID, MasterID, ObjectType, ObjectName, ObjectContainer, Description, FilePath, "
    "Status, Published, Restored, Type, ObjDate1 FROM Object WHERE ");

QString text(const QVariant& value) {
    return value.isNull() ? QString() : value.toString();
}

SearchResult collect(const engine::RowSet& rows, const QString& filterBy) {
    SearchResult result;
    result.queried = rows.recordCount();
    for (const auto& row : rows.rows()) {
        // Masters only: a family is listed once.
        if (row[0].isNull() || row[1].isNull() || row[0].toInt() != row[1].toInt())
            continue;
        const QString type = text(row[2]);
        if (filterBy != QLatin1String("All") && type != filterBy)
            continue;
        result.hits.push_back({row[0].toInt(), type, text(row[3]), text(row[4]), text(row[5]),
                               text(row[6]), row[7], row[8], row[9], row[6], row[10].toString(),
                               row[11]});
    }
    return result;
}

QString column(const QString& searchBy) {
    const QString lower = searchBy.toLower();
    if (lower == QLatin1String("keywords"))
        return QStringLiteral("Keywords");
    if (lower == QLatin1String("description"))
        return QStringLiteral("Description");
    return QStringLiteral("ObjectName");
}

}  // namespace

SearchResult SearchByText(engine::Database& db, const QString& searchBy, const QString& searchFor,
                          const QString& filterBy, const QString& limit) {
    const QString match = QStringLiteral("like_pattern(%1, ?)").arg(column(searchBy));
    QVariantList params{QStringLiteral("*") + searchFor + QStringLiteral("*")};
    QString sql;
    if (limit.isEmpty()) {
        // The pattern is tested on the column's own index, which holds only that column: the
        // whole table is not decrypted for it, only the rows that match are read, in the order
        // of a walk of the table.
        sql =
            kFields + QStringLiteral("rowid IN (SELECT rowid FROM Object WHERE %1) ORDER BY rowid")
                          .arg(match);
    } else {
        sql = kFields + match + QStringLiteral(" AND ") +
              BeneathCondition(QStringLiteral("ObjectContainer"));
        params << BeneathParameters(limit);
    }
    return collect(db.openRecordset(sql, params), filterBy);
}

SearchResult SearchByDate(engine::Database& db, const QDateTime& from, const QDateTime& to,
                          const QString& filterBy, const QString& limit) {
    // Without a folder the dates are found through the engine's indexes of each type's dates
    // and listed in the order of a walk of the table. Within a folder its own rows are walked,
    // as ever: "+" keeps those indexes out of it.
    const QString type =
        limit.isEmpty() ? QStringLiteral("ObjectType") : QStringLiteral("+ObjectType");
    const QString files =
        QStringLiteral("(Modified >= ? AND Modified <= ? AND %1 = 'Electronic Files')").arg(type);
    const QString memos =
        QStringLiteral("(RegisteredOn >= ? AND RegisteredOn <= ? AND %1 = 'Memo')").arg(type);
    const QString links =
        QStringLiteral("(RegisteredOn >= ? AND RegisteredOn <= ? AND %1 = 'Internet Links')")
            .arg(type);
    QString condition;
    int ranges = 1;
    if (filterBy == object_type::ElectronicFiles) {
        condition = files;
    } else if (filterBy == object_type::Memo) {
        condition = memos;
    } else if (filterBy == object_type::InternetLinks) {
        condition = links;
    } else {
        condition = QStringLiteral("(") + files + QStringLiteral(" OR ") + memos +
                    QStringLiteral(" OR ") + links + QStringLiteral(")");
        ranges = 3;
    }
    QVariantList params;
    for (int i = 0; i < ranges; ++i)
        params << from << to;
    QString sql = kFields + condition;
    if (!limit.isEmpty()) {
        sql += QStringLiteral(" AND ") + BeneathCondition(QStringLiteral("ObjectContainer"));
        params << BeneathParameters(limit);
    } else {
        sql += QStringLiteral(" ORDER BY rowid");
    }
    return collect(db.openRecordset(sql, params), filterBy);
}
