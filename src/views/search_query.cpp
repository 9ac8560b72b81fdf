#include "views/search_query.h"

#include "catalogue/engine_database.h"
#include "catalogue/engine_statement.h"
#include "catalogue/object_row.h"
#include "catalogue/rows_as_read.h"
#include "catalogue/text_length.h"

#include <optional>

namespace {

// Of a long text only what a result row shows; a search still looks at the whole text.
const QString kFields =
    QStringLiteral(
        "SELECT ObjectID, MasterID, ObjectType, %1, ObjectContainer, %2, %3, Status, "
        "Published, Restored, Type, ObjDate1 FROM Object WHERE ")
        .arg(ShownTextSql(QStringLiteral("ObjectName")),
             ShownTextSql(QStringLiteral("Description")),
             ShownTextSql(QStringLiteral("FilePath"), kShownPathLength));

// Runs the search and keeps the masters of the wanted type, each read straight from the
// statement: a search of a large catalogue may return many thousands of rows.
SearchResult collect(engine::Database& db, const QString& sql, const QVariantList& params,
                     const QString& filterBy) {
    SearchResult result;
    const bool all = filterBy == QLatin1String("All");
    db.forEachRow(sql, params, [&](const engine::Statement& row) {
        ++result.queried;
        // Masters only: a family is listed once.
        if (row.isNull(0) || row.isNull(1) || row.integer(0) != row.integer(1))
            return;
        // An identifier that is no 32-bit whole number would stand for another row.
        const std::optional<std::int32_t> id = HeldIdentifier(row.column(0));
        if (!id || HeldIdentifier(row.column(1)) != id)
            return;
        QString type = row.text(2);
        if (!all && type != filterBy)
            return;
        SearchHit hit;
        hit.objectId = *id;
        hit.objectType = std::move(type);
        hit.name = row.text(3);
        hit.container = row.text(4);
        hit.description = row.text(5);
        hit.filePath = row.text(6);
        hit.status = row.column(7);
        hit.published = row.column(8);
        hit.restored = row.column(9);
        hit.storedFilePath = hit.filePath.isNull() ? QVariant() : QVariant(hit.filePath);
        hit.type = row.text(10);
        // Only a memo's status reads its date.
        if (hit.objectType == QLatin1String("Memo"))
            hit.objDate1 = row.column(11);
        result.hits.push_back(std::move(hit));
    });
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
    return collect(db, sql, params, filterBy);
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
    return collect(db, sql, params, filterBy);
}
